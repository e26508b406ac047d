/*
 * Turns pointer presses, moves and releases on the timeline, and steps from the keyboard, into
 * selections, previews and edits of the editor model. A press only records in pending_ what was
 * hit and what dragging it would do. A move far enough from the press turns that into drag_
 * through one of the begin functions, and from then on step receives the whole distance since the
 * press, not the last increment. A release without a drag is a click; with one, finish closes it.
 * Key steps run through the same drag_, marked by its keys flag and fed by an accumulated time
 * instead of a pointer distance. Cancelling marks the drag as cancelled, and later steps do
 * nothing until finish clears it.
 */
#include "editorui/timeline/LaneGestures.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/ClipMarks.h"
#include "editorui/model/DisplayTime.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/TimelineState.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc::editorui {

using M = TimelineMetrics;
using Kind = LaneBlock::Kind;
using editor::EditorSelection;

namespace {
// Snapping distance of zoom blocks, in points.
constexpr double kSnap = 10;
// Width of an edge's grab area.
constexpr double kEdge = 11;
// The shortest zoom transition; anything shorter is a cut.
constexpr double kLeastTransition = 0.04 + 1e-9;

// Kinds whose ends can be grabbed. Typing and segment blocks are resizable but not movable, so
// dragging one by its body starts no drag and the release still counts as a click.
bool resizable(Kind kind)
{
    return kind == Kind::zoom || kind == Kind::hide || kind == Kind::typing || kind == Kind::segment;
}

// Blocks that move as a whole when dragged by the body.
bool movable(Kind kind)
{
    return kind == Kind::zoom || kind == Kind::hide;
}

// The removed stretches, merged where they touch, in recording order.
std::vector<std::pair<double, double>> removed(const editor::EditorModel& editor)
{
    // Works on a copy, since the editor's cuts may be in any order or touch. beginTrim needs whole
    // gaps: an edge beside two touching cuts can then be pulled out across both of them.
    std::vector<std::pair<double, double>> ranges;
    for (const auto& cut : editor.cuts())
        ranges.emplace_back(cut.start, cut.end);
    // The merge below compares a range only with the last merged one, which works only when starts
    // are ascending.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& r : ranges) {
        // Cuts 2 to 4, 4 to 5 and 7 to 8 become 2 to 5 and 7 to 8. The max keeps the longer end
        // when a later cut lies inside an earlier one, and the small tolerance joins ends that
        // differ only by rounding.
        if (!merged.empty() && r.first <= merged.back().second + 1e-6)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}
} // namespace

LaneGestures::LaneGestures(TimelineState& state, LaneArea& area) : state_(state), area_(area) {}

// A drag still open is closed here because the callbacks given to the editor capture this object.
// finish works through state_ and area_, so both must still be usable at this point.
LaneGestures::~LaneGestures()
{
    if (drag_)
        finish();
}

// Looks for a range bracket under a point on the ruler, in keyframe mode only. True means a
// bracket is now pending; nothing changes until the pointer moves. doubleClick also calls this
// purely as a hit test and then drops the pending press.
bool LaneGestures::pressRuler(QPointF p)
{
    endKeySteps();
    auto& editor = state_.editor();
    if (!editor.isKeyframeMode())
        return false;
    const LaneFrame f = area_.frame();
    const auto bar = pathRangeBar(editor.pathRange(), std::nullopt, editor.timelineDuration(), f.pps);
    // The bar's positions count from the start of the timeline, so the scroll is added to the
    // widget's x and the inset taken off before comparing.
    const double x = p.x() + f.scrollX - M::inset;
    // The in bracket is tried first, so it takes the press where the two grips overlap on a very
    // short range.
    for (bool leading : {true, false}) {
        const double left = leading ? bar.inBracketX : bar.outBracketX;
        if (x >= left && x <= left + PathRangeBar::grip) {
            Pending pending;
            pending.action = leading ? Action::bracketIn : Action::bracketOut;
            pending.start = p;
            pending_ = pending;
            return true;
        }
    }
    return false;
}

// Finds what lies under a press and records it in pending_; false means nothing was hit. A run of
// key steps is finished first, so its edit is complete before the pointer can begin another.
bool LaneGestures::press(QPointF p, Qt::KeyboardModifiers modifiers)
{
    endKeySteps();
    const LaneSet set = state_.laneSet();
    const LaneFrame f = area_.frame();
    // The drawer lies among the lanes and its presses are not for them. Without a positive scale a
    // pixel distance cannot be turned into seconds, and writing the test this way also refuses a
    // scale that is not a number.
    if (set.inDrawer(p.y()) || !(f.pps > 0))
        return false;
    // Marks and handles are tried before blocks: they can lie on top of a block, which would
    // otherwise take the press. The first function that hits sets pending_ and the others are not
    // asked.
    if (pressClipMark(p, set, f) || pressHandle(p, set, f) || pressPath(p, set, f))
        return true;
    const auto blocks = laneBlocks(state_.editor(), set, f, area_.width());
    const auto hit = blockAt(blocks, set, p.x(), p.y());
    if (!hit)
        return false;
    Pending pending;
    pending.block = *hit;
    pending.start = p;
    pending.modifiers = modifiers;
    // With no edge under the pointer the action keeps its default, and the drag is then one of the
    // body.
    if (const auto leading = edgeAt(*hit, p.x()))
        pending.action = *leading ? Action::leading : Action::trailing;
    pending_ = pending;
    return true;
}

// True is the leading edge, false the trailing one, and no value means the body or a kind that
// cannot be resized. Callers must test for a value first, as false is a hit too.
std::optional<bool> LaneGestures::edgeAt(const LaneBlock& block, double x)
{
    if (!resizable(block.kind))
        return std::nullopt;
    // A short block keeps a third of its width for its body.
    const double edge = std::min(kEdge, block.width() / 3);
    // A block from 100 to 160 has grab areas of 11 at each end. One from 100 to 112 has areas of
    // 4, so 100 to 104 is the start, 108 to 112 the end, and the 4 between them remain body.
    if (x <= block.left + edge)
        return true;
    if (x >= block.right - edge)
        return false;
    return std::nullopt;
}

