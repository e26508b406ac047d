/*
 * Turns the editor's segments, zooms, typing edits, suggestions, cursor hides and webcam sections
 * into positioned, labelled blocks, and finds them again by point or in keyboard order. laneBlocks
 * takes recording seconds to output seconds and then to lane-area x through a Builder, which drops
 * what falls outside the view. blockAt hit-tests such a list, and selectionOf maps a block back to
 * an editor selection. blockWalk reruns laneBlocks unscrolled and without a right edge, adds the
 * markers and rests laneBlocks leaves out, and sorts by time. A list describes the editor as it
 * was when built, so it goes stale once the editor changes.
 */
#include "editorui/model/LaneBlocks.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/ClipMarks.h"
#include "editorui/model/DisplayTime.h"
#include "editorui/model/LaneHandles.h"
#include "editorui/model/PathLaneView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qc::editorui {

using BlockKind = LaneBlock::Kind;
using SelKind = editor::EditorSelection::Kind;

namespace {

// The pattern may take one or two doubles; with one, the spare argument is ignored. Text beyond 63
// characters is cut off.
std::string format(const char* pattern, double a, double b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Whole minutes from a minute on, else tenths of a second.
std::string durationText(double seconds)
{
    // Negative lengths count as zero. From a minute on the fraction is dropped, so 75.9 gives
    // 1:15, while 1.5 gives 1.5s.
    seconds = std::max(seconds, 0.0);
    if (seconds >= 60) {
        const auto whole = static_cast<long long>(seconds);
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
        return text;
    }
    return format("%.1fs", seconds);
}

struct ZoomMode {
    const char* name;
};

// The order of the tests decides: a zoom that does not follow the cursor is Manual whatever its
// other flags say, and caret following wins over tight following.
const char* zoomModeName(const ZoomSegment& zoom)
{
    if (!zoom.followCursor)
        return "Manual";
    if (zoom.followCaret)
        return "Typing";
    if (zoom.tightFollow)
        return "Follow";
    return "Auto";
}

// The short form differs only for full screen. A value outside the enum gives an empty string.
const char* sectionName(CameraSection::Mode mode, bool shortName)
{
    switch (mode) {
    case CameraSection::Mode::picture:
        return "Picture";
    case CameraSection::Mode::fullscreen:
        return shortName ? "Full" : "Full screen";
    case CameraSection::Mode::split:
        return "Split";
    case CameraSection::Mode::hidden:
        return "Hidden";
    }
    return "";
}

// Collects the blocks of one laneBlocks call. It holds references to the editor, lane set and
// frame, so it must not outlive them.
class Builder {
public:
    Builder(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame, double areaWidth)
        : editor_(editor), set_(set), frame_(frame), areaWidth_(areaWidth)
    {
    }

    // Adds a block unless it lies wholly outside the visible stretch.
    LaneBlock* add(BlockKind kind, int lane, const Uuid& id, double sourceStart, double sourceEnd, bool selected)
    {
        LaneBlock block;
        block.kind = kind;
        block.lane = lane;
        block.id = id;
        block.sourceStart = sourceStart;
        block.sourceEnd = sourceEnd;
        block.start = displayTime(editor_, sourceStart);
        block.end = displayTime(editor_, sourceEnd);
        block.left = frame_.viewX(block.start);
        // The minimum width grows the block to the right only: 0.1 s at 50 points per second is 5
        // pt and becomes 12, so the right edge can lie past the x of the end time.
        block.right = block.left + std::max((block.end - block.start) * frame_.pps, kMinBlockWidth);
        block.selected = selected;
        // Tested after widening, so a short block whose widened part still reaches into view is
        // kept. A block just touching either border is kept too.
        if (block.right < 0 || block.left > areaWidth_)
            return nullptr;
        // The returned pointer is good only until the next add, which may move the vector's
        // storage; callers finish one block before adding another.
        blocks_.push_back(std::move(block));
        return &blocks_.back();
    }

    // The kind must match as well as the id, since an id is compared only within its own kind of
    // item.
    bool isSelected(SelKind kind, const Uuid& id) const
    {
        const auto& s = editor_.selection();
        return s && s->kind == kind && s->id == id;
    }

    // Empties the builder, so it is the last call made on it.
    std::vector<LaneBlock> take() { return std::move(blocks_); }

private:
    const editor::EditorModel& editor_;
    const LaneSet& set_;
    const LaneFrame& frame_;
    double areaWidth_;
    std::vector<LaneBlock> blocks_;
};

} // namespace

std::string secondsText(double seconds)
{
    return durationText(seconds);
}

// Lanes are filled one after another, and blocks on the same lane keep the order they were added
// in, which blockAt relies on to find the topmost.
std::vector<LaneBlock> laneBlocks(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                                  double areaWidth)
{
    Builder builder(editor, set, frame, areaWidth);
    // Written as a negated test so that a NaN scale is turned away along with zero and negative
    // ones.
    if (!(frame.pps > 0))
        return {};
    const auto& selection = editor.selection();

    const auto segments = editor.segments();
    // The layout's own cuts are used while there is a layout, otherwise the editor's.
    const auto& cuts = editor.layout() ? editor.layout()->cuts : editor.cuts();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& segment = segments[i];
        // Segments are matched by their stored start and end instead of an id, with a tolerance
        // for rounding in the doubles.
        const bool selected = selection && selection->kind == SelKind::segment &&
                              std::abs(selection->start - segment.start) <= 1e-6 &&
                              std::abs(selection->end - segment.end) <= 1e-6;
        const auto bounds = editor.visibleBounds(segment);
        auto* block = builder.add(BlockKind::segment, clipLane, Uuid{}, bounds.start, bounds.end, selected);
        if (!block)
            continue;
        // A 1 pt gap at each end shows where one segment stops and the next begins.
        const auto span = segmentSpan(editor, frame, segments, i);
        // This replaces the edges set by the builder, and with them its 12 pt minimum. A span from
        // 100 to 200 gives a block from 101 to 199; a span only 4 pt wide still gives a 6 pt
        // block.
        block->left = span.x0 + 1;
        block->right = block->left + std::max(kMinSegmentWidth, span.x1 - span.x0 - 2);
        // The length is read back from the drawn span, so 300 pt at 50 points per second is
        // labelled as 6 seconds. The lower bound keeps a minute scale from blowing up the
        // division.
        const std::string length = clipDuration((span.x1 - span.x0) / std::max(frame.pps, 0.001));
        block->labels = segments.size() == 1 ? std::vector<std::string>{clipLabel(editor), length}
                                             : std::vector<std::string>{length};
        // Marker positions are measured from the block's left edge, one point inside the span.
        // Cuts up to 10 pt beyond either end count as well, because their markers can still reach
        // over the label.
        std::vector<double> markers;
        for (const auto& cut : cuts) {
            const double x = frame.viewX(displayTime(editor, cut.start));
            if (x > span.x0 - 10 && x < span.x1 + 10)
                markers.push_back(x - span.x0 - 1);
        }
        // Without markers the label spans the block, which paints (and caches) it itself.
        if (!markers.empty()) {
            const auto gap = widestGap(span.x1 - span.x0 - 2, markers);
            block->labelSpan = std::pair(block->left + gap.first, block->left + gap.second);
        }
        // Checking for an empty list first spares the lookup for each segment when nothing is
        // held.
        if (!editor.holds().empty() && editor.hold(segment))
            block->help = "Its end holds the last frame: drag the end to the right to make the still longer.";
        else if (segments.size() < 2)
            block->help = "Drag an edge to trim (Esc cancels). Press W to split.";
        else
            block->help = "Select, then press Delete to cut this part out. Drag an edge to trim (Esc cancels).";
    }
    // In path mode only the clip lane has blocks here; the path's rests are added by blockWalk.
    if (set.pathMode)
        return builder.take();

