/*
 * Turns the editor's shown clicks and keyframe playback into marks in lane-area x, applies a
 * running retime drag to the one rest it names, and finds the mark under a point. Recording times
 * become output times and then x through the lane frame; a drag runs the other way, from points to
 * output seconds and back to recording time. The indices pathHitAt returns refer to the vectors of
 * the view it was given, not to the editor's keyframes, because hidden rests are left out of the
 * view. Nothing is kept between calls.
 */
#include "editorui/model/PathLaneView.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/DisplayTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qc::editorui {

using PM = PathLaneMetrics;

namespace {

// A rest that arrives inside a cut and keeps no output length is cut away with it.
bool hidden(const editor::EditorModel& editor, const CursorKeyframe& rest)
{
    const auto& map = editor.timeMap();
    if (!map)
        return false;
    // Half-open like the range itself: a rest arriving exactly at a cut's upper edge is outside
    // the cut.
    const bool inCut = std::any_of(map->cuts().begin(), map->cuts().end(),
                                   [&](const TimeMap::Range& r) { return r.lower <= rest.arrive && rest.arrive < r.upper; });
    // A rest that arrives in the cut but departs after it still has output length and stays
    // visible. The 0.001 s allows for rounding in the mapped times.
    return inCut && std::abs(map->output(rest.depart) - map->output(rest.arrive)) < 0.001;
}

std::string restHelp(int number, double from, double to, const CursorKeyframe& rest)
{
    char text[128];
    std::snprintf(text, sizeof text, "Point %d: rests %.2f\u2013%.2f s%s%s", number, from, to,
                  rest.exactDepart ? ", leaves exactly then" : "", rest.pinned ? ", pinned" : "");
    return text;
}

} // namespace

double snapped(const editor::EditorModel& editor, double pps, double output)
{
    std::optional<double> nearest;
    auto consider = [&](double candidate) {
        // The strict comparison keeps the earlier candidate on a tie, so the playhead must be
        // considered after the clicks.
        if (!nearest || std::abs(candidate - output) < std::abs(*nearest - output))
            nearest = candidate;
    };
    for (const auto& click : editor.shownClicks())
        consider(displayTime(editor, click.t));
    consider(editor.currentOutputTime());
    // The distance is compared in points, so the reach in seconds shrinks as the lane is
    // magnified: at 100 points per second it is just under 0.06 s.
    if (nearest && pps * std::abs(*nearest - output) < PM::snap)
        return *nearest;
    return output;
}

CursorKeyframe shifted(const editor::EditorModel& editor, double pps, const CursorKeyframe& rest,
                       const std::optional<RestDrag>& drag)
{
    // Written as a negated test so that a NaN scale is turned away too, before the division below.
    if (!drag || drag->id != rest.id || !(pps > 0))
        return rest;
    const double d = drag->dx / pps;
    auto snap = [&](double output) { return drag->snap ? snapped(editor, pps, output) : output; };
    CursorKeyframe s = rest;
    switch (drag->part) {
    case RestPart::start:
        // The drag is added in output time and only then mapped back to the recording. The start
        // stops at the rest's departure, so the two ends cannot swap; the end case mirrors this.
        s.arrive = std::min(rest.depart, sourceTime(editor, snap(displayTime(editor, rest.arrive) + d)));
        break;
    case RestPart::end:
        s.depart = std::max(rest.arrive, sourceTime(editor, snap(displayTime(editor, rest.depart) + d)));
        break;
    case RestPart::body:
        // Only the start snaps; the rest keeps its length.
        s.arrive = sourceTime(editor, snap(displayTime(editor, rest.arrive) + d));
        // The length kept is the one in recording time; the width in the lane may change when the
        // rest moves over a cut.
        s.depart = s.arrive + (rest.depart - rest.arrive);
        break;
    }
    return s;
}

