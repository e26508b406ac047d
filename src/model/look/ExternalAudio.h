#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qc {

// A voice recorded on another device that plays in place of the recorded microphone. Its
// sample at file time t plays at recording time t + offset + nudge.
struct ExternalAudio {
    // Bare name of the copy inside the recording package.
    std::string file;
    double offset = 0;
    double nudge = 0;
    bool enabled = true;
    // Score of the last audio sync; none until one has run.
    std::optional<double> match;

    // "file" is required and must be a bare file name; a present value of the wrong type fails.
    static Result<ExternalAudio, std::string> fromJson(const nlohmann::json& value);
    // Writes "match" only when present.
    nlohmann::json toJson() const;

    bool operator==(const ExternalAudio&) const = default;
};

} // namespace qc