    // Sorted pointers give the time order without copying the zooms or depending on the order the
    // editor lists them in.
    std::vector<const ZoomSegment*> byStart;
    for (const auto& zoom : editor.zooms())
        byStart.push_back(&zoom);
    std::sort(byStart.begin(), byStart.end(), [](const ZoomSegment* a, const ZoomSegment* b) { return a->start < b->start; });
    for (const auto& zoom : editor.zooms()) {
        auto* block = builder.add(BlockKind::zoom, zoomLane, zoom.id, zoom.start, zoom.end, builder.isSelected(SelKind::zoom, zoom.id));
        if (!block)
            continue;
        // Zooms never overlap, so only the neighbours in time order can touch this one.
        const auto at = std::lower_bound(byStart.begin(), byStart.end(), zoom.start,
                                         [](const ZoomSegment* z, double t) { return z->start < t; });
        // Looks at no more than three entries: the one before the found position, the position
        // itself and the one after. The zoom itself is among them and is skipped by id.
        for (auto it = at == byStart.begin() ? at : at - 1; it != byStart.end() && it <= at + 1; ++it) {
            const auto& other = **it;
            if (other.id == zoom.id)
                continue;
            // Two zooms join if they touch in the recording or on the output timeline. If one ends
            // at 4 s, the next starts at 6 s and both times display at the same place, they are
            // drawn joined. The order test before the display comparison ensures that only an
            // earlier zoom can join on this side.
            if (std::abs(other.end - zoom.start) <= 0.01 ||
                (other.end < zoom.start && std::abs(displayTime(editor, other.end) - block->start) <= 0.01))
                block->joinedBefore = true;
            if (std::abs(other.start - zoom.end) <= 0.01 ||
                (other.start > zoom.end && std::abs(displayTime(editor, other.start) - block->end) <= 0.01))
                block->joinedAfter = true;
        }
        const std::string scale = format("%.1f\u00d7", zoom.scale);
        const std::string mode = zoomModeName(zoom);
        // For a scale of 2 in Auto mode the forms are "Zoom 2.0× · Auto", "2.0× Auto" and "2.0×".
        block->labels = {"Zoom " + scale + " \u00b7 " + mode, scale + " " + mode, scale};
    }
    for (const auto& edit : editor.typingEdits()) {
        auto* block = builder.add(BlockKind::typing, typingLane, edit.id, edit.start, edit.end,
                                  builder.isSelected(SelKind::typing, edit.id));
        if (!block)
            continue;
        const auto keys = std::to_string(editor.keyCount(edit));
        // Recording length, then output length: an edit over 4 s that plays in 1.5 s reads "4.0 →
        // 1.5 s".
        const std::string shrink = format("%.1f \u2192 %.1f s", edit.end - edit.start, block->end - block->start);
        block->labels = {keys + " keys \u00b7 " + shrink, shrink, keys + " keys"};
    }
    // Suggestions share the typing lane and come after the edits, so blockAt prefers a suggestion
    // where both lie under the pointer. They carry an empty id and are never selected.
    for (const auto& burst : editor.typingSuggestions()) {
        auto* block = builder.add(BlockKind::suggestion, typingLane, Uuid{}, burst.start, burst.end, false);
        if (!block)
            continue;
        const auto keys = std::to_string(burst.keyCount);
        block->labels = {keys + " keys \u00b7 click to speed up", keys + " keys \u00b7 speed up", keys + " keys"};
    }
    // Hides get no labels, so the returned block is not needed.
    for (const auto& hide : editor.cursorHides())
        builder.add(BlockKind::hide, cursorLane, hide.id, hide.start, hide.end, builder.isSelected(SelKind::cursorHide, hide.id));
    if (set.showsWebcamLane()) {
        const auto& sections = editor.cameraSections();
        const auto [fs, fe] = footageSpan(editor);
        for (const auto& section : sections) {
            // Only the part with webcam footage is drawn; a section outside it has no block.
            const double v = std::max(displayTime(editor, section.start), fs);
            // Clamped to the footage on both sides: a section from 2 to 8 s with footage from 3 to
            // 6 s gives a start of 3 and a length of 3.
            const double length = std::min(fe, displayTime(editor, editor.end(section))) - v;
            if (length <= 0.001)
                continue;
            // The section's full recording range goes in and stays in sourceStart and sourceEnd;
            // only the drawn times and edges are narrowed afterwards.
            auto* block = builder.add(BlockKind::section, webcamLane, section.id, section.start, editor.end(section),
                                      builder.isSelected(SelKind::cameraSection, section.id));
            if (!block)
                continue;
            block->start = v;
            block->end = v + length;
            block->left = frame.viewX(v) + 1;
            // Leaves one point free at each side: 3 s at 50 points per second is drawn 148 pt
            // wide. The width never falls below 2 pt, which also replaces the builder's minimum.
            block->right = block->left + std::max(2.0, length * frame.pps - 2);
            block->faint = section.mode == CameraSection::Mode::hidden;
            const std::string name = sectionName(section.mode, false);
            block->labels = {sections.size() == 1 ? name + " \u00b7 double-click or Ctrl+B to cut" : name, name,
                             sectionName(section.mode, true)};
        }
    }
    return builder.take();
}