PathLaneView pathLaneView(const editor::EditorModel& editor, const LaneFrame& frame, const std::optional<RestDrag>& drag)
{
    PathLaneView view;
    if (!(frame.pps > 0))
        return view;
    const auto playback = editor.keyframePlayback();
    const auto& rests = playback.keyframes;
    const auto clicks = editor.shownClicks();
    const auto& selection = editor.selection();

    for (const auto& click : clicks) {
        const double out = displayTime(editor, click.t);
        char text[96];
        std::snprintf(text, sizeof text, "Click at %.2f s (%.2f s of the recording)", out, click.t);
        view.clicks.push_back({frame.viewX(out), click.t, text});
    }

    // Judged on the stored times, not the dragged ones, so a rest does not vanish while it is
    // being dragged into a cut.
    std::vector<bool> gone;
    for (const auto& rest : rests)
        gone.push_back(hidden(editor, rest));
    // Comparing i + 1 with the size avoids the unsigned wrap that size() - 1 would give for an
    // empty list.
    for (std::size_t i = 0; i + 1 < rests.size(); ++i) {
        if (gone[i] || gone[i + 1])
            continue;
        // The playback's own departure time takes precedence; the rest's stored one stands in
        // where the list is shorter.
        const double a = i < playback.departures.size() ? playback.departures[i] : rests[i].depart;
        const double x0 = frame.viewX(displayTime(editor, a));
        const double x1 = frame.viewX(displayTime(editor, rests[i + 1].arrive));
        if (x1 - x0 > 1)
            view.moves.push_back({x0, x1});
    }
    for (std::size_t i = 0; i < rests.size(); ++i) {
        if (gone[i])
            continue;
        const auto& rest = rests[i];
        // Only the edges and the help text follow the drag; the number, the selection and the
        // click flag come from the stored rest.
        const auto s = shifted(editor, frame.pps, rest, drag);
        PathRestMark mark;
        mark.id = rest.id;
        mark.number = int(i) + 1;
        mark.x0 = frame.viewX(displayTime(editor, s.arrive));
        // Keeps a rest of almost no length at least 2 points wide, so it can still be seen.
        mark.x1 = std::max(frame.viewX(displayTime(editor, s.depart)), mark.x0 + 2);
        mark.selected = selection && selection->kind == editor::EditorSelection::Kind::keyframe && selection->id == rest.id;
        // The margin is 0.05 s on each side: a rest from 1.00 to 2.00 s counts a click at 0.96 s
        // but not one at 0.94 s.
        mark.hasClick = std::any_of(clicks.begin(), clicks.end(), [&](const ClickEvent& c) {
            return c.t >= rest.arrive - 0.05 && c.t <= rest.depart + 0.05;
        });
        mark.pinned = rest.pinned;
        mark.help = restHelp(mark.number, displayTime(editor, s.arrive), displayTime(editor, s.depart), rest);
        view.rests.push_back(std::move(mark));
    }
    return view;
}

std::optional<PathHit> pathHitAt(const PathLaneView& view, double laneTop, double x, double y)
{
    const double restY = laneTop + PM::restY;
    // Walks backwards so that later rests win. Each rest is tested completely before the next, so
    // a later rest's body also wins over an earlier rest's handle.
    for (std::size_t i = view.rests.size(); i-- > 0;) {
        const auto& r = view.rests[i];
        if (y >= restY - 12 && y <= restY + 12) {
            // The end is tried before the start, which decides for narrow rests: with edges at 100
            // and 102, x = 101 is near both and gives the end, while x = 96 gives the start.
            if (std::abs(x - r.x1) <= 5)
                return PathHit{PathHit::Kind::rest, i, RestPart::end};
            if (std::abs(x - r.x0) <= 5)
                return PathHit{PathHit::Kind::rest, i, RestPart::start};
        }
        if (x >= r.x0 - 6 && x <= r.x1 + 6 && y >= restY - 10 && y <= restY + 10)
            return PathHit{PathHit::Kind::rest, i, RestPart::body};
    }
    // The rests' band reaches 12 points below restY, the clicks' band begins 8 above clickY, so
    // the two never compete for a point.
    const double clickY = laneTop + PM::clickY;
    for (std::size_t i = view.clicks.size(); i-- > 0;)
        if (std::abs(x - view.clicks[i].x) <= 8 && std::abs(y - clickY) <= 8)
            return PathHit{PathHit::Kind::click, i};
    return std::nullopt;
}

} // namespace qc::editorui
