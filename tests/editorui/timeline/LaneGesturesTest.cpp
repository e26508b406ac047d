/*
 * Drives the timeline's lanes with mouse events and checks what they do to the model: blocks are
 * moved, resized, trimmed, merged, added or selected, and the playhead and preview follow. The
 * tests fill the model, call settle(), and then turn seconds into widget points with at() or
 * frame().viewX(). A block drag shows in the model's own lists while the button is down, whereas a
 * trim shows through layoutMap() and leaves the document alone until the drop. Esc ends either
 * kind at once, and the release that follows must change nothing.
 */
#include "TimelineFixture.h"

#include "editorui/model/LaneBlocks.h"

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
    // The middle of the block, away from both edges, so the press moves the block and does not
    // resize it.
    const QPoint grab = f.at(22, zoomLane);
    press(lanes, grab);
    // Below the 3 pt minimum nothing moves.
    moveTo(lanes, grab + QPoint(2, 0));
    EXPECT_DOUBLE_EQ(f.model().zooms()[0].start, 20);
    for (int dx = 10; dx <= 100; dx += 10)
        moveTo(lanes, grab + QPoint(dx, 0));
    // The drag flag stays up until the release. The ten moves above belong to one gesture, so they
    // must not add undo steps of their own.
    EXPECT_TRUE(f.model().isDraggingBlock());
    release(lanes, grab + QPoint(100, 0));
    f.settle();
    EXPECT_FALSE(f.model().isDraggingBlock());
    // The start may be off by up to 10 points' worth of time, but the length must still be 4 s: a
    // move shifts both ends together.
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
    // Three points inside the trailing edge, close enough to take hold of the edge and not the
    // body. The call to at() serves only to give the lane's height.
    const QPoint edge(int(f.frame().viewX(24)) - 3, f.at(0, zoomLane).y());
    press(lanes, edge);
    moveTo(lanes, edge + QPoint(40, 0));
    release(lanes, edge + QPoint(40, 0));
    f.settle();
    EXPECT_DOUBLE_EQ(f.model().zooms()[0].start, 20);
    EXPECT_NEAR(f.model().zooms()[0].end, 24 + 40 / pps, 10 / pps + 1e-6);

    // The selection is cleared first, so that the click alone accounts for what is selected
    // afterwards.
    f.model().setSelection(std::nullopt);
    click(lanes, f.at(21.5, zoomLane));
    ASSERT_TRUE(f.model().selection());
    EXPECT_EQ(*f.model().selection(), EditorSelection::zoom(f.model().zooms()[0].id));
}

// A click on any item of the lanes selects it and moves the playhead to the frame under it.
TEST(LaneGestures, EveryClickOnTheLanesSeeks)
{
    TimelineFixture f;
    CursorHide hide;
    hide.id = Uuid::fromName("h");
    hide.start = 40;
    hide.end = 46;
    TypingEdit typing;
    typing.id = Uuid::fromName("t");
    typing.start = 9.5;
    typing.end = 12;
    f.model().setZooms({block(20, 26, "a")});
    f.model().setCursorHides({hide});
    f.model().setTypingEdits({typing});
    f.model().setSplits({50});
    f.settle();
    const int fps = f.model().canvas().frameRate;
    struct Case {
        const char* name;
        double t;
        int lane;
        EditorSelection::Kind kind;
    };
    // Output times, clear of the blocks' edges though the typing plays faster than recorded.
    for (const Case& c : {Case{"zoom", 22.37, zoomLane, EditorSelection::Kind::zoom},
                          Case{"typing", 9.8, typingLane, EditorSelection::Kind::typing},
                          Case{"hide", 42.52, cursorLane, EditorSelection::Kind::cursorHide},
                          Case{"segment", 33.3, clipLane, EditorSelection::Kind::segment}}) {
        SCOPED_TRACE(c.name);
        f.model().setSelection(std::nullopt);
        // The playhead is parked at 2 s before each click, far from all the targets, so a click
        // that failed to seek would be noticed.
        f.model().seekToOutput(2);
        f.settle();
        const QPoint p = f.at(c.t, c.lane);
        click(&f.lanes(), p);
        // The expected time starts from the point clicked and not from c.t, because a point is a
        // whole number of pixels. It is then rounded to a frame: at 30 frames a second, 22.37 s is
        // frame 671.1, so the playhead lands on 671 / 30.
        EXPECT_NEAR(f.model().currentOutputTime(), std::round(f.frame().timeAt(p.x()) * fps) / fps, 1e-9);
        ASSERT_TRUE(f.model().selection());
        EXPECT_EQ(f.model().selection()->kind, c.kind);
    }
}