std::optional<editor::EditorSelection> selectionOf(const editor::EditorModel& editor, const LaneBlock& block)
{
    switch (block.kind) {
    case BlockKind::zoom:
        return editor::EditorSelection::zoom(block.id);
    case BlockKind::typing:
        return editor::EditorSelection::typing(block.id);
    case BlockKind::hide:
        return editor::EditorSelection::cursorHide(block.id);
    case BlockKind::section:
        return editor::EditorSelection::cameraSection(block.id);
    case BlockKind::segment:
        // A segment block carries the visible bounds, while the selection needs the stored ones,
        // so the segments are searched for the one with these bounds. None matches if the block is
        // older than the last change to its segment.
        for (const auto& segment : editor.segments()) {
            const auto bounds = editor.visibleBounds(segment);
            if (std::abs(bounds.start - block.sourceStart) <= 1e-6 && std::abs(bounds.end - block.sourceEnd) <= 1e-6)
                return editor::EditorSelection::segment(segment.start, segment.end);
        }
        return std::nullopt;
    case BlockKind::cut:
        return editor::EditorSelection::cut(block.id);
    case BlockKind::split:
        // A split is identified by its recording time, as it has no id.
        return editor::EditorSelection::split(block.sourceStart);
    case BlockKind::rest:
        return editor::EditorSelection::keyframe(block.id);
    case BlockKind::suggestion:
        return std::nullopt;
    }
    return std::nullopt;
}