// Tests the cut, split and join marks of the clip lane. The selection a click would make is worked
// out now and kept with the press, so click need not look the mark up again.
bool LaneGestures::pressClipMark(QPointF p, const LaneSet& set, const LaneFrame& f)
{
    auto& editor = state_.editor();
    const auto marks = clipMarks(editor, f);
    const auto hit = clipHitAt(marks, set.laneTop(clipLane), p.x(), p.y());
    if (!hit)
        return false;
    Pending pending;
    pending.start = p;
    // The index is into the list for the hit's own kind (cuts, splits or joins), so it has meaning
    // only together with the action set below. beginRoll uses it to tell the state which join is
    // being dragged.
    pending.mark = hit->index;
    switch (hit->kind) {
    case ClipHit::Kind::cut:
        pending.action = Action::cutMark;
        pending.markSelection = EditorSelection::cut(marks.cuts[hit->index].id);
        break;
    case ClipHit::Kind::split:
        pending.action = Action::splitMark;
        pending.markSelection = EditorSelection::split(marks.splits[hit->index].time);
        break;
    case ClipHit::Kind::join:
        // joinBefore names the segment before the join, which is how the editor finds the join
        // again during a roll. The selection can be empty here; click then leaves the selection as
        // it is.
        pending.action = Action::join;
        pending.joinBefore = marks.joins[hit->index].segment;
        pending.markSelection = joinSelection(editor, pending.joinBefore);
        break;
    }
    pending_ = pending;
    return true;
}

// Tests zoom transitions and webcam switches, which can be dragged only outside path mode.
// pressPath takes the opposite mode, so at most one of the two can hit.
bool LaneGestures::pressHandle(QPointF p, const LaneSet& set, const LaneFrame& f)
{
    auto& editor = state_.editor();
    if (set.pathMode)
        return false;
    Pending pending;
    pending.start = p;
    const double zoomTop = set.laneTop(zoomLane) + TransitionMark::offset;
    if (p.y() >= zoomTop && p.y() <= zoomTop + TransitionMark::height)
        for (const auto& mark : transitionMarks(editor, f))
            if (p.x() >= mark.left && p.x() <= mark.left + mark.width) {
                pending.action = Action::transition;
                pending.handle = mark.id;
                // The whole mark is kept, not only its id, because beginTransition measures the
                // drag from the mark as it was when pressed.
                pending.transition = mark;
                pending_ = pending;
                return true;
            }
    const double camTop = set.laneTop(webcamLane);
    // The lane's top counts only while the webcam lane is shown; without this test a press
    // elsewhere could catch a handle that is not drawn.
    if (set.showsWebcamLane() && p.y() >= camTop && p.y() <= camTop + TimelineMetrics::laneHeight)
        for (const auto& mark : cameraCutMarks(editor, f))
            if (std::abs(p.x() - mark.x) <= CameraCutMark::width / 2) {
                pending.action = Action::cameraCut;
                pending.handle = mark.id;
                pending_ = pending;
                return true;
            }
    return false;
}

// Tests the click marks and rests of the path lane. A click mark keeps the source time to seek to;
// a rest keeps its id and which part was hit, start, end or body, since that part decides which of
// its times a drag changes.
bool LaneGestures::pressPath(QPointF p, const LaneSet& set, const LaneFrame& f)
{
    if (!set.pathMode)
        return false;
    const auto view = pathLaneView(state_.editor(), f, std::nullopt);
    const auto hit = pathHitAt(view, set.pathLaneTop(), p.x(), p.y());
    if (!hit)
        return false;
    Pending pending;
    pending.start = p;
    if (hit->kind == PathHit::Kind::click) {
        pending.action = Action::clickMark;
        pending.clickAt = view.clicks[hit->index].source;
    } else {
        pending.action = Action::rest;
        pending.handle = view.rests[hit->index].id;
        pending.part = hit->part;
    }
    pending_ = pending;
    return true;
}

// Opens a drag of a rest. The steps change only state_.restDrag, which is drawn as a preview; the
// edit itself is written once, by finishRest.
void LaneGestures::beginRest(Drag& drag)
{
    auto& editor = state_.editor();
    drag_ = drag;
    // Selecting moves the playhead just after the rest's arrival, where the preview shows it.
    editor.selectKeyframe(drag.pending.handle);
    // Cancelling drops the previewed shift at once, so the rest is drawn back in its place while
    // the pointer is still down. With restDrag empty, finishRest has nothing to write either.
    editor.beginDrag([this] {
        if (drag_)
            drag_->cancelled = true;
        state_.restDrag.reset();
        state_.viewDidChange();
    });
}

// Writes the dragged rest into the edit. finish passes a copy of the pending press because drag_
// has been cleared by then.
void LaneGestures::finishRest(const Pending& pending)
{
    auto& editor = state_.editor();
    // The shift is copied before it is cleared, as it is still needed to work out the new times.
    const auto drag = state_.restDrag;
    state_.restDrag.reset();
    // endDrag returns true for a cancelled drag. Nothing is written then, nor when no step ever
    // set a shift.
    if (!editor.endDrag() && drag) {
        const double pps = area_.frame().pps;
        for (const auto& rest : editor.keyframePlayback().keyframes)
            if (rest.id == pending.handle) {
                // The same function that limits a rest's shift elsewhere turns the pixel distance
                // into times. Only the times belonging to the dragged part are passed on, so
                // dragging the start leaves the departure alone.
                const auto s = shifted(editor, pps, rest, drag);
                // One change to the edit, so one undo step.
                if (pending.part == RestPart::start)
                    editor.setKeyframeTiming(rest.id, s.arrive, std::nullopt);
                else if (pending.part == RestPart::end)
                    editor.setKeyframeTiming(rest.id, std::nullopt, s.depart);
                else
                    editor.setKeyframeTiming(rest.id, s.arrive, s.depart);
                break;
            }
    }
    state_.viewDidChange();
}

