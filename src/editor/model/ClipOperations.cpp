/*
 * Edits the cuts, splits and frame holds that shape the clips on the timeline. Direct edits go
 * straight to the document's setters, while trimmed and rolled only compute a Layout, a changed
 * copy of the three lists. During a drag, previewTrim keeps such a Layout with a time map built
 * from it, and finishTrim writes it to the document or discards it. Times are seconds of the
 * source recording, and visibleBounds tells which part of a segment the cuts leave to be seen.
 */
#include "editor/model/EditorModel.h"

#include "editor/model/SameTime.h"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace qc::editor {
namespace {

constexpr double onEdge = 0.001;
constexpr double holdReach = 0.02;
constexpr double splitSpace = 0.05;
constexpr double leastVisible = 0.1;
constexpr double shortestCut = 0.01;

CutEdit newCut(double start, double end)
{
    CutEdit c;
    c.id = Uuid::make();
    c.start = start;
    c.end = end;
    return c;
}

void sortCuts(std::vector<CutEdit>& cuts)
{
    std::stable_sort(cuts.begin(), cuts.end(), [](const CutEdit& a, const CutEdit& b) { return a.start < b.start; });
}

// Sorted, with no two cuts overlapping: an overlapping cut is folded into the one before it,
// which keeps its id and transition. The time map and the trims rely on separate cuts.
std::vector<CutEdit> separated(std::vector<CutEdit> cuts)
{
    // Written as !(end > start) so that NaN is dropped along with empty and reversed cuts.
    std::erase_if(cuts, [](const CutEdit& c) { return !(c.end > c.start) || !std::isfinite(c.start) || !std::isfinite(c.end); });
    sortCuts(cuts);
    std::vector<CutEdit> result;
    for (const auto& c : cuts) {
        // Cuts 1–3 and 2–5 become 1–5. Cuts that only touch, such as 1–3 and 3–5, stay two, each
        // with its own id. The comparison with the last result alone is enough because the list is
        // sorted.
        if (!result.empty() && c.start < result.back().end)
            result.back().end = std::max(result.back().end, c.end);
        else
            result.push_back(c);
    }
    return result;
}

} // namespace

void EditorModel::storeCuts(std::vector<CutEdit> cuts)
{
    setCuts(separated(std::move(cuts)));
}

void EditorModel::cut(double start, double end)
{
    // Without a known duration there is no upper bound to clamp to, so the range is taken as
    // given.
    if (duration_ > 0) {
        start = std::max(start, 0.0);
        end = std::min(end, duration_);
    }
    // Clamping can turn a range round: 12–15 in a 10 s recording becomes 12–10 and is refused
    // here.
    if (!(start < end) || !std::isfinite(start) || !std::isfinite(end))
        return;
    auto cuts = doc_.cuts;
    cuts.push_back(newCut(start, end));
    storeCuts(std::move(cuts));
    // Written the same whatever the user's locale, like every quoted sentence of the editor.
    char length[32];
    const auto written = std::to_chars(length, length + sizeof length, end - start, std::chars_format::fixed, 1);
    // Has to follow storeCuts: the edit cycle clears a status that follows edits, so a message set
    // earlier would be wiped by this very cut.
    setEditStatus("Removed " + std::string(length, written.ptr) + " s. Select the red marker to restore it.");
}

void EditorModel::splitAtPlayhead()
{
    const double t = hoverOutputTime_ ? toSource(*hoverOutputTime_) : currentTime_;
    // A selected zoom block is split instead of the clip, but only when the time lies strictly
    // inside it; otherwise the clip split below goes ahead.
    if (const auto selected = selectedZoomID()) {
        auto it = std::find_if(doc_.zooms.begin(), doc_.zooms.end(), [&](const ZoomSegment& z) { return z.id == *selected; });
        if (it != doc_.zooms.end() && it->start < t && t < it->end) {
            splitZoom(t);
            return;
        }
    }
    if (!(splitSpace < t && t < duration_ - splitSpace))
        return;
    // A split closer than 0.05 s to an existing one would leave a sliver of a clip, so nothing is
    // added.
    if (std::any_of(doc_.splits.begin(), doc_.splits.end(), [&](double s) { return std::abs(s - t) < splitSpace; }))
        return;
    auto splits = doc_.splits;
    splits.push_back(t);
    std::sort(splits.begin(), splits.end());
    setSplits(std::move(splits));
    setSelection(Selection::split(t));
}

