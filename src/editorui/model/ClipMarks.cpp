/*
 * Works out where the marks on the clip lane go, in view pixels, and which of them a point hits.
 * Times from the model pass through displayTime and then the frame's viewX, so trims, holds and
 * scrolling are reflected in each position. clipMarks gathers the marks in one pass, and clipHitAt
 * answers with an index into that same result, so a hit must be read against the marks it was
 * tested on. The remaining functions turn a join into a selection and make the lane's texts.
 */
#include "editorui/model/ClipMarks.h"

#include "editorui/model/DisplayTime.h"
#include "model/timecode/Timecode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qc::editorui {

using M = TimelineMetrics;
using CM = ClipMarkMetrics;
using Segment = editor::EditorModel::Segment;
using SelKind = editor::EditorSelection::Kind;

namespace {

// Takes the cuts from the model's layout when it has one, else the model's own. shownSplits
// chooses the same way, so cuts and splits come from the same source.
const std::vector<CutEdit>& shownCuts(const editor::EditorModel& editor)
{
    return editor.layout() ? editor.layout()->cuts : editor.cuts();
}

const std::vector<double>& shownSplits(const editor::EditorModel& editor)
{
    return editor.layout() ? editor.layout()->splits : editor.splits();
}

bool selectionIs(const editor::EditorModel& editor, SelKind kind, const Uuid& id)
{
    const auto& s = editor.selection();
    return s && s->kind == kind && s->id == id;
}

} // namespace

// The index must lie within the list, and the list must be in timeline order, since the segment
// before is read from it.
SegmentSpan segmentSpan(const editor::EditorModel& editor, const LaneFrame& frame, const std::vector<Segment>& all,
                        std::size_t index)
{
    const Segment& segment = all[index];
    SegmentSpan span;
    span.x0 = frame.viewX(displayTime(editor, segment.start));
    span.x1 = frame.viewX(displayTime(editor, segment.end));
    // While a join rolls, the segments on both sides follow its new place.
    if (const auto& roll = editor.rollPreview()) {
        // A roll names its join by the start of the segment before it. With segments starting at 0
        // and 5 and a roll after 0, the first segment's right edge and the second one's left edge
        // both move by delta. The offset is added to the time before the conversion to pixels.
        if (std::abs(roll->after - segment.start) < 1e-6)
            span.x1 = frame.viewX(displayTime(editor, editor.visibleBounds(segment).end + roll->delta));
        else if (index > 0 && std::abs(all[index - 1].start - roll->after) < 1e-6)
            span.x0 = frame.viewX(displayTime(editor, editor.visibleBounds(segment).start + roll->delta));
    }
    return span;
}