// Opens a drag of a zoom transition or a webcam switch. When the zoom or section is no longer in
// the editor it returns with drag_ still empty, so callers must check drag_ before stepping.
void LaneGestures::beginHandle(Drag& drag)
{
    auto& editor = state_.editor();
    const auto& pending = drag.pending;
    if (pending.action == Action::transition) {
        auto it = std::find_if(editor.zooms().begin(), editor.zooms().end(),
                               [&](const ZoomSegment& z) { return z.id == pending.handle; });
        if (it == editor.zooms().end())
            return;
        const LaneFrame f = area_.frame();
        drag.transition = beginTransition(pending.transition, it->ease, f.timeAt(pending.start.x()));
        state_.handles.dragTransition = pending.handle;
    } else {
        const auto& sections = editor.cameraSections();
        auto it = std::find_if(sections.begin(), sections.end(), [&](const CameraSection& s) { return s.id == pending.handle; });
        if (it == sections.end())
            return;
        // The section's start before the drag, in source seconds. Each step measures from it, so
        // repeated steps add up no rounding error.
        drag.origin = it->start;
        drag.hardCut = it->cut;
        state_.handles.dragCameraCut = pending.handle;
    }
    drag_ = drag;
    // Esc: the editor puts back what the drag changed; the rest of the drag is ignored.
    editor.beginDrag([this] {
        if (drag_)
            drag_->cancelled = true;
    });
    // Paired with the call passing false in finish; every path that sets this flag must end there.
    editor.setDraggingBlock(true);
}

// Applies the total pixel distance to the dragged handle. Unlike a rest, the edit changes on each
// step, and it is the editor that restores it when the drag is cancelled.
void LaneGestures::stepHandle(double dx)
{
    auto& editor = state_.editor();
    const double pps = area_.frame().pps;
    const auto& pending = drag_->pending;
    if (pending.action == Action::transition) {
        auto it = std::find_if(editor.zooms().begin(), editor.zooms().end(),
                               [&](const ZoomSegment& z) { return z.id == pending.handle; });
        if (it == editor.zooms().end())
            return;
        const double length = transitionLength(drag_->transition, dx, pps, editor.maxTransition(*it));
        editor.updateZoom(pending.handle, [length](ZoomSegment& z) { z.ease = length; });
        // The zoom is read again after the change, and the preview shows the middle of its
        // transition: one running from 3.0 to 3.5 output seconds is shown at 3.25.
        for (const auto& zoom : editor.zooms())
            if (zoom.id == pending.handle)
                if (const auto span = editor.transitionOutput(zoom))
                    editor.preview((span->first + span->second) / 2);
        return;
    }
    // The distance is added in output time, because that is what the lanes show, and then
    // converted back. At 100 pixels per second, a switch shown at 8 s and dragged 50 pixels goes
    // to the source time shown at 8.5 s.
    const double u = displayTime(editor, drag_->origin) + dx / pps;
    editor.moveCameraCut(pending.handle, sourceTime(editor, u));
    // Just after the switch: at once for a hard cut, past the animation otherwise.
    editor.preview(u + (drag_->hardCut ? 0.02 : 0.45));
}

// Returns true while a press or pointer drag owns the movement, even if nothing has moved yet.
// False leaves the pointer free for hovering.
bool LaneGestures::move(QPointF p)
{
    // The pointer passing over the lanes leaves a run of key steps alone.
    if ((!pending_ && !drag_) || (drag_ && drag_->keys))
        return false;
    if (!drag_) {
        // Cut and split marks cannot be dragged. The press stays pending, so the release still
        // selects the mark however far the pointer went.
        if (pending_->action == Action::cutMark || pending_->action == Action::splitMark)
            return true;
        if (pending_->action == Action::clickMark)
            return true;
        if (pending_->action == Action::rest) {
            // A movement under 2 pixels still counts as a click, so a slightly unsteady hand does
            // not shift the rest.
            if (std::abs(p.x() - pending_->start.x()) < 2)
                return true;
            Drag drag;
            drag.pending = *pending_;
            pending_.reset();
            beginRest(drag);
            step(p.x() - drag_->pending.start.x());
            return true;
        }
        if (pending_->action == Action::transition || pending_->action == Action::cameraCut) {
            if (std::abs(p.x() - pending_->start.x()) < 1)
                return true;
            Drag drag;
            drag.pending = *pending_;
            pending_.reset();
            beginHandle(drag);
            // drag_ stays empty when the zoom or section has gone; the press is used up all the
            // same and its release does nothing.
            if (drag_)
                step(p.x() - drag_->pending.start.x());
            return true;
        }
        if (pending_->action == Action::join) {
            if (std::abs(p.x() - pending_->start.x()) < 1)
                return true;
            Drag drag;
            drag.pending = *pending_;
            pending_.reset();
            beginRoll(drag);
            // beginRoll opens no drag when the editor has no join after that segment.
            if (!drag_)
                return true;
            step(p.x() - drag_->pending.start.x());
            return true;
        }
        const bool body = pending_->action == Action::move;
        // A body needs 3 pixels to start moving and an edge or bracket only 1, since a press on a
        // body is more often meant as a click.
        const double least = body ? 3 : 1;
        const bool bracket = pending_->action == Action::bracketIn || pending_->action == Action::bracketOut;
        // A kind that cannot be dragged this way keeps its press pending, so the release selects
        // it. Brackets skip the test because their pending press holds no block.
        if (!bracket && !(body ? movable(pending_->block.kind) : resizable(pending_->block.kind)))
            return true;
        if (std::abs(p.x() - pending_->start.x()) < least)
            return true;
        begin();
        if (!drag_)
            return true;
    }
    step(p.x() - drag_->pending.start.x());
    return true;
}

// Ends a drag or turns the pending press into a click. True means the press was a plain click on
// the lanes, for which the playhead may also move to the point; after a drag it is false. A run of
// key steps is left open.
bool LaneGestures::release(QPointF)
{
    if (drag_ && drag_->keys)
        return false;
    if (drag_) {
        finish();
        return false;
    }
    if (!pending_)
        return false;
    const auto pending = *pending_;
    // Cleared before click runs, so no later move can start a drag from a press that is already
    // over.
    pending_.reset();
    click(pending);
    // A bracket sits on the ruler, not the lanes; a click mark seeks to its click itself.
    return pending.action != Action::bracketIn && pending.action != Action::bracketOut &&
           pending.action != Action::clickMark;
}