// Moves both edges inwards past the cuts that cover them. Segment 0–10 with cuts 0–2, 2–3 and 9–10
// gives 3–9.
EditorModel::Segment EditorModel::visibleBounds(const Segment& segment) const
{
    double a = segment.start;
    double b = segment.end;
    // Each pass steps over one cut, and touching cuts need several passes. Probing 1 ms inside the
    // edge also catches a cut that begins just beside it. The guard bounds the loop by the number
    // of cuts.
    for (std::size_t guard = 0; guard <= doc_.cuts.size(); ++guard) {
        auto it = std::find_if(doc_.cuts.begin(), doc_.cuts.end(), [&](const CutEdit& c) { return c.start <= a + onEdge && a + onEdge < c.end; });
        if (it == doc_.cuts.end())
            break;
        a = it->end;
    }
    for (std::size_t guard = 0; guard <= doc_.cuts.size(); ++guard) {
        auto it = std::find_if(doc_.cuts.begin(), doc_.cuts.end(), [&](const CutEdit& c) { return c.start < b - onEdge && b - onEdge <= c.end; });
        if (it == doc_.cuts.end())
            break;
        b = it->start;
    }
    // When cuts cover the whole segment, a ends up past b; the result is then an empty range and
    // not a reversed one.
    return {a, std::max(a, b)};
}

// Finds the hold that belongs to a segment, in `holds` if given, else in the document. A hold with
// a time matches when it lies within 0.02 s of the segment's visible end; one with a negative time
// belongs to the last segment, whatever its end.
std::optional<std::size_t> EditorModel::holdIndex(const Segment& segment, const std::vector<FrameHold>* holds) const
{
    const auto& list = holds ? *holds : doc_.holds;
    const double e = visibleBounds(segment).end;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].at >= 0 && std::abs(list[i].at - e) < holdReach)
            return i;
    const auto all = segments();
    if (!all.empty() && std::abs(all.back().start - segment.start) < sameTime)
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].at < 0)
                return i;
    return std::nullopt;
}

std::optional<FrameHold> EditorModel::hold(const Segment& segment) const
{
    const auto index = holdIndex(segment);
    return index ? std::optional(doc_.holds[*index]) : std::nullopt;
}

// Switching on a hold that already exists changes nothing, so its length survives. A new one
// starts with length 0 and gets its length from trimming the clip's end.
void EditorModel::setHold(bool on, const Segment& segment)
{
    const auto index = holdIndex(segment);
    if (index) {
        if (!on) {
            auto holds = doc_.holds;
            holds.erase(holds.begin() + std::ptrdiff_t(*index));
            setHolds(std::move(holds));
        }
        return;
    }
    if (!on)
        return;
    FrameHold h;
    h.id = Uuid::make();
    h.at = visibleBounds(segment).end;
    h.length = 0;
    auto holds = doc_.holds;
    holds.push_back(h);
    setHolds(std::move(holds));
    setEditStatus("Drag the clip's end to the right to hold its last frame.");
}

namespace {

// Walks left from x through touching cuts to where the removed stretch begins, which is how far a
// clip's start can be pulled back. Cuts 2–4 and 4–6 with x = 6 give 2; with no cut ending at x, x
// comes back and there is nothing to regain.
double removedBefore(const std::vector<CutEdit>& cuts, double x)
{
    for (std::size_t guard = 0; guard <= cuts.size(); ++guard) {
        auto it = std::find_if(cuts.begin(), cuts.end(), [&](const CutEdit& c) { return c.start < x - onEdge && x - onEdge <= c.end; });
        if (it == cuts.end())
            break;
        x = it->start;
    }
    return std::max(x, 0.0);
}

// The mirror of removedBefore for a clip's end, limited by the duration.
double removedAfter(const std::vector<CutEdit>& cuts, double x, double duration)
{
    for (std::size_t guard = 0; guard <= cuts.size(); ++guard) {
        auto it = std::find_if(cuts.begin(), cuts.end(), [&](const CutEdit& c) { return c.start <= x + onEdge && x + onEdge < c.end; });
        if (it == cuts.end())
            break;
        x = it->end;
    }
    return std::min(x, duration);
}

} // namespace

