#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace qc::teleprompter {

// The languages a script can be followed in; the raw value is what the settings store.
enum class PrompterLanguage { english, french };

QString rawValue(PrompterLanguage language);
std::optional<PrompterLanguage> languageFromRaw(const QString& raw);

// The locale whose speech models recognise the language. French follows the user's region
// where a French model exists for it (Canada, France, Belgium, Switzerland); `currentLocale` is
// a locale name such as "fr_BE" or "en_CA".
QString speechLocale(PrompterLanguage language, const QString& currentLocale);
QString speechLocale(PrompterLanguage language);

// How one written word divides into script words, as (offset, length) in UTF-16 units: French
// elided articles and pronouns ("l’", "qu'") become words of their own; English words never
// divide.
std::vector<std::pair<int, int>> partsOf(PrompterLanguage language, const QString& word);

} // namespace qc::teleprompter