void LaneGestures::click(const Pending& pending)
{
    auto& editor = state_.editor();
    // Handles are only dragged, so a click on one selects nothing; release still returns true for
    // it.
    if (pending.action == Action::transition || pending.action == Action::cameraCut)
        return;
    if (pending.action == Action::clickMark) {
        editor.seekToSource(pending.clickAt);
        return;
    }
    if (pending.action == Action::rest) {
        editor.selectKeyframe(pending.handle);
        return;
    }
    if (pending.action == Action::bracketIn || pending.action == Action::bracketOut)
        return;
    // The selection changes at once; the lane stays under the pointer for a second click.
    const bool mark =
        pending.action == Action::cutMark || pending.action == Action::splitMark || pending.action == Action::join;
    state_.holdLane(mark ? clipLane : pending.block.lane);
    if (mark) {
        // A join that cannot roll or select (the last segment's end) does nothing.
        if (pending.markSelection)
            editor.select(*pending.markSelection);
        return;
    }
    selectBlock(pending.block);
}

// Selects what a clicked block stands for. Zooms and webcam sections are first checked against the
// editor's lists, so a block whose item has gone since the press selects nothing.
void LaneGestures::selectBlock(const LaneBlock& b)
{
    auto& editor = state_.editor();
    const auto has = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.id == b.id; });
    };
    switch (b.kind) {
    case Kind::zoom:
        if (has(editor.zooms()))
            editor.select(EditorSelection::zoom(b.id));
        break;
    case Kind::typing:
        editor.select(EditorSelection::typing(b.id));
        break;
    case Kind::hide:
        editor.select(EditorSelection::cursorHide(b.id));
        break;
    case Kind::section:
        if (has(editor.cameraSections()))
            editor.select(EditorSelection::cameraSection(b.id));
        break;
    case Kind::segment:
        // A segment is recognised by its visible bounds, within a small tolerance. The selection
        // then takes the segment's own start and end, which can differ from the visible ones.
        for (const auto& segment : editor.segments()) {
            const auto bounds = editor.visibleBounds(segment);
            if (std::abs(bounds.start - b.sourceStart) <= 1e-6 && std::abs(bounds.end - b.sourceEnd) <= 1e-6) {
                editor.select(EditorSelection::segment(segment.start, segment.end));
                break;
            }
        }
        break;
    // These kinds are selected as marks or rests before selectBlock is reached, so nothing is done
    // here.
    case Kind::cut:
    case Kind::split:
    case Kind::rest:
        break;
    // A suggestion is not selected: clicking it speeds up the typing burst that starts at the same
    // time, which is an edit.
    case Kind::suggestion:
        for (const auto& burst : editor.typingSuggestions())
            if (std::abs(burst.start - b.sourceStart) <= 1e-9) {
                editor.speedUp(burst);
                break;
            }
        break;
    }
}

// Opens a drag of a bracket or block from pending_, which it uses up. Segments go on to beginTrim,
// which may refuse and leave drag_ empty.
void LaneGestures::begin()
{
    auto& editor = state_.editor();
    Drag drag;
    drag.pending = *pending_;
    pending_.reset();
    if (drag.pending.action == Action::bracketIn || drag.pending.action == Action::bracketOut) {
        // With no range set, the drag starts from the whole video. The lower limit of 0.001 keeps
        // that range from being empty when the duration is zero. Brackets open no drag in the
        // editor, so finish calls no endDrag for them.
        drag.rangeStart = editor.pathRange().value_or(PathSpan{0, std::max(editor.timelineDuration(), 0.001)});
        drag_ = drag;
        return;
    }
    // The lists as they are before the drag. Each step passes them on with the total distance, so
    // the result depends on where the pointer is now and not on the way it took.
    drag.zooms = editor.zooms();
    drag.hides = editor.cursorHides();
    if (drag.pending.block.kind == Kind::segment) {
        beginTrim(drag);
        return;
    }
    if (drag.pending.block.kind == Kind::typing) {
        for (const auto& edit : editor.typingEdits())
            if (edit.id == drag.pending.block.id)
                drag.typing = edit;
        drag_ = drag;
        editor.setDraggingTyping(true);
        editor.setDraggingBlock(true);
        // The callback gets its own copy of the edit and a weak pointer to the model, so it can
        // put the edit back without relying on drag_ and does nothing if the model no longer
        // exists.
        const auto origin = drag.typing;
        std::weak_ptr<editor::EditorModel> weak = state_.editorPtr();
        editor.beginDrag([this, weak, origin] {
            if (drag_)
                drag_->cancelled = true;
            if (auto model = weak.lock())
                model->updateTyping(origin.id, [origin](TypingEdit& edit) { edit = origin; });
        });
        return;
    }
    drag_ = drag;
    // Esc puts the lists back (the editor does) and the rest of the drag is ignored.
    editor.beginDrag([this] {
        if (drag_)
            drag_->cancelled = true;
    });
    editor.setDraggingBlock(true);
    const auto& b = drag_->pending.block;
    // Selected at the start of the drag, so the block being dragged is also the selected one.
    if (b.kind == Kind::zoom)
        editor.dragSelect(EditorSelection::zoom(b.id));
    else if (b.kind == Kind::hide)
        editor.dragSelect(EditorSelection::cursorHide(b.id));
}

