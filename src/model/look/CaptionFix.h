#pragma once

#include "base/Result.h"
#include "model/look/TranscriptWord.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qc {

// Says that between two recording times the narration says `text`: a correction of words the
// recogniser misheard.
struct CaptionFix {
    double start = 0;
    double end = 0;
    std::string text;
    // The replacement's words timed against the voice; none until timed.
    std::optional<std::vector<TranscriptWord>> words;
    // What the recogniser had heard in the span, words joined by single spaces.
    std::optional<std::string> heard;

    // "start", "end" and "text" are required; any value of the wrong type fails the fix.
    static Result<CaptionFix, std::string> fromJson(const nlohmann::json& value);
    // Absent "words" and "heard" are not written.
    nlohmann::json toJson() const;

    bool operator==(const CaptionFix&) const = default;
};

} // namespace qc