ClipMarks clipMarks(const editor::EditorModel& editor, const LaneFrame& frame)
{
    ClipMarks marks;
    // Written as a negation so that a scale that is not a number is turned away along with zero
    // and negative ones.
    if (!(frame.pps > 0))
        return marks;
    const auto segments = editor.segments();
    const auto& selection = editor.selection();

    for (double t : shownSplits(editor)) {
        // A split has no id to compare, so the selected one is recognised by its time.
        const bool selected = selection && selection->kind == SelKind::split && std::abs(selection->start - t) <= 1e-9;
        marks.splits.push_back({t, frame.viewX(displayTime(editor, t)), selected});
    }

    // Head and tail trims are not cuts a person thinks of inside the edit: no marker for them.
    // A first or last segment cut out whole is: the split that bounded it still marks its inner
    // edge, and its marker is the way to restore it.
    const auto splitAt = [&](double t) {
        const auto& splits = shownSplits(editor);
        return std::any_of(splits.begin(), splits.end(), [&](double s) { return std::abs(s - t) <= 1e-6; });
    };
    // Both stay empty when there are no segments; the tests below then skip nothing and every cut
    // gets its marker.
    std::optional<double> firstStart;
    std::optional<double> lastEnd;
    if (!segments.empty()) {
        firstStart = editor.visibleBounds(segments.front()).start;
        lastEnd = editor.visibleBounds(segments.back()).end;
    }
    const double left = M::inset - frame.scrollX;
    const double laneWidth = frame.contentWidth;
    for (const auto& cut : shownCuts(editor)) {
        // If the first segment becomes visible at 2.0, a cut from 0 to 2.0 is a head trim and is
        // skipped. With a split at 2.0 the same cut is a removed segment and keeps its marker.
        if (firstStart && cut.end <= *firstStart + 1e-6 && !splitAt(cut.end))
            continue;
        if (lastEnd && cut.start >= *lastEnd - 1e-6 && !splitAt(cut.start))
            continue;
        const double x = displayTime(editor, cut.start) * frame.pps;
        // Clamped in lane coordinates, before the scroll offset is added, so markers near either
        // end stay inside the lane. The inner max covers a very narrow lane: with an inset of 10
        // and a width of 15 the upper bound becomes 10, not 5, and the marker sits at 10.
        const double centre = std::min(std::max(x, CM::cutInset), std::max(laneWidth - CM::cutInset, CM::cutInset));
        marks.cuts.push_back({cut.id, left + centre, cut.end - cut.start, selectionIs(editor, SelKind::cut, cut.id)});
    }

    // There is one join fewer than segments. Comparing i + 1 with the size avoids the unsigned
    // wrap that size() - 1 would give on an empty list.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        double delta = 0;
        if (const auto& roll = editor.rollPreview(); roll && std::abs(roll->after - segments[i].start) < 1e-6)
            delta = roll->delta;
        marks.joins.push_back({segments[i], frame.viewX(displayTime(editor, editor.visibleBounds(segments[i]).end + delta))});
    }

    // These stretches are already in output time, so they go straight to viewX without
    // displayTime.
    const auto held = heldStretches(editor);
    for (std::size_t i = 0; i < segments.size() && (!held.empty() || !editor.holds().empty()); ++i) {
        const auto span = segmentSpan(editor, frame, segments, i);
        for (const auto& [lower, upper] : held) {
            const double l = frame.viewX(lower);
            const double u = frame.viewX(upper);
            // A stretch must reach more than 2 px into the segment, and is then kept 1 px inside
            // its edges. For a segment at 100 to 200 and a stretch at 150 to 260, the mark runs
            // from 150 to 199. One that spans several segments is split among them.
            if (u > span.x0 + 2 && l < span.x1 - 2) {
                const double from = std::max(span.x0 + 1, l);
                marks.held.push_back({from, from + std::max(0.0, std::min(span.x1 - 1, u) - from)});
            }
        }
        if (!editor.holds().empty() && editor.hold(segments[i])) {
            // Placed slightly before the visible end, but never left of the segment's own inner
            // edge, however short the segment is.
            const double at = frame.viewX(displayTime(editor, editor.visibleBounds(segments[i]).end - 0.011));
            marks.holdStarts.push_back(std::max(span.x0 + 1, at));
        }
    }
    return marks;
}

// Where marks overlap, cuts win over joins and joins over splits. Each list is searched backwards,
// so among marks of one kind the later one wins.
std::optional<ClipHit> clipHitAt(const ClipMarks& marks, double laneTop, double x, double y)
{
    const double middle = laneTop + M::laneHeight / 2;
    for (std::size_t i = marks.cuts.size(); i-- > 0;) {
        const double dx = x - marks.cuts[i].x;
        const double dy = y - middle;
        // cutHit is a diameter, so its square over four is the squared radius. With 20, a point 6
        // across and 8 down is just a hit: 36 + 64 = 100.
        if (dx * dx + dy * dy <= CM::cutHit * CM::cutHit / 4)
            return ClipHit{ClipHit::Kind::cut, i};
    }
    if (y >= laneTop && y <= laneTop + M::laneHeight)
        for (std::size_t i = marks.joins.size(); i-- > 0;)
            if (std::abs(x - marks.joins[i].x) <= CM::joinWidth / 2)
                return ClipHit{ClipHit::Kind::join, i};
    // Splits can be hit slightly above and below the lane, where joins can't, so a split lying
    // under a join is still within reach there.
    if (y >= laneTop - CM::splitOverhang && y <= laneTop + M::laneHeight + CM::splitOverhang)
        for (std::size_t i = marks.splits.size(); i-- > 0;)
            if (x >= marks.splits[i].x - CM::splitWidth / 2 && x <= marks.splits[i].x + CM::splitWidth / 2)
                return ClipHit{ClipHit::Kind::split, i};
    return std::nullopt;
}