// Applies a total distance in pixels, for pointer and keys alike. Rests and handles receive pixels
// again, while rolls, trims and typing receive seconds: 50 pixels at 100 pixels per second are
// 0.5.
void LaneGestures::step(double dx)
{
    auto& editor = state_.editor();
    const double pps = area_.frame().pps;
    // After a cancel the pointer may keep moving; these steps are dropped so the restored edit is
    // not changed again.
    if (!drag_ || drag_->cancelled || !(pps > 0))
        return;
    const auto& pending = drag_->pending;
    const double delta = dx / pps;
    if (pending.action == Action::bracketIn || pending.action == Action::bracketOut) {
        const bool leading = pending.action == Action::bracketIn;
        // The live value returned by one step is handed to the next, so a bracket drag does carry
        // state between steps, unlike the block drags.
        const auto s = dragBracket(leading, *drag_->rangeStart, drag_->live, dx, pps, editor.currentOutputTime(),
                                   editor.timelineDuration());
        drag_->live = s.live;
        if (leading)
            editor.setPathRange(s.time, std::nullopt);
        else
            editor.setPathRange(std::nullopt, s.time);
        state_.viewDidChange();
        return;
    }
    if (pending.action == Action::rest) {
        // The last value tells a pointer drag (true) from key steps (false).
        state_.restDrag = RestDrag{pending.handle, pending.part, dx, !drag_->keys};
        state_.viewDidChange();
        return;
    }
    if (pending.action == Action::join)
        return stepRoll(delta);
    if (pending.action == Action::transition || pending.action == Action::cameraCut)
        return stepHandle(dx);
    if (pending.block.kind == Kind::segment)
        return stepTrim(delta);
    if (pending.block.kind == Kind::typing)
        return stepTyping(delta);
    const auto& b = pending.block;
    const auto edge = pending.action == Action::leading ? editor::EditorModel::Edge::leading
                                                        : editor::EditorModel::Edge::trailing;
    if (b.kind == Kind::zoom) {
        // Alt is read on every step, so it can be pressed or let go in the middle of a drag. Key
        // steps ignore it.
        const bool seam = !drag_->keys && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        // Key steps go a frame at a time; only the pointer snaps to the blocks around.
        const double snap = drag_->keys ? 0 : kSnap / pps;
        // The snap distance is fixed on screen, so it covers more time when zoomed out: 10 points
        // are 0.1 s at 100 pixels per second but 0.5 s at 20.
        if (pending.action == Action::move)
            editor.moveZoom(b.id, drag_->zooms, delta, snap);
        else
            editor.resizeZoom(b.id, edge, drag_->zooms, delta, snap, seam);
        // The zoom is read back because snapping and limits may have put it somewhere other than
        // asked.
        for (const auto& zoom : editor.zooms())
            if (zoom.id == b.id) {
                const double o1 = displayTime(editor, zoom.start);
                const double o2 = displayTime(editor, zoom.end);
                // Dragging the end previews where the zoom is about to go out: for one shown from
                // 4 to 10 with an ease of 0.5, that is 9.5. The half-length limit stops a short
                // zoom from being previewed before its middle. Other drags show it fully zoomed
                // in.
                editor.preview(pending.action == Action::trailing ? o2 - std::min((o2 - o1) * 0.5, zoom.ease)
                                                                  : editor.fullyZoomedOutput(zoom));
            }
    } else if (b.kind == Kind::hide) {
        if (pending.action == Action::move)
            editor.moveCursorHide(b.id, drag_->hides, delta);
        else
            editor.resizeCursorHide(b.id, edge, drag_->hides, delta);
        // The preview follows the moved start, or the edge being dragged.
        for (const auto& hide : editor.cursorHides())
            if (hide.id == b.id)
                editor.preview(displayTime(editor, pending.action == Action::trailing ? hide.end : hide.start));
    }
}

// Opens a trim of a segment's edge and works out how far it can be pulled outward. A segment that
// no longer matches the pressed block leaves drag_ empty.
void LaneGestures::beginTrim(Drag& drag)
{
    auto& editor = state_.editor();
    const auto& b = drag.pending.block;
    bool found = false;
    for (const auto& segment : editor.segments()) {
        const auto bounds = editor.visibleBounds(segment);
        if (std::abs(bounds.start - b.sourceStart) <= 1e-6 && std::abs(bounds.end - b.sourceEnd) <= 1e-6) {
            drag.segment = segment;
            drag.visibleStart = bounds.start;
            drag.visibleEnd = bounds.end;
            found = true;
        }
    }
    if (!found)
        return;
    // The length in output seconds, from which stepTrim takes the inward limit.
    drag.visibleOut = displayTime(editor, drag.visibleEnd) - displayTime(editor, drag.visibleStart);
    drag.held = editor.holdIndex(drag.segment).has_value();
    // Zero means the edge can only go inward; it stays so unless removed material touches this
    // edge.
    drag.extend = 0;
    if (drag.pending.action == Action::trailing) {
        // A held segment's end has no outward limit here, since its extra length does not come
        // from removed material.
        if (drag.held)
            drag.extend = std::numeric_limits<double>::infinity();
        // With the visible end at 12, a removed stretch from 12 to 15 and a recording of 14
        // seconds, the end can go out by 2.
        for (const auto& r : removed(editor))
            if (!drag.held && std::abs(r.first - drag.visibleEnd) <= 1e-6)
                drag.extend = std::min(r.second, editor.duration()) - drag.visibleEnd;
    } else {
        // The same towards the start: a segment starting at 5 after a removed stretch from 3 to 5
        // can go out by 2, and not below time zero.
        for (const auto& r : removed(editor))
            if (std::abs(r.second - drag.visibleStart) <= 1e-6)
                drag.extend = drag.visibleStart - std::max(r.first, 0.0);
    }
    drag_ = drag;
    // Its edge's bar shows bright while it is dragged.
    std::size_t index = 0;
    // Counts the segment blocks to the left of the pressed one; that number is how the state names
    // the edge being trimmed.
    for (const auto& block : laneBlocks(editor, state_.laneSet(), area_.frame(), area_.width()))
        if (block.kind == Kind::segment && block.left < b.left - 1e-6)
            ++index;
    state_.handles.dragTrim = TimelineState::TrimEdge{index, drag.pending.action == Action::leading};
    editor.setDraggingBlock(true);
    std::weak_ptr<editor::EditorModel> weak = state_.editorPtr();
    // Cancelling drops the previewed trim right away instead of waiting for the release. The weak
    // pointer makes this do nothing once the model is gone.
    editor.beginDrag([this, weak] {
        if (drag_)
            drag_->cancelled = true;
        if (auto model = weak.lock())
            model->finishTrim(false);
    });
}

// Opens a roll, which moves the join between two segments. It refuses when the editor has no join
// after the given segment, so callers must check drag_.
void LaneGestures::beginRoll(Drag& drag)
{
    auto& editor = state_.editor();
    if (!editor.join(drag.pending.joinBefore))
        return;
    drag_ = drag;
    editor.setDraggingBlock(true);
    state_.handles.dragJoin = drag.pending.mark;
    std::weak_ptr<editor::EditorModel> weak = state_.editorPtr();
    editor.beginDrag([this, weak] {
        if (drag_)
            drag_->cancelled = true;
        if (auto model = weak.lock()) {
            model->finishTrim(false);
            model->setRollPreview(std::nullopt);
        }
    });
}

