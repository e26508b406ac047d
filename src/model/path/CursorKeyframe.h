#pragma once

#include "base/Result.h"
#include "base/Uuid.h"
#include "model/json/JsonFields.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc {

// The shape of the pointer's move from one keyframe to the next.
enum class KeyframeMotion { straight, arc };

// A hand-edited rest point of the pointer path: where the pointer rests (fractions of the
// recorded screen, top-left origin) from `arrive` until it may leave at `depart` (source seconds).
struct CursorKeyframe {
    Uuid id;
    double arrive = 0;
    double depart = 0;
    double x = 0;
    double y = 0;
    KeyframeMotion motion = KeyframeMotion::straight;
    // For arcs: how far the curve bows sideways, as a fraction of the move's length.
    double bend = 0.18;
    // Above 0, the pointer loops around the point while resting (fraction of the screen width).
    double circleRadius = 0;
    double circleLoops = 1;
    // Vertical radius of the loop in the same unit; 0 = equal to circleRadius.
    double circleHeight = 0;
    bool exactDepart = false;
    // The automatic polish keeps this keyframe as it is.
    bool pinned = false;

    CursorKeyframe() = default;
    // A new keyframe with a fresh id; it never departs before it arrives.
    CursorKeyframe(double arrive, double depart, double x, double y);

    // "id", "arrive", "depart", "x" and "y" are required; "motion" is read leniently; the other
    // keys fail the keyframe when they hold a value of the wrong type.
    static Result<CursorKeyframe, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const CursorKeyframe&) const = default;
};

namespace json {
template <>
struct EnumCases<KeyframeMotion> {
    static constexpr std::array cases{
        std::pair{KeyframeMotion::straight, std::string_view("Straight")},
        std::pair{KeyframeMotion::arc, std::string_view("Arc")},
    };
};
} // namespace json

} // namespace qc
