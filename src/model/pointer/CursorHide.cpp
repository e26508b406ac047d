/*
 * Converts pointer hides to and from JSON and works out how opaque the pointer is at a given
 * moment.
 */
#include "model/pointer/CursorHide.h"

#include "model/pointer/StrictJson.h"

#include <algorithm>

namespace qc {
namespace {

constexpr double longestFade = 0.15;

// Cubic ease-in-out: 0 at 0, 0.5 at 0.5, 1 at 1, flat at both ends.
double ease(double u)
{
    u = std::clamp(u, 0.0, 1.0);
    if (u < 0.5)
        return 4 * u * u * u;
    // Mirrors the first half: at u = 0.75 the rest is 0.5 and the result 1 - 0.125 / 2 = 0.9375.
    const double rest = 2 - 2 * u;
    return 1 - rest * rest * rest / 2;
}

} // namespace

nlohmann::json CursorHide::toJson() const
{
    return {{"id", id.string()}, {"start", start}, {"end", end}};
}

Result<CursorHide, std::string> CursorHide::fromJson(const nlohmann::json& value, const MissingId& idForMissing)
{
    using namespace strict_json;
    return decoded<CursorHide>([&] {
        object(value, "a pointer hide");
        CursorHide hide;
        // The times are read before the id, because `idForMissing` is given this hide and may
        // derive the id from them.
        hide.start = number(value, "start");
        hide.end = number(value, "end");
        if (const nlohmann::json* stored = optionalValue(value, "id")) {
            const auto id = Uuid::parse(toString(*stored, "\"id\""));
            if (!id)
                throw StrictJsonError("\"id\" is not an identifier");
            hide.id = *id;
        } else {
            hide.id = idForMissing ? idForMissing(hide) : Uuid::make();
        }
        return hide;
    });
}

double CursorHide::visibility(double at, std::span<const std::pair<double, double>> hides)
{
    double visible = 1;
    for (const auto& [start, end] : hides) {
        // Both bounds exclusive, which also skips spans with a NaN end and a NaN `at`.
        if (!(start < at && at < end))
            continue;
        // Above 0 here, since `at` lies strictly between the bounds, so the divisions below are
        // defined.
        const double fade = std::min((end - start) * 0.5, longestFade);
        const double fadingOut = ease((at - start) / fade);
        const double fadingIn = ease((end - at) / fade);
        // The smaller ease is the one that counts: for a span from 10 to 10.2 the fade is 0.1, and
        // at 10.05 the eases are 0.5 and 1, leaving a visibility of 0.5.
        visible = std::min(visible, 1 - std::min(fadingOut, fadingIn));
    }
    return visible;
}

} // namespace qc
