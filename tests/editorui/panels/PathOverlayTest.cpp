/*
 * Sends mouse and wheel events to the path overlay and the zoom focus picker and checks what they
 * change in the editor model. View positions become fractions of the recorded picture, so 80 of
 * 320 pixels is 0.25. Undo steps depend on the hand-run clock: edits made with no advance between
 * them merge into one step, and advancing 500 ms closes it. The overlay tests start from the same
 * scene of two resting points, while the picker test builds its own editor and waits for a still
 * to load.
 */
#include "PanelFixture.h"

#include "editorui/model/PathView.h"
#include "fixtures/FramePattern.h"

#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace qc::editorui {
namespace {

using namespace std::chrono_literals;

// The pointer stays at (x, y), as fractions of the picture, from `arrive` to `depart`; the time
// between two such rests is a move.
CursorKeyframe restAt(double arrive, double depart, double x, double y)
{
    CursorKeyframe k(arrive, depart, x, y);
    return k;
}

// An overlay of 320 x 180 over a 160 x 90 recording: the picture fills it at twice its size.
struct OverlayScene {
    // Declared before the overlay so that it is destroyed after it: the widget goes before the
    // fixture runs its clock and drops the model.
    test::PanelEditor editor{test::PanelEditor::small(), false};
    std::unique_ptr<PathOverlay> overlay;

    OverlayScene()
    {
        auto& m = *editor.model;
        // The one move runs from 0.4 s to 1.0 s, between view points (80, 45) and (240, 135).
        m.setCursorKeyframes(std::vector{restAt(0.2, 0.4, 0.25, 0.25), restAt(1.0, 1.2, 0.75, 0.75)});
        m.setKeyframeMode(true);
        // Closes the setup as an undo step of its own, so an undo in a test cannot take these
        // points away.
        editor.clock->advance(500ms);
        overlay = std::make_unique<PathOverlay>(editor.model);
        overlay->resize(320, 180);
        overlay->show();
    }
};

// The steps share one scene and build on each other: the point dragged to (0.75, 0.25) is the one
// later dropped outside, and the undo returns it there before a third point is added.
TEST(PathOverlayTest, PointsAreSelectedDraggedAddedAndDeleted)
{
    OverlayScene scene;
    auto& m = *scene.editor.model;
    auto& overlay = *scene.overlay;
    EXPECT_EQ(overlay.screenRect(), QRectF(0, 0, 320, 180));
    const QPointF first = overlay.toView(0.25, 0.25);
    EXPECT_EQ(first, QPointF(80, 45));
    EXPECT_EQ(overlay.hitAt(first).kind, PathOverlay::Hit::Kind::point);
    // The middle of the picture lies halfway between the two points and touches neither.
    EXPECT_EQ(overlay.hitAt({160, 90}).kind, PathOverlay::Hit::Kind::none);

    // A click selects; a drag moves the point where it is dropped, as one undo step.
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, first.toPoint());
    ASSERT_TRUE(m.selectedKeyframe());
    EXPECT_EQ(m.selectedKeyframe()->id, m.cursorKeyframes()->at(0).id);
    const Uuid id = m.cursorKeyframes()->at(0).id;
    QTest::mousePress(&overlay, Qt::LeftButton, {}, first.toPoint());
    QTest::mouseMove(&overlay, QPoint(150, 45));
    QTest::mouseMove(&overlay, QPoint(240, 45));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(240, 45));
    // The drag changes where the point is, not which one it is: it keeps its id and its place in
    // the list, and becomes pinned.
    EXPECT_EQ(m.cursorKeyframes()->at(0).id, id);
    // The release at (240, 45) decides: 240 / 320 = 0.75 and 45 / 180 = 0.25.
    EXPECT_NEAR(m.cursorKeyframes()->at(0).x, 0.75, 1e-9);
    EXPECT_NEAR(m.cursorKeyframes()->at(0).y, 0.25, 1e-9);
    EXPECT_TRUE(m.cursorKeyframes()->at(0).pinned);

    // Dropped outside the recorded area, it lands on the area's edge.
    scene.editor.clock->advance(500ms);
    const QPoint moved = overlay.toView(0.75, 0.25).toPoint();
    QTest::mousePress(&overlay, Qt::LeftButton, {}, moved);
    QTest::mouseMove(&overlay, QPoint(300, 20));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(400, -30));
    // 400 / 320 would be 1.25 and -30 / 180 is negative, so each is held to the range 0 to 1.
    EXPECT_EQ(m.cursorKeyframes()->at(0).x, 1);
    EXPECT_EQ(m.cursorKeyframes()->at(0).y, 0);
    // Closes the second drag, so the undo returns to where the first one ended, 0.75, and not to
    // the starting 0.25.
    scene.editor.clock->advance(500ms);
    m.undo();
    EXPECT_NEAR(m.cursorKeyframes()->at(0).x, 0.75, 1e-9);

    // A double click on the picture adds a point at the playhead, where it was clicked.
    m.seekToSource(0.6);
    QTest::mouseDClick(&overlay, Qt::LeftButton, {}, QPoint(160, 135));
    ASSERT_EQ(m.cursorKeyframes()->size(), 3u);
    // Looked up by arrival time, since the new point falls between the other two in time and is
    // not simply the last one added.
    const auto added = std::find_if(m.cursorKeyframes()->begin(), m.cursorKeyframes()->end(),
                                    [](const CursorKeyframe& k) { return std::abs(k.arrive - 0.6) < 0.02; });
    ASSERT_NE(added, m.cursorKeyframes()->end());
    EXPECT_NEAR(added->x, 0.5, 1e-9);
    EXPECT_NEAR(added->y, 0.75, 1e-9);

    // Deleting the selected point leaves one move, split where the pointer is at 0.6 s.
    const auto layersBefore = overlay.pathLayers();
    // The playhead stands on the new point, so 0.4 to 0.6 s is one whole move and 0.6 to 1.0 s
    // another. After the deletion the counts are the same, but they are two pieces of a single
    // move.
    EXPECT_EQ(layersBefore.passed.size(), 1u) << "the move into the new point is behind the playhead";
    EXPECT_EQ(layersBefore.ahead.size(), 1u);
    m.selectKeyframe(added->id);
    m.deleteSelection();
    EXPECT_EQ(m.cursorKeyframes()->size(), 2u);
    m.seekToSource(0.6);
    const auto layers = overlay.pathLayers();
    EXPECT_EQ(layers.passed.size(), 1u);
    EXPECT_EQ(layers.ahead.size(), 1u);
}

