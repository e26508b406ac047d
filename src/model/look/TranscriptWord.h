#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc {

// One recognised word with its times in recording seconds, as a transcript and a caption fix
// store it. Two words are equal when text, start and end all are.
struct TranscriptWord {
    std::string text;
    double start = 0;
    double end = 0;

    // All three keys are required.
    static Result<TranscriptWord, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const TranscriptWord&) const = default;
};

} // namespace qc