// Shows the join moved by a total of delta seconds. Only previews are set here; the edit is made
// or dropped by finishTrim when the drag ends.
void LaneGestures::stepRoll(double delta)
{
    auto& editor = state_.editor();
    const auto& before = drag_->pending.joinBefore;
    const auto j = editor.join(before);
    if (!j)
        return;
    // The join's own limits hold the roll, so a pointer far past them leaves it at the nearest
    // one.
    delta = std::clamp(delta, j->lowest, j->highest);
    editor.previewTrim(editor.rolled(before, delta));
    editor.setRollPreview(editor::EditorModel::RollPreview{before.start, delta});
    // Just before the join, so the preview shows the end of the earlier segment: a join at 10
    // rolled by 0.5 is shown at 10.48. The time map, when there is one, turns this into output
    // time.
    double at = j->end + delta - 0.02;
    if (editor.timeMap())
        at = editor.timeMap()->output(at);
    editor.preview(at);
}

// Shows a segment with one edge moved by d seconds, positive to the right. For a length of 3 and
// an outward room of 2, the start can move from -2 to 2.9 and the end from -2.9 to 2.
void LaneGestures::stepTrim(double d)
{
    auto& editor = state_.editor();
    const bool leading = drag_->pending.action == Action::leading;
    // An inward trim keeps a tenth of a second; outward it stops at the removed material's end.
    if (leading)
        d = std::min(std::max(-drag_->extend, d), drag_->visibleOut - 0.1);
    else
        d = std::max(std::min(drag_->extend, d), -(drag_->visibleOut - 0.1));
    editor.previewTrim(editor.trimmed(drag_->segment, leading, d));
    // The start is shown at its new place and the end just before it. A held segment pulled longer
    // keeps showing the moment before its old end.
    double at = leading ? drag_->visibleStart + d
                        : (!drag_->held || d < 0 ? drag_->visibleEnd + d - 0.02 : drag_->visibleEnd - 0.02);
    if (editor.timeMap())
        at = editor.timeMap()->output(at);
    editor.preview(at);
}

// Moves one edge of a typing edit. dx is in seconds here, not pixels, and is added in output time
// to the edge as it was when the drag began.
void LaneGestures::stepTyping(double dx)
{
    auto& editor = state_.editor();
    const auto origin = drag_->typing;
    const bool leading = drag_->pending.action == Action::leading;
    editor.dragSelect(EditorSelection::typing(origin.id));
    editor.updateTyping(origin.id, [&](TypingEdit& edit) {
        // The start stays at least 0.3 s of source time before the end, so an edit from 5 to 8
        // cannot start later than 7.7.
        if (leading)
            edit.start = std::min(origin.end - 0.3, sourceTime(editor, displayTime(editor, origin.start) + dx));
        else
            edit.end = sourceTime(editor, displayTime(editor, origin.end) + dx);
    });
    // Read back from the editor so the preview follows the edge as it was stored.
    for (const auto& edit : editor.typingEdits())
        if (edit.id == origin.id) {
            const double at = leading ? edit.start : edit.end;
            editor.preview(editor.timeMap() ? editor.timeMap()->output(at) : at);
        }
}

// Closes the current drag, by pointer or keys. drag_ must be set. All that is needed from it is
// read before it is cleared, and each kind then undoes exactly the flags and previews its begin
// function set.
void LaneGestures::finish()
{
    auto& editor = state_.editor();
    const bool bracket = drag_->pending.action == Action::bracketIn || drag_->pending.action == Action::bracketOut;
    const Kind kind = drag_->pending.block.kind;
    if (drag_->pending.action == Action::rest) {
        const auto pending = drag_->pending;
        drag_.reset();
        finishRest(pending);
        return;
    }
    const bool roll = drag_->pending.action == Action::join;
    const bool handle = drag_->pending.action == Action::transition || drag_->pending.action == Action::cameraCut;
    // A split rolled by the keys keeps its selection at its new place, so the next run finds it.
    std::optional<double> rolledSplit;
    // A split at 12 rolled three frames at 30 per second is expected at 12.1. Its selection is
    // tied to its time, so without this the old time would no longer match any split.
    if (roll && drag_->keys && drag_->pending.markSelection &&
        drag_->pending.markSelection->kind == EditorSelection::Kind::split)
        rolledSplit = drag_->pending.markSelection->time() + drag_->keySeconds;
    drag_.reset();
    // Transitions and webcam switches were already changed step by step, so closing the editor's
    // drag is enough, whether it was cancelled or not.
    if (handle) {
        editor.endDrag();
        editor.setDraggingBlock(false);
        editor.endPreview();
        state_.handles.dragTransition.reset();
        state_.handles.dragCameraCut.reset();
        state_.viewDidChange();
        return;
    }
    if (roll) {
        // endDrag must come first: its result says whether the drag was cancelled, and so whether
        // the previewed roll is kept or dropped.
        const bool cancelled = editor.endDrag();
        editor.finishTrim(!cancelled);
        editor.setRollPreview(std::nullopt);
        // Searched for only after finishTrim, when the split is at its new place. The selection
        // takes the editor's own value, not the computed one, which may differ by rounding.
        if (rolledSplit && !cancelled)
            for (double split : editor.splits())
                if (std::abs(split - *rolledSplit) <= 1e-6)
                    editor.setSelection(EditorSelection::split(split));
        editor.setDraggingBlock(false);
        editor.endPreview();
        state_.handles.dragJoin.reset();
        state_.viewDidChange();
        return;
    }
    if (bracket) {
        state_.viewDidChange();
        return;
    }
    if (kind == Kind::segment) {
        const bool cancelled = editor.endDrag();
        editor.finishTrim(!cancelled);
        editor.setDraggingBlock(false);
        editor.endPreview();
        state_.handles.dragTrim.reset();
        state_.viewDidChange();
        return;
    }
    if (kind == Kind::typing) {
        editor.endDrag();
        // Overlapping typing edits are merged only now, so that during the drag the edit keeps its
        // id and can be put back on a cancel.
        if (editor.isDraggingTyping()) {
            editor.setDraggingTyping(false);
            editor.mergeOverlappingTyping();
            editor.scheduleRebuild(80);
        }
        editor.setDraggingBlock(false);
        editor.endPreview();
        return;
    }
    editor.endDrag();
    editor.setDraggingBlock(false);
    editor.endPreview();
}

