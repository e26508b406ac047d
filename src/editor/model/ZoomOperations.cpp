/*
 * Places, splits, moves and resizes the document's zoom blocks, and works out when their
 * transitions run. Blocks store recording time, while drags and transitions are measured in output
 * time, with toOutput and toSource converting between the two. A drag passes in the blocks as they
 * were when it began and the whole distance since then, so each step is worked out from the same
 * base and small errors do not add up. Only the result goes into the live list, found by id, and
 * setZooms receives the complete list.
 */
#include "editor/model/EditorModel.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {
namespace {

// The least room in which a new block is proposed. It is more than shortestBlock, the length to
// which an existing block may be shrunk.
constexpr double shortestFit = 0.5;
constexpr double splitMargin = 0.3;
// Edges nearer than this count as one seam, which absorbs rounding from time conversions.
constexpr double touching = 0.01;
constexpr double shortestBlock = 0.3;
constexpr double newBlockEase = 0.5;

std::vector<ZoomSegment> sortedByStart(std::vector<ZoomSegment> blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(), [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
    return blocks;
}

// A block made here: the settings of a block made in code with only its span.
ZoomSegment newBlock(double start, double end)
{
    ZoomSegment z;
    z.start = start;
    z.end = end;
    z.caretAnchorX = 0.5;
    z.ease = newBlockEase;
    return z;
}

} // namespace

// Finds free room at or after a time without changing anything. With blocks at 2 to 5 and 7 to 9
// in a recording of 10, asking at 3 for a length of 4 moves the start to 5 and cuts the end at 7.
std::optional<ZoomSegment> EditorModel::proposedZoom(double at, double length) const
{
    if (!(duration_ > 0))
        return std::nullopt;
    double t = std::isnan(at) ? 0 : std::max(at, 0.0);
    // A time too near the end is pulled back so that the shortest fit remains: 9.9 in a recording
    // of 10 becomes 9.5.
    t = std::min(t, std::max(duration_ - shortestFit, 0.0));
    const auto blocks = sortedByStart(doc_.zooms);
    // Out of the block that covers the time, if any.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        // Searching from the back finds the last block that starts by this time. If it ended
        // earlier, the maximum leaves the time alone.
        if (it->start <= t) {
            t = std::max(t, it->end);
            break;
        }
    }
    double limit = duration_;
    for (const auto& z : blocks) {
        // Equality counts, so a block starting right where the covering one ends leaves no room:
        // with 2 to 5 and 5 to 8, asking at 3 is refused.
        if (t <= z.start) {
            limit = z.start;
            break;
        }
    }
    const double end = std::min({t + length, duration_, limit});
    if (!(end - t >= shortestFit))
        return std::nullopt;
    return newBlock(t, end);
}

void EditorModel::addZoom(double at, double length)
{
    const auto proposal = proposedZoom(at, length);
    if (!proposal) {
        setEditStatus("No room for a zoom there.");
        return;
    }
    setGhostZoom(std::nullopt);
    auto zooms = doc_.zooms;
    zooms.push_back(*proposal);
    setZooms(sortedByStart(std::move(zooms)));
    // Selected by id, as sorting may have put the new block anywhere in the list.
    setSelectedZoomID(proposal->id);
}

void EditorModel::setGhostZoom(std::optional<ZoomSegment> value)
{
    // A rebuild is needed when the ghost appears, goes or starts elsewhere. A change to its end
    // alone is announced but rebuilds nothing.
    const bool rebuild = ghostZoom_.has_value() != value.has_value() || (ghostZoom_ && value && ghostZoom_->start != value->start);
    ghostZoom_ = std::move(value);
    emit changed(Field::ghostZoom);
    if (rebuild)
        scheduleRebuild(60);
}

void EditorModel::autoZoomsFromClicks()
{
    auto blocks = ZoomSegment::fromClicks(track_->clicks, duration_, 5.3, 0.3, 3);
    if (blocks.empty()) {
        setEditStatus("No clicks in this recording.");
        return;
    }
    // Counted before the move below hands the blocks over. They replace the whole list, zooms
    // placed by hand included.
    const auto count = blocks.size();
    setZooms(std::move(blocks));
    setSelectedZoomID(std::nullopt);
    setEditStatus("Added " + std::to_string(count) + " zoom" + (count == 1 ? "" : "s") + " from clicks.");
}

void EditorModel::splitZoom(std::optional<double> at)
{
    // The hover position is in output time and must be converted. A time passed in and
    // currentTime_ are used as recording time.
    const double s = at ? *at : hoverOutputTime_ ? toSource(*hoverOutputTime_) : currentTime_;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < doc_.zooms.size(); ++i)
        if (doc_.zooms[i].start < s && s < doc_.zooms[i].end)
            candidates.push_back(i);
    if (candidates.empty()) {
        setEditStatus("Put the playhead inside a zoom block to split it.");
        return;
    }
    // Overlapping blocks can both contain the time. The selected one is then split, otherwise the
    // first in the list.
    std::size_t chosen = candidates.front();
    if (const auto selected = selectedZoomID())
        for (auto i : candidates)
            if (doc_.zooms[i].id == *selected) {
                chosen = i;
                break;
            }
    const auto block = doc_.zooms[chosen];
    if (s - block.start < splitMargin || block.end - s < splitMargin) {
        setEditStatus("Too close to the edge of the zoom block to split it.");
        return;
    }
    // The first half keeps the id and the second gets a new one, with all other settings the same.
    // Both meet exactly at the split, so zoomBefore sees them as neighbours.
    auto second = block;
    second.id = Uuid::make();
    second.start = s;
    auto zooms = doc_.zooms;
    zooms[chosen].end = s;
    zooms.push_back(second);
    setZooms(sortedByStart(std::move(zooms)));
    setSelectedZoomID(second.id);
}