TEST(LaneGestures, DoubleClickAddsAZoomAndAHide)
{
    TimelineFixture f;
    // Emptied so that the sizes below count only what the double-clicks add.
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
    // The new zoom is 4 s long and starts half a second before the pointer: a double-click at 40 s
    // gives 39.5 to 43.5. The hide below starts at the pointer itself and lasts 2 s.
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
    // No button is held, so this is a plain hover: it offers the ghost zoom without adding a zoom.
    mouse(lanes, QEvent::MouseMove, f.at(40, zoomLane), Qt::NoButton);
    ASSERT_TRUE(f.model().ghostZoom());
    EXPECT_TRUE(f.timeline->state().hoverX.has_value());
    keepScreenshot(f.grab(), QStringLiteral("timeline-ghost-zoom"));
    // The leave event is sent by hand, as no real pointer goes out of the widget. Both the ghost
    // and the hover time must end with it.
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
    // Held by value, so the suggestion can still be compared after the click has changed the
    // model.
    const auto suggestions = f.model().typingSuggestions();
    ASSERT_FALSE(suggestions.empty());
    const double mid = (suggestions[0].start + suggestions[0].end) / 2;
    click(&f.lanes(), f.at(mid, typingLane));
    f.settle();
    ASSERT_EQ(f.model().typingEdits().size(), 1u);
    // The edit may begin a little before the suggestion but not after it, or part of the suggested
    // typing would be left out.
    EXPECT_LE(f.model().typingEdits()[0].start, suggestions[0].start + 1e-6);
}

} // namespace
} // namespace qc::editorui::test

