#pragma once

#include "teleprompter/script/ScriptDocument.h"

#include <QString>

#include <vector>

namespace qc::teleprompter {

// The script's words prepared for matching: a vocabulary of distinct normal forms, each word's
// vocabulary id, and each word's weight (rare long words count more than short, frequent or
// function words).
struct ScriptIndex {
    int count = 0;
    std::vector<QString> normalized;
    std::vector<int> vocabID;
    std::vector<QString> vocabulary;
    std::vector<float> weight;
    std::vector<bool> isFunctionWord;

    ScriptIndex() = default;
    ScriptIndex(const ScriptDocument& document, float functionWordWeight);
};

} // namespace qc::teleprompter