std::optional<ZoomSegment> EditorModel::zoomBefore(const ZoomSegment& block) const
{
    for (const auto& other : doc_.zooms) {
        if (other.id == block.id)
            continue;
        if (std::abs(block.start - other.end) < touching)
            return other;
        // Blocks apart in the recording can still meet in the output, when the time between them
        // is cut out: 2 to 5 and 8 to 10 touch if nothing from 5 to 8 is played.
        if (block.start > other.end && std::abs(toOutput(block.start) - toOutput(other.end)) < touching)
            return other;
    }
    return std::nullopt;
}

// The transition is centred on the block's start. Each side gets at most half of the block, half
// of the stretch since the previous start, and half of the ease. With 4 and 1 in the output and an
// ease of 2, each side is 0.5. Without a neighbour there is no such transition.
std::optional<std::pair<double, double>> EditorModel::transitionOutput(const ZoomSegment& block) const
{
    const auto before = zoomBefore(block);
    if (!before)
        return std::nullopt;
    const double previousStart = toOutput(before->start);
    const double start = toOutput(block.start);
    const double end = toOutput(block.end);
    const double half = std::max(0.0, std::min({(end - start) * 0.5, (start - previousStart) * 0.5, block.ease * 0.5}));
    return std::pair(start - half, start + half);
}

// The full width at which transitionOutput stops growing: the shorter of the two stretches, so 1
// for lengths of 4 and 1. A larger ease has no further effect there.
double EditorModel::maxTransition(const ZoomSegment& block) const
{
    const auto before = zoomBefore(block);
    if (!before)
        return 0;
    const double start = toOutput(block.start);
    return std::max(0.0, std::min(toOutput(block.end) - start, start - toOutput(before->start)));
}

// Gives an output time by which the zoom has settled: just after the transition from a neighbour,
// 0 for a block that opens the output, otherwise after the ease. The ease counts for no more than
// half the block, so a block of 1 with an ease of 2 settles after 0.5.
double EditorModel::fullyZoomedOutput(const ZoomSegment& block) const
{
    const double s = toOutput(block.start);
    const double e = toOutput(block.end);
    if (const auto transition = transitionOutput(block))
        return std::min(e, transition->second + 0.05);
    if (s <= 0.001)
        return 0;
    return s + std::min((e - s) * 0.5, block.ease);
}

// Applies a change to a copy and fits it to the recording, but does not look at neighbouring
// blocks or sort the list. Callers that must avoid overlaps work out their limits beforehand.
void EditorModel::updateZoom(const Uuid& id, const std::function<void(ZoomSegment&)>& change)
{
    auto it = std::find_if(doc_.zooms.begin(), doc_.zooms.end(), [&](const ZoomSegment& z) { return z.id == id; });
    if (it == doc_.zooms.end())
        return;
    auto block = *it;
    change(block);
    // Kept inside the recording, and never inverted or empty: a start past the end (or a
    // recording whose length is not known yet) must not leave a block that ends before it starts.
    block.start = std::isnan(block.start) ? 0 : std::max(block.start, 0.0);
    if (duration_ > 0)
        block.start = std::min(block.start, std::max(duration_ - shortestBlock, 0.0));
    // The start wins over the end: moving the start of a block 2 to 5 to 6 gives 6 to 6.3.
    block.end = std::max(std::isnan(block.end) ? block.start : block.end, block.start + shortestBlock);
    if (duration_ > 0)
        block.end = std::min(block.end, duration_);
    if (!(block.end > block.start) || !std::isfinite(block.end))
        return;
    // Must come before setZooms, while the iterator still points at the block as it was.
    rememberDragged(*it);
    auto zooms = doc_.zooms;
    zooms[std::size_t(it - doc_.zooms.begin())] = block;
    setZooms(std::move(zooms));
}

void EditorModel::setZoomEase(const Uuid& id, double ease)
{
    // A value that is not finite keeps the present ease, and a negative one becomes 0.
    updateZoom(id, [ease](ZoomSegment& z) { z.ease = std::isfinite(ease) ? std::max(ease, 0.0) : z.ease; });
}

void EditorModel::resetZoomEase(const Uuid& id)
{
    setZoomEase(id, newBlockEase);
}