namespace qc::editorui::test {
namespace {

TEST(LaneGestures, TrimShowsLiveAndEscRestores)
{
    TimelineFixture f;
    f.model().setSplits({30});
    f.settle();
    const auto before = f.model().currentDocument();
    auto* lanes = &f.lanes();
    // The first segment's trailing edge (beside the join handle on the seam), dragged inward by 5 s.
    const QPoint edge(int(f.frame().viewX(30)) - 7, f.at(0, clipLane).y());
    const double pps = f.frame().pps;
    press(lanes, edge);
    // Five seconds inward from the split at 30 moves the segment's end to about 25. The distance
    // is cut to whole points, which is why the length of the cut is checked to 0.1 s further down.
    moveTo(lanes, edge - QPoint(int(5 * pps), 0));
    EXPECT_TRUE(f.model().layoutMap()) << "the trim is shown live";
    EXPECT_EQ(f.model().currentDocument(), before) << "the document waits for the drop";
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    release(lanes, edge - QPoint(int(5 * pps), 0));
    f.settle();
    // The live layout is gone too, so the lanes are drawn from the unchanged document again. That
    // lets the second drag reuse the same edge point and baseline.
    EXPECT_FALSE(f.model().layoutMap());
    EXPECT_EQ(f.model().currentDocument(), before);

    // The same trim dropped becomes a cut of about 5 s before the split.
    press(lanes, edge);
    moveTo(lanes, edge - QPoint(int(5 * pps), 0));
    release(lanes, edge - QPoint(int(5 * pps), 0));
    f.settle();
    ASSERT_EQ(f.model().cuts().size(), 1u);
    EXPECT_NEAR(f.model().cuts()[0].end - f.model().cuts()[0].start, 5, 0.1);
    EXPECT_EQ(f.editor->undoStepsTo(before), 1);
}

TEST(LaneGestures, TypingEdgeRetimeMergesOnRelease)
{
    TimelineFixture f;
    TypingEdit first;
    first.id = Uuid::fromName("first");
    first.start = 10;
    first.end = 11;
    TypingEdit second;
    second.id = Uuid::fromName("second");
    second.start = 30;
    second.end = 31.5;
    f.model().setTypingEdits({first, second});
    f.settle();
    auto* lanes = &f.lanes();
    const auto& map = f.model().timeMap();
    ASSERT_TRUE(map);
    // Drag the first section's trailing edge well past the second's start. Sped up, the section
    // is drawn at its 12 pt minimum; its right third is the edge.
    const auto blocks = laneBlocks(f.model(), f.timeline->state().laneSet(), f.frame(), lanes->width());
    const auto firstBlock = std::find_if(blocks.begin(), blocks.end(), [&](const LaneBlock& b) { return b.id == first.id; });
    ASSERT_NE(firstBlock, blocks.end());
    const QPoint edge(int(std::floor(firstBlock->right)) - 1, f.at(0, typingLane).y());
    // The drop point goes through the time map because the lanes are laid out in output time,
    // while 31.2 is recording time. It lies inside the second section, 30 to 31.5.
    const QPoint drop(int(f.frame().viewX(map->output(31.2))), edge.y());
    press(lanes, edge);
    // A short move first gets the drag going; the next one jumps to the drop point in a single
    // step.
    moveTo(lanes, edge + QPoint(5, 0));
    moveTo(lanes, drop);
    EXPECT_EQ(f.model().typingEdits().size(), 2u) << "they merge only on release";

    EXPECT_TRUE(f.model().isDraggingTyping());
    release(lanes, drop);
    f.settle();
    // The sections overlap at the drop and become one that spans both: it starts at 10 and ends at
    // 31.5, the second section's end, not at 31.2 where the pointer was.
    ASSERT_EQ(f.model().typingEdits().size(), 1u);
    EXPECT_NEAR(f.model().typingEdits()[0].start, 10, 1e-6);
    EXPECT_NEAR(f.model().typingEdits()[0].end, 31.5, 1e-6);
    EXPECT_FALSE(f.model().isDraggingTyping());
}


// Dragging a pointer hide scrubs the preview as every other drag does: to its start while it
// moves, to the edge being dragged while it is resized.
TEST(LaneGestures, DraggingAHideScrubsThePreview)
{
    TimelineFixture f;
    CursorHide hide;
    hide.id = Uuid::fromName("h");
    hide.start = 40;
    hide.end = 46;
    f.model().setZooms({});
    f.model().setCursorHides({hide});
    f.settle();
    auto* lanes = &f.lanes();
    const double pps = f.frame().pps;
    // Gives -1 when nothing is previewed, a time no hide can have, so a missing preview fails the
    // comparison.
    auto previewed = [&] { return f.model().previewOutputTime().value_or(-1); };
    const QPoint grab = f.at(43, cursorLane);
    press(lanes, grab);
    moveTo(lanes, grab + QPoint(int(std::round(2 * pps)), 0));
    // The grab is in the middle of the hide, at 43, yet the preview shows its start, which the
    // move has taken from 40 to about 42.
    EXPECT_NEAR(previewed(), f.model().cursorHides()[0].start, 1e-6);
    EXPECT_NEAR(f.model().cursorHides()[0].start, 42, 2 / pps + 1e-6);
    release(lanes, grab + QPoint(int(std::round(2 * pps)), 0));
    f.settle();

    // The end is read from the model again, as the first drag has moved it to about 48. Three
    // points inside it takes hold of the edge.
    const QPoint edge(int(f.frame().viewX(f.model().cursorHides()[0].end)) - 3, grab.y());
    press(lanes, edge);
    moveTo(lanes, edge + QPoint(int(std::round(1 * pps)), 0));
    // While an edge is resized the preview follows that edge, so here it must match the end and
    // not the start.
    EXPECT_NEAR(previewed(), f.model().cursorHides()[0].end, 1e-6);
    release(lanes, edge + QPoint(int(std::round(1 * pps)), 0));
}

} // namespace
} // namespace qc::editorui::test