TEST(PathOverlayTest, ThePathIsSplitAtThePlayhead)
{
    OverlayScene scene;
    auto& m = *scene.editor.model;
    auto& overlay = *scene.overlay;
    struct Case {
        double at;
        std::size_t passed, ahead;
    };
    // Before the first rest the move is all ahead, at 0.7 s it is cut in two, and after the last
    // rest it is all passed.
    for (const Case& c : {Case{0.1, 0, 1}, Case{0.7, 1, 1}, Case{1.5, 1, 0}}) {
        m.seekToSource(c.at);
        const auto layers = overlay.pathLayers();
        EXPECT_EQ(layers.passed.size(), c.passed) << c.at;
        EXPECT_EQ(layers.ahead.size(), c.ahead) << c.at;
        // Both pieces must contain the pointer's own position, or a gap would show in the path at
        // the playhead.
        if (c.passed && c.ahead) {
            const auto [x, y] = m.keyframePosition(c.at);
            EXPECT_EQ(layers.passed[0].back(), overlay.toView(x, y));
            EXPECT_EQ(layers.ahead[0].front(), overlay.toView(x, y));
            EXPECT_EQ(layers.passed[0].front(), overlay.toView(0.25, 0.25));
            EXPECT_EQ(layers.ahead[0].back(), overlay.toView(0.75, 0.75));
        }
    }
}