std::optional<editor::EditorSelection> joinSelection(const editor::EditorModel& editor, const Segment& before)
{
    const auto j = editor.join(before);
    if (!j)
        return std::nullopt;
    // The range between the two segments is widened by a millisecond at each side to absorb
    // rounding: a join from 4 to 6 accepts a cut from 4 to 6 as lying within 3.999 to 6.001. A cut
    // is preferred, and a split is tried only when no cut fits.
    const double lo = j->end - 0.001;
    const double hi = j->start + 0.001;
    for (const auto& cut : editor.cuts())
        if (lo <= cut.start && cut.end <= hi)
            return editor::EditorSelection::cut(cut.id);
    for (double s : editor.splits())
        if (lo <= s && s <= hi)
            return editor::EditorSelection::split(s);
    return std::nullopt;
}

std::vector<std::pair<double, double>> heldStretches(const editor::EditorModel& editor)
{
    std::vector<std::pair<double, double>> out;
    // Without a display map there is nothing to hold, and the list stays empty.
    if (const TimeMap* map = displayMap(editor))
        for (const auto& hold : map->frameHolds())
            out.emplace_back(hold.out, hold.out + hold.dur);
    return out;
}

std::string clipLabel(const editor::EditorModel& editor)
{
    const TimeMap* map = displayMap(editor);
    const double duration = editor.duration();
    const double length = map ? map->outputDuration() : duration;
    // The recorded length is added only when the edit is shorter by more than 0.05 s, so rounding
    // alone never brings it up. An edit longer than the recording shows the recorded duration.
    if (length < duration - 0.05)
        return "Clip  " + Timecode::minutesSeconds(length) + "  (recorded " + Timecode::minutesSeconds(duration) + ")";
    return "Clip  " + Timecode::minutesSeconds(duration);
}

// The markers are taken by value because they are sorted here. The edges then form pairs of gap
// start and gap end: width 100, a marker at 40 and a clearance of 6 give 0 to 34 and 46 to 100,
// and the second is returned.
std::pair<double, double> widestGap(double width, std::vector<double> markers)
{
    std::sort(markers.begin(), markers.end());
    std::vector<double> edges{0};
    for (double m : markers) {
        edges.push_back(m - CM::labelClearance);
        edges.push_back(m + CM::labelClearance);
    }
    edges.push_back(width);
    double best = -1;
    std::optional<std::pair<double, double>> found;
    // The strict comparison keeps the leftmost of equally wide gaps.
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2)
        if (edges[i + 1] - edges[i] > best) {
            best = edges[i + 1] - edges[i];
            found = std::pair(edges[i], std::max(edges[i], edges[i + 1]));
        }
    // When the markers leave no usable gap, the whole width is returned, with a negative width
    // counted as zero.
    return found.value_or(std::pair(0.0, std::max(width, 0.0)));
}

std::string clipDuration(double seconds)
{
    seconds = std::max(seconds, 0.0);
    char text[32];
    if (seconds >= 60) {
        // Fractions are dropped and minutes never turn into hours: 75.9 gives 1:15 and 3661 gives
        // 61:01.
        const auto whole = static_cast<long long>(seconds);
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%.1fs", seconds);
    }
    return text;
}

std::string cutHelp(double removed)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f s removed. Click to pick its transition; Delete restores it.", removed);
    return text;
}

} // namespace qc::editorui
