/*
 * Drives block moves, edge resizes, direct changes and drag sessions on the editor and checks the
 * zoom list they leave. moveZoom and resizeZoom take the list as it was when the drag began and
 * the total delta since then, so repeated calls replace one another instead of adding up. The
 * table tests reset the list with setZooms before a case; the drag tests call beginDrag first and
 * then check what undo or Escape restores.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

struct Move {
    std::vector<ZoomSegment> blocks;
    double delta;
    double snap;
    std::pair<double, double> expected;
};

TEST(ZoomDragTest, AMovedBlockKeepsItsLengthStaysBetweenItsNeighboursAndSnapsStrictly)
{
    Editor editor(false);
    const double d = editor->duration();
    const auto moved = block(10, 12, "moved");
    // Next to the block ending at 8, a delta of -1.8 puts the start at 8.2; the gap of 0.2 is
    // under the snap distance of 0.25, so it lands on 8. With -1.75 the gap is exactly 0.25 and
    // the start stays at 8.25. A delta of 50 stops at the neighbour even with snapping off.
    const std::vector<Move> cases{
        {{moved}, 100, 0, {d - 2, d}},
        {{moved}, -100, 0, {0, 2}},
        {{block(6, 8), moved}, -1.8, 0.25, {8, 10}},
        {{block(6, 8), moved}, -1.75, 0.25, {8.25, 10.25}},
        {{moved, block(20, 25)}, 7.92, 0.1, {18, 20}},
        {{moved, block(20, 25)}, 5.92, 0.1, {15.92, 17.92}},
        {{moved, block(20, 25)}, 50, 0, {18, 20}},
    };
    for (const auto& c : cases) {
        editor->setZooms(c.blocks);
        editor->moveZoom(moved.id, c.blocks, c.delta, c.snap);
        const auto& z = *std::find_if(editor->zooms().begin(), editor->zooms().end(), [&](const ZoomSegment& b) { return b.id == moved.id; });
        EXPECT_NEAR(z.start, c.expected.first, 1e-9) << c.delta;
        EXPECT_NEAR(z.end, c.expected.second, 1e-9) << c.delta;
    }
}

struct Resize {
    std::vector<ZoomSegment> blocks;
    EditorModel::Edge edge;
    double delta;
    double snap;
    // When set, the touching neighbour's edge moves with the dragged one; otherwise the neighbour
    // blocks it.
    bool seam;
    std::vector<std::pair<double, double>> expected;
};

TEST(ZoomDragTest, ResizingKeepsAThirdOfASecondSnapsAndMovesASeamWhenAsked)
{
    Editor editor(false);
    const auto z = block(10, 12, "z");
    const auto a = block(5, 10, "a");
    const auto b = block(10, 15, "b");
    using E = EditorModel::Edge;
    // Moving the start of 10 to 12 by 5 would give 15, so it is held at 12 - 0.3 = 11.7. A seam
    // moved by 6 would reach 16 and stops at 14.7, which leaves the neighbour its 0.3 s before 15.
    const std::vector<std::pair<Uuid, Resize>> cases{
        {z.id, {{z}, E::leading, 5, 0, false, {{11.7, 12}}}},
        {z.id, {{z, block(15, 20)}, E::trailing, 10, 0.1, false, {{10, 15}, {15, 20}}}},
        {a.id, {{a, b}, E::trailing, 3, 0, true, {{5, 13}, {13, 15}}}},
        {a.id, {{a, b}, E::trailing, 6, 0, true, {{5, 14.7}, {14.7, 15}}}},
        {a.id, {{a, b}, E::trailing, 3, 0.1, false, {{5, 10}, {10, 15}}}},
        {b.id, {{a, b}, E::leading, -3, 0, true, {{5, 7}, {7, 15}}}},
    };
    for (const auto& [id, c] : cases) {
        editor->setZooms(c.blocks);
        editor->resizeZoom(id, c.edge, c.blocks, c.delta, c.snap, c.seam);
        ASSERT_EQ(editor->zooms().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(editor->zooms()[i].start, c.expected[i].first, 1e-9) << c.delta;
            EXPECT_NEAR(editor->zooms()[i].end, c.expected[i].second, 1e-9) << c.delta;
        }
    }
}

TEST(ZoomDragTest, ChangingABlockNeverStoresAnInvertedOrEmptyBlock)
{
    Editor editor(false);
    const double d = editor->duration();
    const auto z = block(10, 12);
    struct Case {
        std::function<void(ZoomSegment&)> change;
        std::pair<double, double> expected;
    };
    // Bounds apply to what the change produced: an end of 3 before the start of 10 becomes 10.3,
    // and a start that is not a number becomes 0.
    const std::vector<Case> cases{
        {[](ZoomSegment& b) { b.start = -4; }, {0, 12}},
        {[](ZoomSegment& b) { b.end = 500; }, {10, d}},
        {[](ZoomSegment& b) { b.end = 3; }, {10, 10.3}},
        // A start past the end of the recording used to give a block ending before it starts.
        {[](ZoomSegment& b) { b.start = 80; b.end = 81; }, {d - 0.3, d}},
        {[](ZoomSegment& b) { b.start = std::nan(""); }, {0, 12}},
    };
    for (const auto& c : cases) {
        editor->setZooms({z});
        editor->updateZoom(z.id, c.change);
        ASSERT_EQ(editor->zooms().size(), 1u);
        EXPECT_NEAR(editor->zooms()[0].start, c.expected.first, 1e-9);
        EXPECT_NEAR(editor->zooms()[0].end, c.expected.second, 1e-9);
        EXPECT_LT(editor->zooms()[0].start, editor->zooms()[0].end);
    }
}

TEST(ZoomDragTest, AWholeDragIsOneUndoStep)
{
    Editor editor(false);
    const auto z = block(10, 12);
    editor->setZooms({z});
    // Settled here so that inserting the block is not part of the drag's undo step; the undo below
    // must return the block to 10, not remove it.
    editor.settle();
    const auto atStart = editor->zooms();
    editor->setDraggingBlock(true);
    editor->beginDrag({});
    // Deltas are totals from atStart, so the last one, 3.0, alone gives the start of 13. The clock
    // advances 3 s in all, which must not split the drag into several steps.
    for (int i = 1; i <= 30; ++i) {
        editor->moveZoom(z.id, atStart, i * 0.1, 0);
        editor.clock->advance(100ms);
    }
    EXPECT_FALSE(editor->endDrag());
    editor->setDraggingBlock(false);
    EXPECT_NEAR(editor->zooms()[0].start, 13, 1e-9);
    editor.settle();
    editor->undo();
    EXPECT_EQ(editor->zooms()[0], z);
}

TEST(ZoomDragTest, EscapePutsBackOnlyWhatTheDragMovedSoAnOutsideChangeMeanwhileStays)
{
    Editor editor(false);
    const auto moved = block(10, 12, "moved");
    const auto other = block(30, 32, "other");
    editor->setZooms({moved, other});
    editor.settle();
    const auto atStart = editor->zooms();
    bool cancelled = false;
    editor->setDraggingBlock(true);
    editor->beginDrag([&] { cancelled = true; });
    editor->moveZoom(moved.id, atStart, 5, 0);
    // An edit lands during the drag, as an agent's merged edit would: the other block grows.
    auto zooms = editor->zooms();
    zooms[1].end = 40;
    editor->setZooms(zooms);
    // atStart still has the other block ending at 32, so this move must not write that old end
    // over the 40.
    editor->moveZoom(moved.id, atStart, 6, 0);
    ASSERT_TRUE(editor.desktop->pressEscape());
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(editor->endDrag());
    editor->setDraggingBlock(false);
    ASSERT_EQ(editor->zooms().size(), 2u);
    EXPECT_EQ(editor->zooms()[0], moved);
    EXPECT_EQ(editor->zooms()[1].end, 40);
    // A second press after the drag reaches nothing.
    EXPECT_FALSE(editor.desktop->pressEscape());
}

TEST(ZoomDragTest, AResizeDuringWhichTheBlockWasUndoneAwayChangesNothing)
{
    Editor editor(false);
    const auto z = block(10, 12);
    editor->setZooms({z});
    editor.settle();
    const auto atStart = editor->zooms();
    editor->beginDrag({});
    editor->undo(); // the block goes
    EXPECT_TRUE(editor->zooms().empty());
    // atStart still holds the block, but neither call may bring back one that the current list has
    // lost.
    editor->resizeZoom(z.id, EditorModel::Edge::trailing, atStart, 3, 0, false);
    editor->moveZoom(z.id, atStart, 3, 0);
    EXPECT_TRUE(editor->zooms().empty());
    editor->endDrag();
}

} // namespace
} // namespace qc::editor::test