TEST(PathOverlayTest, TheZoomPillAndTheWheelMagnifyAndPan)
{
    OverlayScene scene;
    auto& m = *scene.editor.model;
    auto& overlay = *scene.overlay;
    EXPECT_FALSE(overlay.zoomOutButton()->isEnabled());
    EXPECT_EQ(overlay.fitButton()->accessibleName(), "Fit the whole picture");
    overlay.zoomInButton()->click();
    EXPECT_NEAR(m.pathViewZoom(), 1.5, 1e-9);
    // The button zooms about the centre, which stays put: 160 - 160 * 1.5 = -80 and 90 - 90 * 1.5
    // = -45.
    EXPECT_EQ(m.pathViewPan(), std::pair(-80.0, -45.0));
    EXPECT_TRUE(overlay.zoomOutButton()->isEnabled());
    EXPECT_EQ(overlay.screenRect(), QRectF(-80, -45, 480, 270));
    overlay.fitButton()->click();
    EXPECT_EQ(m.pathViewZoom(), 1);

    // At zoom 1 a plain wheel goes on to the views around; Ctrl with one notch zooms by e^0.08.
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e(QPointF(160, 90), overlay.mapToGlobal(QPointF(160, 90)), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&overlay, &e);
        // Not accepted means the overlay left the wheel for the views around it.
        return e.isAccepted();
    };
    EXPECT_FALSE(wheel({0, -120}, Qt::NoModifier));
    EXPECT_EQ(m.pathViewZoom(), 1);
    EXPECT_TRUE(wheel({0, 120}, Qt::ControlModifier));
    EXPECT_NEAR(m.pathViewZoom(), std::exp(0.08), 1e-9);
    const auto before = m.pathViewPan();
    EXPECT_TRUE(wheel({0, -120}, Qt::NoModifier)) << "magnified, the wheel pans";
    // One notch pans by 10, but no further than the picture's lower edge. Here the pan starts near
    // -7.5, so -17.5 is held at 180 - 180 * e^0.08, about -15.
    EXPECT_NEAR(m.pathViewPan().second, std::max(before.second - 10, 180 - 180 * std::exp(0.08)), 1e-9);
}

TEST(PathOverlayTest, TheFocusPickerShowsTheFullyZoomedStillAndItsDragIsOneUndoStep)
{
    test::PanelEditor editor(test::PanelEditor::small(), false);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    ZoomSegment block;
    block.id = Uuid::make();
    block.start = 0.5;
    block.end = 1.5;
    m.setZooms({block});
    // Closes the adding of the block as its own step; otherwise the undo at the end would remove
    // the block along with the drag.
    editor.clock->advance(500ms);
    ZoomFocusPicker picker(editor.model, block.id);
    picker.resize(320, 180);
    picker.show();
    EXPECT_EQ(picker.pictureRect(), QRectF(0, 0, 320, 180));
    // The still arrives after the picker is shown, so the event loop has to run until it does.
    ASSERT_TRUE(qc::test::waitUntil([&] { return !picker.still().isNull(); }, 10));
    const auto frame = fixtures::readFrameNumber(picker.still());
    ASSERT_TRUE(frame);
    // The frame number is read out of the picture itself. At 30 frames a second, the 8 allowed are
    // about 0.27 s.
    EXPECT_NEAR(*frame, picker.stillTime() * 30, 8) << "the still is taken where the block is fully zoomed";
    EXPECT_GT(picker.stillTime(), block.start);

    // The press alone starts the drag and stops the block following the cursor, before the mouse
    // has moved.
    QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(240, 18));
    EXPECT_TRUE(m.isDraggingBlock());
    EXPECT_FALSE(m.zooms().at(0).followCursor);
    QTest::mouseMove(&picker, QPoint(400, -20));
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(400, -20));
    EXPECT_FALSE(m.isDraggingBlock());
    EXPECT_EQ(m.zooms().at(0).focusX, 1) << "dragged past the edge";
    EXPECT_EQ(m.zooms().at(0).focusY, 0);
    editor.clock->advance(500ms);
    m.undo();
    // The press changed `followCursor` and the moves changed the focus, yet one undo restores
    // both, as the clock stood still from press to release.
    EXPECT_TRUE(m.zooms().at(0).followCursor) << "the whole drag is one step";
    EXPECT_EQ(m.zooms().at(0).focusX, block.focusX);
}

} // namespace
} // namespace qc::editorui