void EditorModel::moveZoom(const Uuid& id, const std::vector<ZoomSegment>& atStart, double delta, double snap)
{
    const auto blocks = sortedByStart(atStart);
    auto it = std::find_if(blocks.begin(), blocks.end(), [&](const ZoomSegment& z) { return z.id == id; });
    if (it == blocks.end())
        return;
    const auto i = std::size_t(it - blocks.begin());
    const auto& z = blocks[i];
    const ZoomSegment* previous = i > 0 ? &blocks[i - 1] : nullptr;
    const ZoomSegment* next = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
    const double outStart = toOutput(z.start);
    // The length is held in output time, so the recording span may grow or shrink as the block
    // crosses stretches played at another speed.
    const double length = toOutput(z.end) - outStart;
    const double lo = previous ? toOutput(previous->end) : 0;
    const double hi = next ? toOutput(next->start) : outputEnd();
    // In a gap too small for the block, the latest start falls back to the earliest one, which
    // keeps the limits from crossing.
    const double latest = std::max(hi - length, lo);
    const double newStart = std::min(std::max(lo, outStart + delta), latest);
    double start, end;
    // A snapped edge takes the neighbour's stored time, not one converted to output and back, so
    // the seam is exact. When both sides are within reach, the previous block wins.
    if (previous && newStart - lo < snap) {
        start = previous->end;
        end = toSource(lo + length);
    } else if (next && latest - newStart < snap) {
        end = next->start;
        start = toSource(latest);
    } else {
        start = toSource(newStart);
        end = toSource(newStart + length);
    }
    // Written into the block as it is now, so that whatever else changed during the drag
    // (an outside edit, an undo) stays.
    updateZoom(id, [&](ZoomSegment& block) {
        block.start = start;
        block.end = end;
    });
}

void EditorModel::resizeZoom(const Uuid& id, Edge edge, const std::vector<ZoomSegment>& atStart, double delta, double snap,
                             bool moveSeam)
{
    auto blocks = sortedByStart(atStart);
    auto it = std::find_if(blocks.begin(), blocks.end(), [&](const ZoomSegment& z) { return z.id == id; });
    if (it == blocks.end())
        return;
    const auto i = std::size_t(it - blocks.begin());
    auto& z = blocks[i];
    ZoomSegment* neighbour = nullptr;
    if (edge == Edge::leading) {
        ZoomSegment* previous = i > 0 ? &blocks[i - 1] : nullptr;
        const bool seam = moveSeam && previous && std::abs(z.start - previous->end) < touching;
        // On a seam the limit is the neighbour's far edge less the shortest length. Output spans 0
        // to 4 and 4 to 8 let the seam travel from 0.3 to 7.7. Otherwise the neighbour's near edge
        // stops the drag.
        const double lo = seam ? toOutput(previous->start) + shortestBlock : previous ? toOutput(previous->end) : 0;
        // The block's own shortest length is applied last, so it wins if the two limits cannot
        // both hold.
        const double newStart = std::min(std::max(lo, toOutput(z.start) + delta), toOutput(z.end) - shortestBlock);
        if (seam) {
            z.start = toSource(newStart);
            // Copied rather than converted again, so the two edges stay identical.
            previous->end = z.start;
            neighbour = previous;
        } else if (previous && newStart - lo < snap) {
            z.start = previous->end;
        } else {
            z.start = toSource(newStart);
        }
    } else {
        ZoomSegment* next = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
        const bool seam = moveSeam && next && std::abs(next->start - z.end) < touching;
        const double hi = seam ? toOutput(next->end) - shortestBlock : next ? toOutput(next->start) : outputEnd();
        const double newEnd = std::max(toOutput(z.start) + shortestBlock, std::min(hi, toOutput(z.end) + delta));
        if (seam) {
            z.end = toSource(newEnd);
            next->start = z.end;
            neighbour = next;
        } else if (next && hi - newEnd < snap) {
            z.end = next->start;
        } else {
            z.end = toSource(newEnd);
        }
    }

    // Only the moved edges go into the live list, by id: blocks the drag does not move keep
    // whatever happened to them since it began, and a block that has gone stays gone.
    std::vector<ZoomSegment> changedBlocks{z};
    if (neighbour)
        changedBlocks.push_back(*neighbour);
    auto zooms = doc_.zooms;
    // Both sides of a seam are changed in the copy before anything is written. A return from this
    // loop drops the whole step, so one side never moves without the other.
    for (const auto& changedBlock : changedBlocks) {
        if (!(changedBlock.end > changedBlock.start))
            return;
        auto live = std::find_if(zooms.begin(), zooms.end(), [&](const ZoomSegment& b) { return b.id == changedBlock.id; });
        if (live == zooms.end())
            return;
        rememberDragged(*live);
        if (edge == Edge::leading) {
            if (changedBlock.id == id)
                live->start = changedBlock.start;
            else
                live->end = changedBlock.end;
        } else {
            if (changedBlock.id == id)
                live->end = changedBlock.end;
            else
                live->start = changedBlock.start;
        }
        // The opposite edge may have moved during the drag, so the live span is checked as well as
        // the dragged one.
        if (!(live->end > live->start))
            return;
    }
    setZooms(std::move(zooms));
}

} // namespace qc::editor
