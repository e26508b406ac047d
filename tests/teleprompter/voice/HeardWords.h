#pragma once

#include "teleprompter/voice/HeardText.h"

#include <QString>

#include <vector>

namespace qc::test {

// The words of `text` as the recogniser would hand them over, split at spaces, without times.
inline std::vector<teleprompter::HeardWord> words(const QString& text)
{
    std::vector<teleprompter::HeardWord> result;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        result.push_back({word, teleprompter::ScriptDocument::normalize(word), std::nullopt, {}});
    return result;
}

} // namespace qc::test