// Computes the lists after one edge of a clip has moved by d seconds, positive to the right. It
// starts from the document each time, so d is the whole distance of the drag and not the step
// since the last move.
EditorModel::Layout EditorModel::trimmed(const Segment& segment, bool leading, double d) const
{
    Layout layout{doc_.cuts, doc_.splits, doc_.holds};
    auto& cuts = layout.cuts;
    auto& splits = layout.splits;
    const auto [s, e] = visibleBounds(segment);
    auto finish = [&] {
        // Dragging an edge almost back to where it was can leave a cut of a few milliseconds;
        // those under 0.01 s are dropped.
        std::erase_if(cuts, [](const CutEdit& c) { return c.end - c.start < shortestCut; });
        sortCuts(cuts);
        return layout;
    };
    if (!std::isfinite(d))
        return finish();

    if (leading) {
        if (d > 0) {
            // For a clip visible from 3 to 10 and d = 2, a cut ending at 3 is extended to 5, or a
            // new cut 3–5 is made. With d = 9 the start stops at 9.9, so 0.1 s stays visible.
            const double newStart = std::min(e - leastVisible, s + d);
            auto it = std::find_if(cuts.begin(), cuts.end(), [&](const CutEdit& c) { return std::abs(c.end - s) < onEdge; });
            if (it != cuts.end())
                it->end = newStart;
            else
                cuts.push_back(newCut(s, newStart));
        } else if (d < 0) {
            // With a cut 1–3 before a clip starting at 3, d = -1 shortens the cut to 1–2. With d =
            // -5 the start stops at 1 and the cut disappears.
            const double newStart = std::max(removedBefore(cuts, s), s + d);
            // Splits inside the regained footage go, as they would divide the clip that is being
            // extended. One at the new start stays.
            std::erase_if(splits, [&](double x) { return newStart + onEdge < x && x <= s + onEdge; });
            std::vector<CutEdit> kept;
            for (auto c : cuts) {
                if (c.end > newStart + sameTime && c.end <= s + onEdge) {
                    if (c.start >= newStart)
                        continue;
                    c.end = newStart;
                }
                kept.push_back(c);
            }
            cuts = std::move(kept);
        }
        return finish();
    }

    const double minEnd = s + leastVisible;
    // A hold of 2 s with d = -3 is used up and leaves -1, by which the clip itself is shortened
    // below. With d = 1 the still grows to 3 s and no removed footage is regained.
    if (const auto index = holdIndex(segment, &layout.holds)) {
        auto& h = layout.holds[*index];
        h.at = e;
        const double length = h.length + d;
        h.length = std::max(length, 0.0);
        // Dragging the end of a held clip changes only how long the still lasts, until the
        // still is used up; after that the clip itself gets shorter.
        if (length >= 0)
            return layout;
        // Uses the same limit as newEnd in the shortening step below, so the hold stays attached
        // to the clip's new end.
        h.at = std::max(e + length, minEnd);
        d = length;
    } else if (d > 0) {
        // With a cut 5–8 after a clip ending at 5, d = 2 puts the end at 7 and leaves the cut 7–8.
        const double newEnd = std::min(e + d, removedAfter(cuts, e, duration_));
        std::erase_if(splits, [&](double x) { return e - onEdge <= x && x < newEnd - onEdge; });
        std::vector<CutEdit> kept;
        for (auto c : cuts) {
            if (c.start >= e - onEdge && c.start < newEnd - sameTime) {
                if (c.end <= newEnd)
                    continue;
                c.start = newEnd;
            }
            kept.push_back(c);
        }
        cuts = std::move(kept);
        return finish();
    }
    if (d < 0) {
        const double newEnd = std::max(minEnd, e + d);
        auto it = std::find_if(cuts.begin(), cuts.end(), [&](const CutEdit& c) { return std::abs(c.start - e) < onEdge; });
        if (it != cuts.end())
            it->start = newEnd;
        else
            cuts.push_back(newCut(newEnd, e));
    }
    return finish();
}

// Tells how far the boundary between a segment and the next one can roll, as offsets from its
// present place. The last segment has no neighbour and gives none.
std::optional<EditorModel::Join> EditorModel::join(const Segment& segment) const
{
    const auto all = segments();
    auto it = std::find_if(all.begin(), all.end(), [&](const Segment& s) { return std::abs(s.start - segment.start) < sameTime; });
    if (it == all.end() || it + 1 == all.end())
        return std::nullopt;
    const auto [s0, e0] = visibleBounds(*it);
    const auto [s1, e1] = visibleBounds(*(it + 1));
    double latestEnd = 0;
    double earliestStart = duration_;
    bool anyBefore = false;
    for (const auto& c : doc_.cuts) {
        if (c.end <= e0 - onEdge) {
            latestEnd = anyBefore ? std::max(latestEnd, c.end) : c.end;
            anyBefore = true;
        }
        if (c.start >= s1 + onEdge)
            earliestStart = std::min(earliestStart, c.start);
    }
    // Both clips must keep 0.1 s, counted from the nearest other cut. Visible parts 0–4 and 6–10
    // with only the cut 4–6 between them give offsets from -3.9 to 3.9.
    const double lowestEnd = std::max(s0, latestEnd) + leastVisible;
    const double highestStart = std::min(earliestStart, e1) - leastVisible;
    if (!(lowestEnd < e0 + sameTime && highestStart > s1 - sameTime))
        return std::nullopt;
    if (lowestEnd - e0 > highestStart - s1)
        return std::nullopt;
    return Join{e0, s1, lowestEnd - e0, highestStart - s1};
}