// Moves the selected handle by a number of frames, negative for earlier. True means the key was
// used, even if nothing could move; false leaves it to others. Steps in a row share one drag until
// endKeySteps closes it.
bool LaneGestures::keyStep(int frames, RestPart part)
{
    // A pointer drag in progress keeps the handle; the keys wait for it.
    if (drag_ && !drag_->keys)
        return true;
    // After Esc, or on another part of a rest or block, the next step starts a run of its own.
    if (drag_ && (drag_->cancelled || drag_->pending.part != part))
        endKeySteps();
    if (!drag_ && !beginKeySteps(part))
        return false;
    // beginKeySteps can accept the key and still open no drag, when the item behind the handle has
    // gone.
    if (drag_)
        applyKeySteps(frames);
    return true;
}

// Leaves a pointer drag alone, so it can be called at any time, also when nothing is open.
void LaneGestures::endKeySteps()
{
    if (drag_ && drag_->keys)
        finish();
}

// Opens a drag from the selection in place of a press, filling in the same fields the press
// functions would. False means the selection has nothing the keys can move in the present mode.
bool LaneGestures::beginKeySteps(RestPart part)
{
    auto& editor = state_.editor();
    const auto& selection = editor.selection();
    const LaneSet set = state_.laneSet();
    const LaneFrame f = area_.frame();
    if (!selection || !(f.pps > 0))
        return false;
    Drag drag;
    drag.keys = true;
    auto& pending = drag.pending;
    using SelKind = EditorSelection::Kind;
    // A rest, a zoom block and a pointer hide have a start and an end of their own to move.
    if (selection->kind != SelKind::keyframe && selection->kind != SelKind::zoom &&
        selection->kind != SelKind::cursorHide && part != RestPart::body)
        return false;
    // A zoom block's or pointer hide's edge, or the hide whole (a zoom moves whole when it has no
    // transition handle), as a drag of the block would.
    const auto blockSteps = [&](Kind kind) {
        if (set.pathMode)
            return false;
        for (const auto& block : laneBlocks(editor, set, f, area_.width()))
            if (block.kind == kind && block.id == selection->id) {
                pending.block = block;
                pending.part = part;
                pending.action = part == RestPart::start ? Action::leading : part == RestPart::end ? Action::trailing : Action::move;
                // begin takes its input from pending_ and builds a Drag of its own, so the local
                // one is not used on this path and the keys flag has to be set afterwards.
                pending_ = pending;
                begin();
                if (drag_)
                    drag_->keys = true;
                return drag_.has_value();
            }
        return false;
    };
    if (selection->kind == SelKind::cursorHide)
        return blockSteps(Kind::hide);
    if (selection->kind == SelKind::zoom && part != RestPart::body)
        return blockSteps(Kind::zoom);
    switch (selection->kind) {
    case SelKind::cut:
    case SelKind::split: {
        if (set.pathMode)
            return false;
        const auto marks = clipMarks(editor, f);
        // The join is the one whose selection equals the current one. That selection is kept so
        // finish can follow a split to its new time.
        for (std::size_t i = 0; i < marks.joins.size(); ++i)
            if (joinSelection(editor, marks.joins[i].segment) == *selection) {
                pending.action = Action::join;
                pending.mark = i;
                pending.joinBefore = marks.joins[i].segment;
                pending.markSelection = *selection;
                beginRoll(drag);
                return true;
            }
        return false;
    }
    case SelKind::zoom:
        if (set.pathMode)
            return false;
        for (const auto& mark : transitionMarks(editor, f))
            if (mark.id == selection->id) {
                pending.action = Action::transition;
                pending.handle = mark.id;
                pending.transition = mark;
                beginHandle(drag);
                // Right steps lengthen it.
                if (drag_)
                    drag_->transition.side = 1;
                return true;
            }
        // A zoom without a transition handle is moved whole instead.
        return blockSteps(Kind::zoom);
    case SelKind::cameraSection:
        if (set.pathMode || !set.showsWebcamLane())
            return false;
        for (const auto& mark : cameraCutMarks(editor, f))
            if (mark.id == selection->id) {
                pending.action = Action::cameraCut;
                pending.handle = mark.id;
                beginHandle(drag);
                return true;
            }
        return false;
    case SelKind::keyframe:
        // Rests can be moved only in path mode, the reverse of the other kinds.
        if (!set.pathMode)
            return false;
        pending.action = Action::rest;
        pending.handle = selection->id;
        pending.part = part;
        beginRest(drag);
        return true;
    default:
        return false;
    }
}

