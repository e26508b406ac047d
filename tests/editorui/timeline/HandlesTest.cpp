/*
 * Checks the handles on the timeline's lanes: the transition handle where two zooms meet, the
 * marks between webcam sections, and the bars on block edges. Apart from the pure length
 * arithmetic, the tests set up the model through TimelineFixture, call settle(), and only then
 * read geometry from frame(), transitionMarks(), cameraCutMarks() or laneBlocks(). Drags and key
 * presses go to the widgets, and their effect is read back from the model, from accessible items
 * or from pixels of a grabbed picture. A cancelled gesture must leave currentDocument() equal to
 * the copy taken before it, and a finished one must be a single undo step away from that copy.
 */
#include "TimelineFixture.h"

#include "editorui/model/DisplayTime.h"
#include "editorui/model/LaneBlocks.h"
#include "editorui/model/LaneHandles.h"
#include "fixtures/FixturePackage.h"
#include "model/pointer/CursorTrack.h"

namespace qc::editorui::test {
namespace {

using editor::test::block;

// A 20 s recording with a small webcam movie, made once.
RecordingProject cameraRecording()
{
    // Both are static so that the package on disk outlives the test that first asks for it. The
    // directory is declared first because statics are destroyed in reverse order, so it goes after
    // the project that points into it.
    static qc::test::TempDir dir;
    static RecordingProject project = [] {
        fixtures::FixtureSpec spec;
        spec.name = "Camera";
        spec.duration = 20;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 5;
        spec.systemSound = false;
        spec.pointerRate = 10;
        spec.webcam = std::pair(160, 90);
        auto made = fixtures::makeFixturePackage(dir.path(), spec);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda has to
        // return a project. The error text is read only when making the package failed.
        EXPECT_TRUE(made) << (made ? std::string() : made.error());
        // The webcam started with the screen.
        const auto cursor = made->url(RecordingProject::DataFile::cursor);
        auto track = CursorTrack::read(cursor);
        EXPECT_TRUE(track);
        track->cameraOffset = 0;
        EXPECT_TRUE(track->write(cursor));
        return *made;
    }();
    return project;
}

// Zooms in so that a second is about `pps` points wide.
void zoomTo(TimelineFixture& f, double pps)
{
    auto& state = f.timeline->state();
    // Scales the current zoom by the ratio of wanted to present density, so it works from any
    // starting zoom: at 25 points a second, asking for 100 multiplies the zoom by 4. The result is
    // approximate, so tests that need the exact density read frame().pps again.
    state.zoomTo(state.view.zoom * pps / f.frame().pps, 0);
    state.viewDidChange();
    f.settle();
}

TEST(ZoomTransitions, LengthFollowsTheDrag)
{
    struct Case {
        const char* name;
        TransitionDrag drag;
        double dx;
        double limit;
        double expected;
    };
    // A drag holds the length at the press and the side of the join; dx is in points, at 100
    // points a second. The length grows by twice the movement, signed by the side: 0.5 + 2 * 10 /
    // 100 = 0.7, and -10 on the left side gives the same. Moving -24 leaves 0.02, which becomes 0.
    // Moving 200 gives 4.5, held to 2 or to the limit of 1.2.
    const std::vector<Case> cases = {
        {"right of the join, outward", {0.5, 1}, 10, 4, 0.7},
        {"left of the join, moved left", {0.5, -1}, -10, 4, 0.7},
        {"inward below 0.04 s becomes a cut", {0.5, 1}, -24, 4, 0},
        {"never over 2 s", {0.5, 1}, 200, 4, 2},
        {"never over the shorter zoom", {0.5, 1}, 200, 1.2, 1.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(transitionLength(c.drag, c.dx, 100, c.limit), c.expected, 1e-9);
    }
    TransitionMark mark;
    mark.seam = 10;
    mark.from = 9.75;
    mark.to = 10.25;
    // The side comes from where the press lies relative to the seam at 10: 10.1 is right of it,
    // 9.9 left.
    EXPECT_EQ(beginTransition(mark, 0.5, 10.1).side, 1);
    EXPECT_EQ(beginTransition(mark, 0.5, 9.9).side, -1);
    // The drag starts from the span the mark shows, 10.25 - 9.75 = 0.5, and not from the 0.8
    // passed in, so the length does not jump when the drag begins.
    EXPECT_NEAR(beginTransition(mark, 0.8, 9.9).ease, 0.5, 1e-9);
}

TEST(ZoomTransitions, HandlesSitOnTouchingBlocks)
{
    TimelineFixture f;
    // At about 100 points a second a transition of 0.5 s is some 50 points wide, well above the 14
    // point minimum, so the width and label below reflect the real length.
    zoomTo(f, 100);
    f.model().setZooms({block(10, 14, "a"), block(16, 20, "b")});
    f.settle();
    EXPECT_TRUE(transitionMarks(f.model(), f.frame()).empty()) << "a gap has no handle";

    auto later = block(14, 18, "b");
    later.ease = 0.5;
    f.model().setZooms({block(10, 14, "a"), later});
    f.settle();
    const auto marks = transitionMarks(f.model(), f.frame());
    ASSERT_EQ(marks.size(), 1u);
    // The mark carries the id of the later block, whose ease it shows, yet it is centred on the
    // seam at 14 s and so reaches equally into both blocks.
    EXPECT_EQ(marks[0].id, Uuid::fromName("b"));
    const double pps = f.frame().pps;
    EXPECT_NEAR(marks[0].left + marks[0].width / 2, f.frame().viewX(14), 1e-6);
    EXPECT_NEAR(marks[0].width, std::max(14.0, 0.5 * pps), 1e-6);
    EXPECT_EQ(marks[0].label, "0.50s");
    // The blocks square off where they touch.
    const auto blocks = laneBlocks(f.model(), f.timeline->state().laneSet(), f.frame(), f.lanes().width());
    // Only the touching sides are joined: the start of "a" and the end of "b" have no neighbour
    // and keep their flags clear.
    for (const auto& b : blocks) {
        if (b.id == Uuid::fromName("a"))
            EXPECT_TRUE(b.joinedAfter && !b.joinedBefore);
        if (b.id == Uuid::fromName("b"))
            EXPECT_TRUE(b.joinedBefore && !b.joinedAfter);
    }
    // A gap that a cut takes out of the output joins them too.
    f.model().setZooms({block(10, 14, "a"), block(16, 20, "b")});
    // With 14 to 16 cut out, the end of "a" and the start of "b" fall on the same output time, so
    // one mark appears although the blocks are 2 s apart in the recording.
    f.model().setCuts({editor::test::cutEdit(14, 16)});
    f.settle();
    EXPECT_EQ(transitionMarks(f.model(), f.frame()).size(), 1u);
    // Back to the touching blocks with no cut, so that the check at the lowest zoom measures the
    // same 0.5 s transition as before.
    f.model().setCuts({});
    f.model().setZooms({block(10, 14, "a"), later});
    f.settle();

    // At the lowest zoom the handle keeps its 14 pt and no label.
    f.timeline->state().zoomTo(1, 0);
    f.settle();
    const auto narrow = transitionMarks(f.model(), f.frame());
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_DOUBLE_EQ(narrow[0].width, 14);
    EXPECT_TRUE(narrow[0].label.empty());
}

TEST(ZoomTransitions, DraggingIsOneUndoStepEscRestoresAndDoubleClickResets)
{
    TimelineFixture f;
    zoomTo(f, 100);
    auto a = block(10, 14, "a");
    auto b = block(14, 18, "b");
    b.ease = 0.5;
    f.model().setZooms({a, b});
    f.settle();
    // The baseline for both drags below. The second one can reuse it, and the same grab point,
    // only because Esc has put the first one back.
    const auto before = f.model().currentDocument();
    auto* lanes = &f.lanes();
    const double pps = f.frame().pps;
    const auto mark = transitionMarks(f.model(), f.frame()).at(0);
    const double top = f.timeline->state().laneSet().laneTop(zoomLane) + TransitionMark::offset + 6;
    // Grabbed right of the join: moving right lengthens it by twice the movement.
    const QPoint grab(int(std::round(mark.left + mark.width - 4)), int(top));
    press(lanes, grab);
    moveTo(lanes, grab + QPoint(5, 0));
    moveTo(lanes, grab + QPoint(10, 0));
    EXPECT_TRUE(f.model().isDraggingBlock());
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    // The button is still down after Esc, so further moves and the release still arrive. They must
    // neither resume the drag nor commit it.
    moveTo(lanes, grab + QPoint(30, 0));
    release(lanes, grab + QPoint(30, 0));
    f.settle();
    EXPECT_EQ(f.model().currentDocument(), before);

    press(lanes, grab);
    moveTo(lanes, grab + QPoint(5, 0));
    moveTo(lanes, grab + QPoint(10, 0));
    release(lanes, grab + QPoint(10, 0));
    f.settle();
    // Finds the block by id in the model's present list. A length is never negative, so -1 makes
    // the comparisons fail if the block has gone.
    const auto ease = [&] {
        for (const auto& z : f.model().zooms())
            if (z.id == b.id)
                return z.ease;
        return -1.0;
    };
    // Only the total distance from the press counts, not the sum of the moves: at 100 points a
    // second, 0.5 + 2 * 10 / 100 = 0.7.
    const double expected = (mark.to - mark.from) + 2 * (grab.x() + 10 - grab.x()) / pps;
    EXPECT_NEAR(ease(), expected, 1e-6);
    EXPECT_FALSE(f.model().isDraggingBlock());
    EXPECT_EQ(f.editor->undoStepsTo(before), 1);

    // Read again because the drag has changed the handle's left edge and width.
    const auto now = transitionMarks(f.model(), f.frame()).at(0);
    doubleClick(lanes, QPoint(int(std::round(now.left + now.width / 2)), int(top)));
    f.settle();
    EXPECT_NEAR(ease(), 0.5, 1e-9);
    EXPECT_EQ(f.model().zooms().size(), 2u) << "the double-click does not split the block below";
}

TEST(WebcamCuts, HandlesOnlyInsideTheFootageAndDraggingMovesTheBoundary)
{
    TimelineFixture f(1100, 380, cameraRecording());
    ASSERT_TRUE(f.model().hasCamera());
    zoomTo(f, 60);
    CameraSection first;
    first.id = Uuid::fromName("first");
    CameraSection second;
    second.id = Uuid::fromName("second");
    second.start = 8;
    second.mode = CameraSection::Mode::fullscreen;
    second.cut = true;
    CameraSection third;
    third.id = Uuid::fromName("third");
    third.start = 14;
    third.mode = CameraSection::Mode::hidden;
    f.model().setCameraSections({first, second, third});
    f.settle();
    const auto marks = cameraCutMarks(f.model(), f.frame());
    // Three sections give two marks, since the first section has no boundary before it. Each mark
    // takes its kind from the section that starts there: the second has its cut flag set, the
    // third does not.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0].x, f.frame().viewX(8), 1e-6);
    EXPECT_TRUE(marks[0].hard);
    EXPECT_FALSE(marks[1].hard);

    // The hard cut's full-height white line, and the animated switch's shorter, dimmer one.
    const QImage image = f.grab();
    keepScreenshot(image, QStringLiteral("timeline-webcam-cuts"));
    const QPoint origin = f.lanes().mapTo(f.timeline.get(), QPoint(0, 0));
    const double camTop = f.timeline->state().laneSet().laneTop(webcamLane);
    // Takes lane coordinates and shifts them by the lanes' origin, because the grabbed picture
    // covers the whole timeline. The sample 2 points down tells the full-height line from the
    // shorter one; the sample 20 points down lies on both.
    auto pixel = [&](double x, double y) { return image.pixelColor(origin + QPoint(int(std::round(x)), int(std::round(y)))); };
    EXPECT_GT(pixel(marks[0].x, camTop + 2).lightness(), 220);
    EXPECT_LT(pixel(marks[1].x, camTop + 2).lightness(), 200) << "the animated switch stops 5 pt short";
    EXPECT_GT(pixel(marks[1].x, camTop + 20).lightness(), 150);

    const auto before = f.model().currentDocument();
    auto* lanes = &f.lanes();
    const double pps = f.frame().pps;
    const QPoint grab(int(std::round(marks[0].x)), int(camTop + 20));
    press(lanes, grab);
    moveTo(lanes, grab + QPoint(int(2 * pps), 0));
    // The mouse moves by whole points, so the expected time uses the same truncated distance and
    // not a flat 2 s. The section is already moved in the model while the button is down.
    EXPECT_NEAR(f.model().cameraSections()[1].start, 8 + int(2 * pps) / pps, 1e-6);
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    // Esc restores the boundary at once, without waiting for the release.
    EXPECT_NEAR(f.model().cameraSections()[1].start, 8, 1e-9);
    moveTo(lanes, grab + QPoint(int(3 * pps), 0));
    release(lanes, grab + QPoint(int(3 * pps), 0));
    f.settle();
    EXPECT_EQ(f.model().currentDocument(), before);

    // Past the next boundary it stops 0.1 s short; the whole drag is one undo step.
    press(lanes, grab);
    moveTo(lanes, grab + QPoint(int(2 * pps), 0));
    // Nine seconds to the right would put the boundary at about 17, past the third section's start
    // at 14, so it is held at 13.9.
    moveTo(lanes, grab + QPoint(int(9 * pps), 0));
    release(lanes, grab + QPoint(int(9 * pps), 0));
    f.settle();
    EXPECT_NEAR(f.model().cameraSections()[1].start, 13.9, 1e-6);
    EXPECT_EQ(f.editor->undoStepsTo(before), 1);

    // Each boundary is an accessible item saying what kind of switch it is.
    int switches = 0;
    for (const auto& item : f.lanes().accessibleItems())
        if (item.name == QStringLiteral("Webcam switch"))
            ++switches;
    EXPECT_EQ(switches, 2);
    // The help is looked up at 13.9, where the drag left the boundary, so it also shows that the
    // item moved along with it.
    EXPECT_EQ(f.lanes().helpAt(QPointF(f.frame().viewX(13.9), camTop + 20)),
              QStringLiteral("Hard cut: the webcam switches here with no animation"));
}

TEST(WebcamCuts, CtrlArrowsMoveTheSelectedSectionsBoundaryAFrameAStep)
{
    TimelineFixture f(1100, 380, cameraRecording());
    ASSERT_TRUE(f.model().hasCamera());
    // One step in seconds, taken from the model's own frame grid so that the expected positions
    // hold whatever its rate is.
    const double frame = 1.0 / frameGrid(f.model());
    CameraSection first;
    first.id = Uuid::fromName("first");
    CameraSection second;
    second.id = Uuid::fromName("second");
    second.start = 8;
    second.mode = CameraSection::Mode::fullscreen;
    CameraSection third;
    third.id = Uuid::fromName("third");
    // Just 1 s after the second section, so that a run of presses can reach the limit: 60 of them
    // cover the 0.9 s of room if a step is at least 0.015 s.
    third.start = 9;
    auto* timeline = f.timeline.get();
    // The sign of n gives the direction and its size the number of presses, all made with Ctrl
    // held.
    auto steps = [&](int n) {
        for (int i = 0; i < std::abs(n); ++i)
            key(timeline, n < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
    };
    // Letting go of Ctrl ends the run. Until then the presses belong to one gesture, which is why
    // several of them make a single undo step and why Esc can still take them all back.
    auto letGo = [&] {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(timeline, &up);
        f.settle();
    };
    // Puts back the sections and the selection, as the arrows act on the selected section, and
    // returns the document from which this run's undo steps are counted.
    auto reset = [&] {
        f.model().setCameraSections({first, second, third});
        f.model().setSelection(editor::EditorSelection::cameraSection(second.id));
        f.settle();
        return f.model().currentDocument();
    };
    struct Case {
        const char* name;
        std::vector<int> run;
        double start;
    };
    // A boundary keeps 0.1 s from its neighbours, as when dragged.
    const std::vector<Case> cases = {
        {"right", {3}, 8 + 3 * frame},
        {"left then back", {-5, 2}, 8 - 3 * frame},
        {"against the next boundary", {60}, 8.9},
        {"back from the limit at once", {60, -1}, 8.9 - frame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = reset();
        for (int n : c.run)
            steps(n);
        // Read before Ctrl is released, so this is the position announced while the run is still
        // going on.
        QString value;
        for (const auto& item : f.lanes().accessibleItems())
            if (item.handle && item.selected)
                value = item.value;
        const QString prefix = QStringLiteral("Animated switch at ");
        ASSERT_TRUE(value.startsWith(prefix)) << value.toStdString();
        // The prefix is dropped first because it contains an "s" itself; what stands before the
        // next "s" is the number. The tolerance of 0.006 allows for a figure rounded to
        // hundredths, which can be off by 0.005.
        EXPECT_NEAR(value.mid(prefix.size()).section(QLatin1Char('s'), 0, 0).toDouble(), c.start, 0.006) << value.toStdString();
        letGo();
        EXPECT_NEAR(f.model().cameraSections()[1].start, c.start, 1e-6);
        EXPECT_EQ(f.editor->undoStepsTo(before), 1);
        EXPECT_FALSE(f.model().isDraggingBlock());
    }

    const auto before = reset();
    steps(4);
    // Esc comes while Ctrl is still down, and the key release after it must not commit the run.
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    letGo();
    EXPECT_EQ(f.model().currentDocument(), before);
    // The first section's start is the footage's start, not a boundary: nothing to move.
    f.model().setSelection(editor::EditorSelection::cameraSection(first.id));
    f.settle();
    steps(1);
    letGo();
    EXPECT_EQ(f.model().currentDocument(), before);
}

TEST(WebcamCuts, ASectionWithNothingLeftToShowHasNoBlock)
{
    TimelineFixture f(1100, 380, cameraRecording());
    CameraSection first;
    first.id = Uuid::fromName("first");
    CameraSection removed;
    removed.id = Uuid::fromName("removed");
    removed.start = 5;
    CameraSection last;
    last.id = Uuid::fromName("last");
    last.start = 10;
    f.model().setCameraSections({first, removed, last});
    // The cut covers the whole of the middle section, 5 to 10, but only the last second of the
    // first one and the opening second of the last one. Those two still have output to show and
    // keep their blocks, in order.
    f.model().setCuts({editor::test::cutEdit(4, 11)});
    f.settle();
    std::vector<Uuid> shown;
    for (const auto& b : laneBlocks(f.model(), f.timeline->state().laneSet(), f.frame(), f.lanes().width()))
        if (b.kind == LaneBlock::Kind::section)
            shown.push_back(b.id);
    EXPECT_EQ(shown, (std::vector<Uuid>{first.id, last.id}));
}


// The bars a drag takes hold of: both edges of a selected zoom or hide block, none on blocks
// not selected; a clip segment's trim bar on the edge under the pointer.
TEST(Handles, EdgeBarsShowOnSelectedBlocksAndTrimBarsUnderThePointer)
{
    TimelineFixture f;
    CursorHide hide;
    hide.id = Uuid::fromName("h");
    hide.start = 32;
    hide.end = 52;
    // Long blocks, so their labels lie far from their edges.
    f.model().setZooms({block(10, 28, "a")});
    f.model().setCursorHides({hide});
    f.settle();
    auto& lanes = f.lanes();
    // Brightness at a lane-area point of a fresh picture of the lanes.
    auto brightness = [&](QPointF p) {
        // A new picture on each call, so that a change of selection or hover shows up. Points are
        // multiplied by the device pixel ratio because the image is addressed in device pixels.
        const QImage image = lanes.grab().toImage();
        const qreal scale = image.devicePixelRatio();
        return qGray(image.pixel(int(p.x() * scale), int(p.y() * scale)));
    };
    struct Case {
        const char* name;
        EditorSelection selection;
        double start;
        double end;
        int lane;
    };
    for (const Case& c : {Case{"zoom", EditorSelection::zoom(Uuid::fromName("a")), 10, 28, zoomLane},
                          Case{"hide", EditorSelection::cursorHide(hide.id), 32, 52, cursorLane}}) {
        SCOPED_TRACE(c.name);
        // The lane's top before anything is selected; the three sample points below are based on
        // it.
        const double top = f.timeline->state().laneSet().laneTop(c.lane);
        // Inside the bar on each edge, and on the block's body just inside it.
        const QPointF lead(f.frame().viewX(c.start) + 5.5, top + 20);
        const QPointF trail(f.frame().viewX(c.end) - 5.5, top + 20);
        // The body of the same block is the reference, so the comparison does not depend on the
        // colour of the lane or block.
        const QPointF body(f.frame().viewX(c.start) + 14, top + 20);
        f.model().setSelection(std::nullopt);
        f.settle();
        EXPECT_LT(std::abs(brightness(lead) - brightness(body)), 12) << "a bar on a block not selected";
        f.model().setSelection(c.selection);
        f.settle();
        // The lanes may move when a block is selected. The sample points are shifted by as much as
        // this lane moved, or they could land on a different one.
        const double laneShift = f.timeline->state().laneSet().laneTop(c.lane) - top;
        const QPointF down(0, laneShift);
        EXPECT_GT(brightness(lead + down), brightness(body + down) + 25) << "no leading bar";
        EXPECT_GT(brightness(trail + down), brightness(body + down) + 25) << "no trailing bar";
    }

    // With nothing selected, a bar on the clip can only come from the pointer.
    f.model().setSelection(std::nullopt);
    f.settle();
    const double clipTop = f.timeline->state().laneSet().laneTop(clipLane);
    const double end = f.frame().viewX(f.model().timelineDuration());
    const QPointF bar(end - 5, clipTop + 20);
    const QPointF body(end - 30, clipTop + 20);
    EXPECT_LT(std::abs(brightness(bar) - brightness(body)), 12);
    // A move with no button held is a hover, so the bar must show without a trim being started.
    // The pointer is 4 points inside the end of the clip, within reach of its edge.
    mouse(&lanes, QEvent::MouseMove, QPoint(int(end - 4), int(clipTop + 20)), Qt::NoButton);
    f.settle();
    EXPECT_GT(brightness(bar), brightness(body) + 60) << "no trim bar under the pointer";
}

} // namespace
} // namespace qc::editorui::test
