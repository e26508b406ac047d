/*
 * Reads and writes zoom blocks as JSON, derives blocks from clicks, and works out how neighbouring
 * blocks join. fromClicks() goes through the clicks in time order and either lengthens the last
 * block or opens a new one. runs() groups touching blocks, and runEases() takes one such group and
 * treats it as a single move in and a single move out.
 */
#include "model/zoom/ZoomSegment.h"

#include "model/pointer/ClickEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc {

ZoomSegment::Mode ZoomSegment::mode() const
{
    // The order of the tests decides: followCaret wins over tightFollow, and neither counts while
    // followCursor is off.
    if (!followCursor)
        return Mode::manual;
    if (followCaret)
        return Mode::typing;
    if (tightFollow)
        return Mode::follow;
    return Mode::automatic;
}

Result<ZoomSegment, std::string> ZoomSegment::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    ZoomSegment z;
    in.optional("id", z.id);
    in.required("start", z.start);
    in.required("end", z.end);
    in.optional("scale", z.scale);
    in.optional("followCursor", z.followCursor);
    in.optional("tightFollow", z.tightFollow);
    in.optional("followCaret", z.followCaret);
    in.optional("caretAnchorX", z.caretAnchorX);
    in.optional("caretAnchorY", z.caretAnchorY);
    in.optional("opensOnFirstCharacter", z.opensOnFirstCharacter);
    in.optional("parkCursor", z.parkCursor);
    in.optional("parkCursorAtStart", z.parkCursorAtStart);
    in.lenientEnum("edges", z.edges);
    in.optional("edgeTrim", z.edgeTrim);
    in.optional("focusX", z.focusX);
    in.optional("focusY", z.focusY);
    in.optional("ease", z.ease);
    // The reader is asked once, after the last field, so the half-filled segment is never returned
    // on failure.
    if (!in.ok())
        return fail(in.error());
    return z;
}

nlohmann::json ZoomSegment::toJson() const
{
    nlohmann::json j = nlohmann::json::object();
    j["id"] = id.string();
    j["start"] = start;
    j["end"] = end;
    j["scale"] = scale;
    j["followCursor"] = followCursor;
    j["tightFollow"] = tightFollow;
    j["followCaret"] = followCaret;
    j["caretAnchorX"] = caretAnchorX;
    j["caretAnchorY"] = caretAnchorY;
    j["opensOnFirstCharacter"] = opensOnFirstCharacter;
    j["parkCursor"] = parkCursor;
    j["parkCursorAtStart"] = parkCursorAtStart;
    j["edges"] = json::rawValue(edges);
    j["edgeTrim"] = edgeTrim;
    j["focusX"] = focusX;
    j["focusY"] = focusY;
    j["ease"] = ease;
    return j;
}

std::vector<ZoomSegment> ZoomSegment::fromClicks(const std::vector<ClickEvent>& clicks, double duration,
                                                 double gap, double lead, double hold)
{
    std::vector<double> times;
    for (const auto& c : clicks)
        if (c.t >= 0 && c.t <= duration)
            times.push_back(c.t);
    std::sort(times.begin(), times.end());

    std::vector<ZoomSegment> zooms;
    double previous = -std::numeric_limits<double>::infinity();
    for (double t : times) {
        const double e = std::min(t + hold, duration);
        // The pause is measured from the previous click, not from the block's start, so a chain of
        // close clicks keeps lengthening one block.
        if (!zooms.empty() && t - previous < gap) {
            zooms.back().end = std::max(zooms.back().end, e);
        } else {
            double s = std::max(0.0, t - lead);
            // The lead may not reach into the block before. With gap 2, lead 1 and hold 2, clicks
            // at 3 and 5.5 give 2 to 5 and 5 to 7.5, not 4.5 to 7.5.
            if (!zooms.empty())
                s = std::max(s, zooms.back().end);
            if (e - s >= 0.5) {
                ZoomSegment z;
                z.start = s;
                z.end = e;
                z.caretAnchorX = 0.5;
                z.ease = 0.5;
                zooms.push_back(z);
            }
        }
        previous = t;
    }
    std::erase_if(zooms, [](const ZoomSegment& z) { return z.end - z.start < 0.5; });
    return zooms;
}

std::vector<std::vector<ZoomSegment>> ZoomSegment::runs(std::vector<ZoomSegment> segments)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
    std::vector<std::vector<ZoomSegment>> out;
    // The furthest end in the run so far, not the last block's end: after 0 to 10 and 2 to 3, a
    // block starting at 8 still joins.
    double reach = 0;
    for (auto& s : segments) {
        if (!out.empty() && s.start <= reach + 0.01) {
            reach = std::max(reach, s.end);
            out.back().push_back(std::move(s));
        } else {
            reach = s.end;
            out.push_back({std::move(s)});
        }
    }
    return out;
}

ZoomSegment::RunEases ZoomSegment::runEases(const std::vector<ZoomSegment>& run, double duration)
{
    RunEases r;
    if (run.empty())
        return r;
    // The first block must have the earliest start, as runs() arranges; the end is searched for
    // because an early block can outlast later ones.
    r.start = run.front().start;
    r.end = run.front().end;
    for (const auto& s : run)
        r.end = std::max(r.end, s.end);
    const double half = (r.end - r.start) / 2;
    // Each ease is at most half the run, so the two cannot overlap: a run from 2 to 3 with eases
    // of 0.7 gets 0.5 each. At the very start or end of the timeline there is no ease.
    r.easeIn = r.start <= 0.001 ? 0 : std::max(0.01, std::min(half, run.front().ease));
    r.easeOut = r.end >= duration - 0.05 ? 0 : std::max(0.01, std::min(half, run.back().ease));
    return r;
}

} // namespace qc
