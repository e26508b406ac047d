#pragma once

#include "editorui/model/LaneBlocks.h"
#include "editorui/model/LaneHandles.h"
#include "editorui/model/PathLaneView.h"
#include "editorui/model/PathRange.h"
#include "editor/model/EditorModel.h"
#include "model/pointer/CursorHide.h"
#include "model/typing/TypingEdit.h"
#include "model/zoom/ZoomSegment.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace qc::editorui {

class LaneArea;
class TimelineState;

// The pointer gestures on the lanes' blocks: select on click, move and resize zoom and
// pointer-hide blocks, add a block by double-clicking an empty lane, split a zoom by
// double-clicking it, speed up a suggestion, and drag the path range's brackets. Every drag
// follows the editor's drag protocol: the list is copied when the drag passes its minimum
// distance, every step is worked out from that copy with the whole translation, the editor
// holds its undo step until the end, and Esc puts the copy back.
class LaneGestures {
public:
    LaneGestures(TimelineState& state, LaneArea& area);
    ~LaneGestures();

    // Each returns true when it took the event.
    bool pressRuler(QPointF point);
    bool press(QPointF point, Qt::KeyboardModifiers modifiers);
    bool move(QPointF point);
    // True when the release ended a click on the lanes, which also moves the playhead.
    bool release(QPointF point);
    bool doubleClick(QPointF point);

    bool dragging() const { return drag_.has_value(); }

    // Key steps on the handle of the selected item, `frames` frames at a time: the join at a
    // selected cut or split marker rolls, a selected zoom's transition from the block before it
    // gets longer or shorter (a zoom without one moves whole), the boundary where a selected
    // webcam section begins moves, and a selected rest of the pointer path, zoom block or pointer
    // hide moves whole (`RestPart::body`) or by its start or end. A run of steps is one
    // drag through the same operations as the pointer's: one undo step, Esc puts it back. False
    // when the selection has no such handle.
    bool keyStep(int frames, RestPart part);
    // Ends a run of key steps (the modifier was let go, the focus left, another key came).
    void endKeySteps();
    bool keyStepping() const { return drag_ && drag_->keys; }
    // Whether the key steps move a zoom block or pointer hide (whole or by an edge) rather than a
    // handle of its own.
    bool keySteppingBlock() const
    {
        return keyStepping() && (drag_->pending.action == Action::move || drag_->pending.action == Action::leading ||
                                 drag_->pending.action == Action::trailing);
    }

    // The edge of a block that a press at lane-area x would drag: true for the leading edge,
    // false for the trailing one; none over its body or on a block without edges.
    static std::optional<bool> edgeAt(const LaneBlock& block, double x);

private:
    enum class Action { move, leading, trailing, bracketIn, bracketOut, cutMark, splitMark, join, transition, cameraCut, rest, clickMark };
    struct Pending {
        LaneBlock block;
        Action action = Action::move;
        QPointF start;
        Qt::KeyboardModifiers modifiers;
        // A clip-lane mark: which one, and the segment before a join.
        std::size_t mark = 0;
        std::optional<editor::EditorSelection> markSelection;
        editor::EditorModel::Segment joinBefore;
        // A zoom transition or webcam boundary: the zoom or section it belongs to.
        Uuid handle;
        TransitionMark transition;
        // A rest of the pointer path: which part; a click mark: its recording time.
        RestPart part = RestPart::body;
        double clickAt = 0;
    };
    struct Drag {
        Pending pending;
        std::vector<ZoomSegment> zooms;
        std::vector<CursorHide> hides;
        std::optional<PathSpan> rangeStart;
        std::optional<PathSpan> live;
        // A clip trim: the segment, its visible bounds, their output length and how far the
        // edge may go outward (over removed material next to it).
        editor::EditorModel::Segment segment;
        double visibleStart = 0;
        double visibleEnd = 0;
        double visibleOut = 0;
        double extend = 0;
        bool held = false;
        // A transition drag's start, or a webcam boundary's place as the drag began.
        TransitionDrag transition;
        double origin = 0;
        bool hardCut = false;
        // A typing retime: the section as the drag began.
        TypingEdit typing;
        bool cancelled = false;
        // Driven by key steps: their whole translation so far, in output seconds.
        bool keys = false;
        double keySeconds = 0;
    };
    void beginTrim(Drag& drag);
    void beginRoll(Drag& drag);
    void stepRoll(double delta);
    bool pressClipMark(QPointF point, const LaneSet& set, const LaneFrame& frame);
    bool pressHandle(QPointF point, const LaneSet& set, const LaneFrame& frame);
    bool pressPath(QPointF point, const LaneSet& set, const LaneFrame& frame);
    void beginRest(Drag& drag);
    void finishRest(const Pending& pending);
    void beginHandle(Drag& drag);
    void stepHandle(double dx);
    void stepTrim(double delta);
    void stepTyping(double delta);
    bool beginKeySteps(RestPart part);
    void applyKeySteps(int frames);

    void begin();
    void step(double dx);
    void finish();
    void click(const Pending& pending);
    void selectBlock(const LaneBlock& block);

    TimelineState& state_;
    LaneArea& area_;
    std::optional<Pending> pending_;
    std::optional<Drag> drag_;
};

} // namespace qc::editorui