// Shifts the boundary while the total length stays the same: what one clip gains the other loses.
// With the cut 4–6 and d = 1, the cut becomes 5–7.
EditorModel::Layout EditorModel::rolled(const Segment& segment, double d) const
{
    Layout layout{doc_.cuts, doc_.splits, doc_.holds};
    const auto j = join(segment);
    if (!j || !std::isfinite(d))
        return layout;
    d = std::clamp(d, j->lowest, j->highest);
    if (const auto index = holdIndex(segment, &layout.holds))
        layout.holds[*index].at = j->end + d;
    // Splits within the gap travel with it; left behind, they would divide one of the clips.
    for (auto& x : layout.splits)
        if (j->end - onEdge <= x && x <= j->start + onEdge)
            x += d;
    std::optional<CutEdit> first;
    std::vector<CutEdit> kept;
    for (const auto& c : layout.cuts) {
        // Several cuts inside the gap are collapsed into one, which carries on the first one's
        // identity.
        if (c.start >= j->end - onEdge && c.end <= j->start + onEdge) {
            if (!first)
                first = c;
            continue;
        }
        kept.push_back(c);
    }
    // The removed gap at the join keeps its length and its transition.
    if (j->start - j->end > shortestCut) {
        auto c = first ? *first : newCut(0, 0);
        c.start = j->end + d;
        c.end = j->start + d;
        kept.push_back(c);
    }
    layout.cuts = std::move(kept);
    sortCuts(layout.cuts);
    return layout;
}

void EditorModel::setLayout(std::optional<Layout> value) { assign(layout_, std::move(value), Field::layout); }
void EditorModel::setRollPreview(std::optional<RollPreview> value) { assign(rollPreview_, value, Field::rollPreview); }

void EditorModel::previewTrim(const Layout& layout)
{
    // Taken only at the first preview of a drag, before layoutMap_ is replaced, so the value does
    // not change with the trim until finishTrim clears it.
    if (!frozenTimelineDuration_)
        frozenTimelineDuration_ = layoutMap_ ? layoutMap_->outputDuration() : timeMap_ ? timeMap_->outputDuration() : duration_;
    std::optional<std::span<const KeyKind>> kinds;
    if (keyKinds_)
        kinds = std::span<const KeyKind>(*keyKinds_);
    layoutMap_ = TimeMap(duration_, doc_.typing, keys_, kinds, layout.cuts, layout.holds);
    // The document's lists as this layout was worked out from them; finishTrim compares against
    // them.
    layoutBase_ = Layout{doc_.cuts, doc_.splits, doc_.holds};
    setLayout(layout);
}

void EditorModel::finishTrim(bool apply)
{
    // Cuts, splits and holds are written one after the other, and in between they do not match.
    // The selection is therefore reconciled at the end, once all three are in place.
    reconcilePaused_ = true;
    if (apply && layout_) {
        const auto layout = *layout_;
        // The layout was worked out from the clips as they were at the last move; an edit
        // that landed since (an agent's, an undo) would be lost by writing it.
        if (layoutBase_ == Layout{doc_.cuts, doc_.splits, doc_.holds}) {
            storeCuts(layout.cuts);
            setSplits(layout.splits);
            setHolds(layout.holds);
        } else {
            setEditStatus("The clips changed while you were dragging, so the trim was not applied. Drag again to trim.");
        }
    }
    // Runs for an applied, refused or abandoned trim alike, so the next drag starts without
    // remains of this one.
    setLayout(std::nullopt);
    layoutBase_.reset();
    layoutMap_.reset();
    frozenTimelineDuration_.reset();
    reconcilePaused_ = false;
    reconcileSelection();
}

} // namespace qc::editor
