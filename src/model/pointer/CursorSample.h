#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace qc {

// Where the pointer was at a moment of the take, and which of the take's pointer shapes it showed.
// Times are seconds on the screen video's clock; positions are fractions of the recorded
// rectangle from its top-left corner, not clamped to 0...1.
struct CursorSample {
    double t = 0;
    double x = 0;
    double y = 0;
    std::int64_t cursor = 0; // index into CursorTrack::cursors

    nlohmann::json toJson() const;
    static Result<CursorSample, std::string> fromJson(const nlohmann::json& json);

    bool operator==(const CursorSample&) const = default;
};

} // namespace qc