BlockWalk blockWalk(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame)
{
    LaneFrame whole = frame;
    whole.scrollX = 0;
    BlockWalk walk;
    // With no scroll and an infinite width nothing is dropped on the right. Suggestions are left
    // out because selectionOf has no selection for them.
    for (auto& block : laneBlocks(editor, set, whole, std::numeric_limits<double>::infinity()))
        if (block.kind != BlockKind::suggestion)
            walk.blocks.push_back(std::move(block));
    // The markers a person selects to pick a cut's transition, restore it or remove a split.
    if (!set.pathMode) {
        const auto marks = clipMarks(editor, whole);
        // The mark supplies the id and the selected state, the stored cut the recording range. A
        // mark with no stored cut of that id is passed over.
        for (const auto& cut : marks.cuts)
            for (const auto& stored : editor.cuts())
                if (stored.id == cut.id) {
                    LaneBlock block;
                    block.kind = BlockKind::cut;
                    block.id = cut.id;
                    block.sourceStart = stored.start;
                    block.sourceEnd = stored.end;
                    // A cut takes no length in the walk. Its left and right stay zero, as for the
                    // other entries built here, so these must not be used for drawing or
                    // hit-testing.
                    block.start = block.end = displayTime(editor, stored.start);
                    block.selected = cut.selected;
                    walk.blocks.push_back(block);
                }
        for (const auto& split : marks.splits) {
            LaneBlock block;
            block.kind = BlockKind::split;
            block.sourceStart = block.sourceEnd = split.time;
            block.start = block.end = displayTime(editor, split.time);
            block.selected = split.selected;
            walk.blocks.push_back(block);
        }
    }
    // Rests take their times from the keyframe with the same id, from arrival to departure, and
    // sort just after the clip lane.
    if (set.pathMode)
        for (const auto& rest : pathLaneView(editor, whole, std::nullopt).rests)
            for (const auto& kf : editor.keyframePlayback().keyframes)
                if (kf.id == rest.id) {
                    LaneBlock block;
                    block.kind = BlockKind::rest;
                    block.lane = clipLane + 1;
                    block.id = rest.id;
                    block.sourceStart = kf.arrive;
                    block.sourceEnd = kf.depart;
                    block.start = displayTime(editor, kf.arrive);
                    block.end = displayTime(editor, kf.depart);
                    block.selected = rest.selected;
                    walk.blocks.push_back(block);
                }
    // At one time a marker comes before the block that starts there, as it is read left to right.
    auto marker = [](const LaneBlock& b) { return b.kind == BlockKind::cut || b.kind == BlockKind::split ? 0 : 1; };
    // A split at 5 s thus comes before the segment starting at 5 s, and blocks starting together
    // follow lane order. Stable sorting keeps cuts ahead of splits when both fall at the same
    // time.
    std::stable_sort(walk.blocks.begin(), walk.blocks.end(), [&](const LaneBlock& a, const LaneBlock& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return marker(a) != marker(b) ? marker(a) < marker(b) : a.lane < b.lane;
    });
    for (std::size_t i = 0; i < walk.blocks.size(); ++i)
        if (walk.blocks[i].selected)
            walk.current = i;
    return walk;
}

// Relies on the lane indexes running without a break from the clip lane, with the webcam lane
// last. Both edges of a lane belong to it, and the upper lane wins if two share an edge.
std::optional<int> laneAt(const LaneSet& set, double y)
{
    const int last = set.pathMode ? clipLane : (set.showsWebcamLane() ? webcamLane : cursorLane);
    for (int lane = clipLane; lane <= last; ++lane) {
        const double top = set.laneTop(lane);
        if (y >= top && y <= top + TimelineMetrics::laneHeight)
            return lane;
    }
    return std::nullopt;
}

std::optional<LaneBlock> blockAt(const std::vector<LaneBlock>& blocks, const LaneSet& set, double x, double y)
{
    const auto lane = laneAt(set, y);
    if (!lane)
        return std::nullopt;
    // Later blocks are drawn on top, so they win.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        if (it->lane == *lane && x >= it->left && x <= it->right)
            return *it;
    return std::nullopt;
}

} // namespace qc::editorui