// Adds the frames to the run's total and applies that total. Afterwards the total is set to what
// was really reached; without this, steps past a limit would pile up and as many steps back would
// seem to do nothing.
void LaneGestures::applyKeySteps(int frames)
{
    auto& editor = state_.editor();
    const double pps = area_.frame().pps;
    if (drag_->cancelled || !(pps > 0))
        return;
    // At 30 frames a second one step is about 0.033 s. The lower limit of 1 avoids a division by
    // zero.
    const double frame = 1.0 / std::max(frameGrid(editor), 1);
    auto& seconds = drag_->keySeconds;
    seconds += frames * frame;
    const auto& pending = drag_->pending;
    // Each step starts from where the last one ended, so a step back from a limit moves at once.
    switch (pending.action) {
    case Action::join:
        // With a limit of 0.5 the total stays at 0.5 however often the key is pressed, and one
        // step back at 30 frames gives about 0.467.
        if (const auto j = editor.join(pending.joinBefore))
            seconds = std::clamp(seconds, j->lowest, j->highest);
        step(seconds * pps);
        return;
    case Action::transition: {
        auto it = std::find_if(editor.zooms().begin(), editor.zooms().end(),
                               [&](const ZoomSegment& z) { return z.id == pending.handle; });
        if (it == editor.zooms().end())
            return;
        // The length when the run began, so ease plus seconds is the length asked for now. From a
        // cut of length 0, one step at 30 frames asks for 0.033, which is below the least
        // transition and is raised to just over 0.04.
        const double ease = drag_->transition.ease;
        // Lengthening a cut gives the shortest transition there is; shorter ones are cuts.
        if (frames > 0 && ease + seconds < kLeastTransition)
            seconds = kLeastTransition - ease;
        // The drag moves each end by half the change; a step changes the length by a frame.
        const double length = transitionLength(drag_->transition, seconds * pps / 2, pps, editor.maxTransition(*it));
        // Takes the limited length back into the total before stepping, so the next step starts
        // from the length in use.
        seconds = length - ease;
        step(seconds * pps / 2);
        return;
    }
    case Action::cameraCut:
        step(seconds * pps);
        // Reads where the switch ended up, since the editor may have stopped it short of the time
        // asked for.
        for (const auto& section : editor.cameraSections())
            if (section.id == pending.handle)
                seconds = displayTime(editor, section.start) - displayTime(editor, drag_->origin);
        return;
    case Action::rest:
        step(seconds * pps);
        for (const auto& rest : editor.keyframePlayback().keyframes)
            if (rest.id == pending.handle) {
                // The edit is unchanged during the run, so the reached times come from the same
                // shift the preview uses. An end is measured by its departure, a start or whole
                // rest by its arrival.
                const auto s = shifted(editor, pps, rest, state_.restDrag);
                const bool end = pending.part == RestPart::end;
                seconds = displayTime(editor, end ? s.depart : s.arrive) - displayTime(editor, end ? rest.depart : rest.arrive);
            }
        return;
    case Action::move:
    case Action::leading:
    case Action::trailing: {
        step(seconds * pps);
        // Past a limit the block stays; the next step back moves it at once.
        const auto& b = pending.block;
        const bool trailing = pending.action == Action::trailing;
        const auto moved = [&](double start, double end, double wasStart, double wasEnd) {
            const double actual = trailing ? displayTime(editor, end) - displayTime(editor, wasEnd)
                                           : displayTime(editor, start) - displayTime(editor, wasStart);
            // Differences this small are rounding; keeping the total then holds it on whole
            // frames.
            if (std::abs(actual - seconds) > 1e-9)
                seconds = actual;
        };
        if (b.kind == Kind::zoom) {
            // Compares the block as it was when the run began with the same block now, matched by
            // id.
            for (const auto& was : drag_->zooms)
                for (const auto& zoom : editor.zooms())
                    if (was.id == b.id && zoom.id == b.id)
                        moved(zoom.start, zoom.end, was.start, was.end);
        } else if (b.kind == Kind::hide) {
            for (const auto& was : drag_->hides)
                for (const auto& hide : editor.cursorHides())
                    if (was.id == b.id && hide.id == b.id)
                        moved(hide.start, hide.end, was.start, was.end);
        }
        return;
    }
    default:
        return;
    }
}

// Adds, splits or resets what lies under a double-click. True means it was used, which includes
// hitting an existing rest or click mark, where nothing is changed. False leaves it to the caller.
bool LaneGestures::doubleClick(QPointF p)
{
    auto& editor = state_.editor();
    const LaneSet set = state_.laneSet();
    const LaneFrame f = area_.frame();
    if (set.inDrawer(p.y()) || !(f.pps > 0))
        return false;
    // Drops any press still waiting, so the coming release is not taken as another click.
    pending_.reset();
    if (p.y() < M::rulerHeight) {
        if (!set.pathMode || !pressRuler(p))
            return false;
        // Either bracket: the whole video again.
        pending_.reset();
        editor.setPathRange(0.0, std::max(editor.timelineDuration(), 0.001));
        return true;
    }
    if (set.pathMode) {
        const double top = set.pathLaneTop();
        // Only the path lane itself, within the timeline's content, takes a new point.
        if (p.y() < top || p.y() > top + LaneSet::pathLaneHeight() || !f.onContent(p.x()))
            return false;
        if (pathHitAt(pathLaneView(editor, f, std::nullopt), top, p.x(), p.y()))
            return true;
        // The model refuses where a point already rests, and says so.
        editor.addKeyframe(sourceTime(editor, f.timeAt(p.x())), std::nullopt, std::nullopt, 0.4);
        return true;
    }
    const double zoomTop = set.laneTop(zoomLane) + TransitionMark::offset;
    if (p.y() >= zoomTop && p.y() <= zoomTop + TransitionMark::height)
        for (const auto& mark : transitionMarks(editor, f))
            if (p.x() >= mark.left && p.x() <= mark.left + mark.width) {
                // Back to a new zoom's transition length.
                editor.updateZoom(mark.id, [](ZoomSegment& z) { z.ease = 0.5; });
                return true;
            }
    const auto blocks = laneBlocks(editor, set, f, area_.width());
    const double t = f.timeAt(p.x());
    if (const auto hit = blockAt(blocks, set, p.x(), p.y())) {
        if (hit->kind == Kind::zoom) {
            // splitZoom is given only a time, so the zoom under the pointer is selected before the
            // call.
            editor.setSelectedZoomID(hit->id);
            editor.splitZoom(sourceTime(editor, t));
            return true;
        }
        if (hit->kind == Kind::section) {
            // Selected directly: a double-click does not open or close the drawer as a click does.
            editor.setSelection(EditorSelection::cameraSection(hit->id));
            editor.splitCamera(sourceTime(editor, t));
            return true;
        }
        return false;
    }
    // Reached only where no block was hit, so a new item is added to an empty place in its lane.
    const auto lane = laneAt(set, p.y());
    if (lane == zoomLane) {
        // The zoom starts half a second of output time before the pointer: a double-click at 6 s
        // starts it at the source time shown at 5.5 s. The shift is made before converting, so it
        // is half a second as seen on the timeline.
        editor.addZoom(sourceTime(editor, t - 0.5), 4);
        return true;
    }
    if (lane == cursorLane) {
        editor.addCursorHide(sourceTime(editor, t), 2);
        return true;
    }
    return false;
}

} // namespace qc::editorui
