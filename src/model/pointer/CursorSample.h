#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <span>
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
    // The keys of the JSON form, and reading a sample from their values (null for a key that
    // is absent), with the failures `fromJson` gives.
    static constexpr std::array<const char*, 4> keys{"t", "x", "y", "cursor"};
    static Result<CursorSample, std::string> fromValues(std::span<const nlohmann::json, 4> values);

    bool operator==(const CursorSample&) const = default;
};

} // namespace qc
