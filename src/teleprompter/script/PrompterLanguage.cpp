/*
 * Turns a language into its stored code and its speech locale, and cuts French words after an
 * elided article. Stored codes go both ways, and an unknown one comes back as none, which leaves
 * the fallback to the caller. The one-argument speechLocale passes the system's locale name to the
 * other form, which holds the rules.
 */
#include "teleprompter/script/PrompterLanguage.h"

#include "teleprompter/script/ScriptDocument.h"

#include <QLocale>

#include <array>

namespace qc::teleprompter {

QString rawValue(PrompterLanguage language)
{
    return language == PrompterLanguage::french ? QStringLiteral("fr") : QStringLiteral("en");
}

std::optional<PrompterLanguage> languageFromRaw(const QString& raw)
{
    if (raw == QLatin1String("en"))
        return PrompterLanguage::english;
    if (raw == QLatin1String("fr"))
        return PrompterLanguage::french;
    return std::nullopt;
}

QString speechLocale(PrompterLanguage language, const QString& currentLocale)
{
    if (language == PrompterLanguage::english)
        return QStringLiteral("en_US");
    // "fr-CA" and "fr_CA" both split into "fr" and "CA"; cutting the region to two characters
    // drops a suffix such as ".UTF-8", which would fail the exact comparisons below.
    const QStringList parts = QString(currentLocale).replace('-', '_').split('_');
    const QString code = parts.value(0);
    const QString region = parts.size() > 1 ? parts.value(1).left(2) : QString();
    static const QStringList frenchRegions{"CA", "FR", "BE", "CH"};
    if (code == QLatin1String("fr") && frenchRegions.contains(region))
        return "fr_" + region;
    // An "en_CA" system still gets Canadian French, while "en_BE" falls through to fr_FR.
    if (region == QLatin1String("CA"))
        return QStringLiteral("fr_CA");
    return QStringLiteral("fr_FR");
}

QString speechLocale(PrompterLanguage language)
{
    return speechLocale(language, QLocale::system().name());
}

std::vector<std::pair<int, int>> partsOf(PrompterLanguage language, const QString& word)
{
    const int length = int(word.size());
    std::vector<std::pair<int, int>> whole{{0, length}};
    if (language != PrompterLanguage::french)
        return whole;
    int apostrophe = -1;
    for (int i = 0; i < length; ++i) {
        if (word[i] == QChar(0x27) || word[i] == QChar(0x2019)) {
            apostrophe = i;
            break;
        }
    }
    // The first apostrophe needs a character on both sides, so "'tis" and "l'" stay whole.
    if (apostrophe < 1 || apostrophe + 1 >= length)
        return whole;
    static const std::array<const char*, 14> elided{"l", "d", "j", "m", "n", "s", "t", "c", "qu", "jusqu",
                                                     "lorsqu", "puisqu", "quoiqu", "presqu"};
    const QString prefix = ScriptDocument::normalize(word.left(apostrophe));
    // The apostrophe stays with the first part: "l'homme" gives (0, 2) and (2, 5). "aujourd'hui"
    // stays whole, since its prefix is not listed.
    for (const char* form : elided)
        if (prefix == QLatin1String(form))
            return {{0, apostrophe + 1}, {apostrophe + 1, length - apostrophe - 1}};
    return whole;
}

} // namespace qc::teleprompter
