#include "TimelineFixture.h"

namespace qc::editorui::test {
namespace {

using editor::EditorSelection;
using editor::test::block;

TEST(LaneGestures, DraggingAZoomBlockIsOneUndoStep)
{
    TimelineFixture f;
    f.model().setZooms({block(20, 24, "a")});
    f.settle();
    const auto before = f.model().currentDocument();
    auto* lanes = &f.lanes();
    const double pps = f.frame().pps;
    const QPoint grab = f.at(22, zoomLane);
    press(lanes, grab);
    // Below the 3 pt minimum nothing moves.
    moveTo(lanes, grab + QPoint(2, 0));
    EXPECT_DOUBLE_EQ(f.model().zooms()[0].start, 20);
    for (int dx = 10; dx <= 100; dx += 10)
        moveTo(lanes, grab + QPoint(dx, 0));
    EXPECT_TRUE(f.model().isDraggingBlock());
    release(lanes, grab + QPoint(100, 0));
    f.settle();
    EXPECT_FALSE(f.model().isDraggingBlock());
    EXPECT_NEAR(f.model().zooms()[0].start, 20 + 100 / pps, 10 / pps + 1e-6);
    EXPECT_NEAR(f.model().zooms()[0].end - f.model().zooms()[0].start, 4, 1e-6);
    EXPECT_EQ(f.editor->undoStepsTo(before), 1);
    // The block dragged is the one selected.
    ASSERT_TRUE(f.model().selection());
    EXPECT_EQ(f.model().selection()->kind, EditorSelection::Kind::zoom);
}

TEST(LaneGestures, EscapeDuringADragPutsTheBlockBack)
{
    TimelineFixture f;
    f.model().setZooms({block(20, 24, "a")});
    f.settle();
    auto* lanes = &f.lanes();
    const QPoint grab = f.at(22, zoomLane);
    press(lanes, grab);
    moveTo(lanes, grab + QPoint(60, 0));
    EXPECT_GT(f.model().zooms()[0].start, 20);
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    moveTo(lanes, grab + QPoint(120, 0)); // ignored after Esc
    release(lanes, grab + QPoint(120, 0));
    f.settle();
    EXPECT_DOUBLE_EQ(f.model().zooms()[0].start, 20);
    EXPECT_FALSE(f.model().isDraggingBlock());
}

TEST(LaneGestures, ResizingAnEdgeAndClickingSelects)
{
    TimelineFixture f;
    f.model().setZooms({block(20, 24, "a")});
    f.model().setCursorHides({});
    f.settle();
    auto* lanes = &f.lanes();
    const double pps = f.frame().pps;
    const QPoint edge(int(f.frame().viewX(24)) - 3, f.at(0, zoomLane).y());
    press(lanes, edge);
    moveTo(lanes, edge + QPoint(40, 0));
    release(lanes, edge + QPoint(40, 0));
    f.settle();
    EXPECT_DOUBLE_EQ(f.model().zooms()[0].start, 20);
    EXPECT_NEAR(f.model().zooms()[0].end, 24 + 40 / pps, 10 / pps + 1e-6);

    f.model().setSelection(std::nullopt);
    click(lanes, f.at(21.5, zoomLane));
    ASSERT_TRUE(f.model().selection());
    EXPECT_EQ(*f.model().selection(), EditorSelection::zoom(f.model().zooms()[0].id));
}

TEST(LaneGestures, DoubleClickAddsAZoomAndAHide)
{
    TimelineFixture f;
    f.model().setZooms({});
    f.model().setCursorHides({});
    f.model().setTypingEdits({});
    f.settle();
    auto* lanes = &f.lanes();
    // Output and recording time are the same here (no cuts or speed-ups).
    const QPoint zoomAt = f.at(40, zoomLane);
    const double t = f.frame().timeAt(zoomAt.x());
    doubleClick(lanes, zoomAt);
    f.settle();
    ASSERT_EQ(f.model().zooms().size(), 1u);
    EXPECT_NEAR(f.model().zooms()[0].start, t - 0.5, 1e-6);
    EXPECT_NEAR(f.model().zooms()[0].end, t + 3.5, 1e-6);

    const QPoint hideAt = f.at(50, cursorLane);
    const double h = f.frame().timeAt(hideAt.x());
    doubleClick(lanes, hideAt);
    f.settle();
    ASSERT_EQ(f.model().cursorHides().size(), 1u);
    EXPECT_NEAR(f.model().cursorHides()[0].start, h, 1e-6);
    EXPECT_NEAR(f.model().cursorHides()[0].end, h + 2, 1e-6);
}

TEST(LaneGestures, HoverShowsTheGhostZoomAndLeavingEndsIt)
{
    TimelineFixture f;
    f.model().setZooms({});
    f.settle();
    auto* lanes = &f.lanes();
    mouse(lanes, QEvent::MouseMove, f.at(40, zoomLane), Qt::NoButton);
    ASSERT_TRUE(f.model().ghostZoom());
    EXPECT_TRUE(f.timeline->state().hoverX.has_value());
    keepScreenshot(f.grab(), QStringLiteral("timeline-ghost-zoom"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(lanes, &leave);
    EXPECT_FALSE(f.model().ghostZoom());
    EXPECT_FALSE(f.model().hoverOutputTime());
}

TEST(LaneGestures, ClickingASuggestionSpeedsItUp)
{
    TimelineFixture f;
    f.model().setTypingEdits({});
    f.settle();
    const auto suggestions = f.model().typingSuggestions();
    ASSERT_FALSE(suggestions.empty());
    const double mid = (suggestions[0].start + suggestions[0].end) / 2;
    click(&f.lanes(), f.at(mid, typingLane));
    f.settle();
    ASSERT_EQ(f.model().typingEdits().size(), 1u);
    EXPECT_LE(f.model().typingEdits()[0].start, suggestions[0].start + 1e-6);
}

} // namespace
} // namespace qc::editorui::test
