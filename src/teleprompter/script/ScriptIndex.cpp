/*
 * Gives each distinct normal form an id and each script word a weight for matching. The first pass
 * has to finish before the second, because a weight depends on how often the form occurs in the
 * whole script.
 */
#include "teleprompter/script/ScriptIndex.h"

#include "teleprompter/script/WordMatching.h"

#include <algorithm>
#include <cmath>
#include <QHash>

namespace qc::teleprompter {

ScriptIndex::ScriptIndex(const ScriptDocument& document, float functionWordWeight)
{
    count = int(document.words.size());
    QHash<QString, int> ids;
    std::vector<int> frequency;
    for (const ScriptWord& word : document.words) {
        normalized.push_back(word.normalized);
        auto it = ids.constFind(word.normalized);
        if (it == ids.constEnd()) {
            it = ids.insert(word.normalized, int(vocabulary.size()));
            vocabulary.push_back(word.normalized);
            frequency.push_back(1);
        } else {
            ++frequency[it.value()];
        }
        vocabID.push_back(it.value());
    }
    const auto& functions = document.language == PrompterLanguage::french ? WordMatching::frenchFunctionWords()
                                                                          : WordMatching::functionWords();
    for (int i = 0; i < count; ++i) {
        const QString& form = normalized[i];
        const int characters = WordMatching::characterCount(form);
        // One-character forms count as function words too, so the "l" split from "l'homme" and a
        // lone "5" get the fixed weight.
        const bool function = characters < 2 || functions.count(form.toStdString()) > 0;
        isFunctionWord.push_back(function);
        if (function) {
            weight.push_back(functionWordWeight);
            continue;
        }
        const double f = frequency[vocabID[i]];
        // Length counts up to 10 characters, so a weight never passes 1.4. A seven-letter word
        // used once gets 1.16, and used twice 1.16 / 1.24, about 0.93.
        const double w = (0.6 + 0.08 * std::min(characters, 10)) / (1 + 0.35 * std::log(f));
        weight.push_back(float(std::max(0.3, w)));
    }
}

} // namespace qc::teleprompter
