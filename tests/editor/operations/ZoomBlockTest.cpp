/*
 * Checks where zoom blocks may lie, how they are added, split and made from clicks, and how their
 * times carry over to the output timeline and the preview. A request names a time and a length,
 * and the model fits a block between those already there or says in the status that there is no
 * room. Blocks hold recording times, so the test with cuts calls settle() before it asks for
 * output times. The ghost block goes the same way to the preview, but stays out of the document,
 * the undo history and the export.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

// One request to proposedZoom(): the blocks already there, in any order, the time and length asked
// for, and the start and end expected, or nothing when there is no room.
struct Fit {
    std::vector<ZoomSegment> blocks;
    double at;
    double length;
    std::optional<std::pair<double, double>> expected;
};

TEST(ZoomBlockTest, ABlockIsFittedIntoTheFreeSpaceAroundTheAskedTime)
{
    Editor editor;
    ASSERT_NEAR(editor->duration(), 60, 0.3);
    const double d = editor->duration();
    // A time inside a block moves to that block's end, so 10 inside 8 to 12 becomes 12. The length
    // is then cut at the next block or at the recording's end: with a block at 13, 12 to 16
    // shrinks to 12 to 13. A gap of less than half a second, such as 12 to 12.3, is no room.
    const std::vector<Fit> cases{
        {{}, 10, 4, std::pair(10.0, 14.0)},
        {{}, d - 2, 4, std::pair(d - 2, d)},
        // Pulled back so that half a second still fits.
        {{}, d - 0.2, 4, std::pair(d - 0.5, d)},
        {{}, -3, 4, std::pair(0.0, 4.0)},
        {{block(8, 12)}, 10, 4, std::pair(12.0, 16.0)},
        {{block(13, 20), block(8, 12)}, 10, 4, std::pair(12.0, 13.0)},
        {{block(8, 12), block(12.3, 20)}, 10, 4, std::nullopt},
        // A block starting exactly where the time was pushed to leaves no room there.
        {{block(8, 12), block(12, 20)}, 10, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        editor->setZooms(c.blocks);
        const auto fitted = editor->proposedZoom(c.at, c.length);
        // Once both are known to agree, testing fitted alone is enough before either is read.
        ASSERT_EQ(fitted.has_value(), c.expected.has_value()) << "at " << c.at;
        if (!fitted)
            continue;
        EXPECT_NEAR(fitted->start, c.expected->first, 1e-9) << "at " << c.at;
        EXPECT_NEAR(fitted->end, c.expected->second, 1e-9) << "at " << c.at;
        EXPECT_EQ(fitted->scale, 2);
        EXPECT_EQ(fitted->ease, 0.5);
        EXPECT_EQ(fitted->caretAnchorX, 0.5);
    }
}

TEST(ZoomBlockTest, AddingSelectsTheNewBlockOrSaysThereIsNoRoom)
{
    Editor editor;
    editor->setZooms({block(20, 30), block(30, 40)});
    editor.settle();
    const auto start = editor->currentDocument();
    // Adding a real block takes the ghost away, and doing so costs no undo step of its own.
    editor->setGhostZoom(block(1, 2, "ghost"));
    editor->addZoom(5, 4);
    EXPECT_FALSE(editor->ghostZoom());
    ASSERT_EQ(editor->zooms().size(), 3u);
    EXPECT_EQ(editor->zooms()[0].start, 5); // sorted in
    EXPECT_EQ(editor->selectedZoomID(), editor->zooms()[0].id);
    EXPECT_TRUE(editor->showsSelectionEditor());
    EXPECT_EQ(editor.undoStepsTo(start), 1);

    // Pushed out of the block at 22 to 30, where the next block starts: no room.
    const auto before = editor->currentDocument();
    editor->addZoom(22, 4);
    EXPECT_EQ(editor->status(), "No room for a zoom there.");
    EXPECT_EQ(editor->currentDocument(), before);
}

TEST(ZoomBlockTest, SplittingNeedsATimeInsideABlockAwayFromItsEdges)
{
    Editor editor;
    const auto original = block(10, 20);
    struct Case {
        double at;
        std::optional<std::string> status;
    };
    // The edges count as outside, so 10 and 20 get the first sentence. Inside the block, 0.2 s
    // from an edge is too close and 0.3 s is enough.
    for (const Case& c : std::vector<Case>{{10, "Put the playhead inside a zoom block to split it."},
                                           {20, "Put the playhead inside a zoom block to split it."},
                                           {10.2, "Too close to the edge of the zoom block to split it."},
                                           {19.8, "Too close to the edge of the zoom block to split it."},
                                           {10.3, std::nullopt}}) {
        auto z = original;
        z.scale = 3.5;
        editor->setZooms({z});
        // Cleared so that a sentence left by the case before cannot be taken for this one's.
        editor->setStatus(std::nullopt);
        editor->splitZoom(c.at);
        EXPECT_EQ(editor->status(), c.status) << c.at;
        if (c.status) {
            EXPECT_EQ(editor->zooms().size(), 1u);
            continue;
        }
        ASSERT_EQ(editor->zooms().size(), 2u);
        // The front part keeps the id, while the new rear part takes over the scale and gets the
        // selection.
        EXPECT_EQ(editor->zooms()[0].id, original.id);
        EXPECT_EQ(editor->zooms()[0].end, 10.3);
        EXPECT_EQ(editor->zooms()[1].start, 10.3);
        EXPECT_EQ(editor->zooms()[1].scale, 3.5);
        EXPECT_EQ(editor->selectedZoomID(), editor->zooms()[1].id);
    }

    // Without a time: the hovered time wins over the playhead.
    editor->setZooms({block(10, 20), block(30, 40)});
    editor->seekToSource(15);
    editor->setHoverOutputTime(editor->timeMap()->output(35));
    editor->splitZoom();
    EXPECT_EQ(editor->zooms().size(), 3u);
    // Splitting at the playhead, 15, would give three blocks too, but the third would start at 30.
    // Only a split at the hovered 35 puts it here.
    EXPECT_NEAR(editor->zooms()[2].start, 35, 1e-6);
}

TEST(ZoomBlockTest, AutomaticZoomsReplaceTheBlocksOnlyWhenThereAreClicks)
{
    Editor editor;
    // The blocks made from clicks take the place of this one, so two remain and not three.
    editor->setZooms({block(40, 45)});
    editor->autoZoomsFromClicks();
    EXPECT_EQ(editor->status(), "Added 2 zooms from clicks.");
    ASSERT_EQ(editor->zooms().size(), 2u);
    EXPECT_NEAR(editor->zooms()[0].start, 4.7, 1e-9);
}

TEST(ZoomBlockTest, TransitionsAndTheFullyZoomedTimeFollowTheOutputTimeline)
{
    Editor editor;
    auto late = block(10, 11);
    late.ease = 0.7;
    editor->setZooms({late});
    editor.settle();
    // The block lasts 1 s, so an ease of 0.7 is held to half of that, 0.5 s. The shorter ease of
    // 0.3 below is used in full.
    EXPECT_NEAR(editor->fullyZoomedOutput(late), 10.5, 1e-9);
    // Only the local copy changes and the stored block keeps 0.7, so the time is worked out from
    // the block passed in.
    late.ease = 0.3;
    EXPECT_NEAR(editor->fullyZoomedOutput(late), 10.3, 1e-9);
    // A start this close to 0 counts as the start of the video, so there is no easing in.
    EXPECT_EQ(editor->fullyZoomedOutput(block(0.0005, 3)), 0);

    // Separated only by a cut, two blocks touch on the output timeline.
    const auto first = block(2, 5);
    auto second = block(8, 12);
    second.ease = 1;
    editor->setZooms({first, second});
    // Without 5 to 8, the second block runs from 5 to 9 in the output and meets the first at 5.
    // Its ease of 1 s is laid half on each side, from 4.5 to 5.5.
    editor->setCuts({cutEdit(5, 8)});
    editor.settle();
    ASSERT_TRUE(editor->zoomBefore(second));
    EXPECT_EQ(editor->zoomBefore(second)->id, first.id);
    const auto transition = editor->transitionOutput(second);
    ASSERT_TRUE(transition);
    EXPECT_NEAR(transition->first, 4.5, 1e-6);
    EXPECT_NEAR(transition->second, 5.5, 1e-6);
    // The limit is the length of the shorter block, 3 s against 4 s.
    EXPECT_NEAR(editor->maxTransition(second), 3, 1e-6);
    // Fully zoomed comes 0.05 s after the transition ends at 5.5.
    EXPECT_NEAR(editor->fullyZoomedOutput(second), 5.55, 1e-6);
    // 0.02 s apart in both clocks: no transition.
    editor->setCuts({});
    editor->setZooms({first, block(5.02, 9)});
    editor.settle();
    EXPECT_FALSE(editor->zoomBefore(block(5.02, 9)));
}

TEST(ZoomBlockTest, TheGhostBlockRebuildsOnlyWhenItAppearsGoesOrMoves)
{
    Editor editor;
    // Builds are compared with this count, so any made on opening do not matter.
    const int before = editor.preview->builds;
    editor->setGhostZoom(block(1, 2, "g"));
    editor.clock->advance(60ms);
    EXPECT_EQ(editor.preview->builds, before + 1);
    // Only the end changes while the start stays at 1, so no rebuild follows, even after a longer
    // wait than the one above.
    editor->setGhostZoom(block(1, 3, "g"));
    editor.clock->advance(100ms);
    EXPECT_EQ(editor.preview->builds, before + 1);
    editor->setGhostZoom(std::nullopt);
    editor.clock->advance(60ms);
    EXPECT_EQ(editor.preview->builds, before + 2);
    EXPECT_FALSE(editor->canUndo());
}

// The hovered block is drawn in the preview as one more block after the document's, and
// nowhere else: not in what an export or the agent is given, not in the saved edits.
TEST(ZoomBlockTest, TheGhostBlockIsPreviewedAfterTheBlocksButNeverExported)
{
    Editor editor;
    editor->setZooms({block(20, 30)});
    editor.settle();
    editor->setGhostZoom(block(5, 9, "ghost"));
    editor.clock->advance(60ms);
    ASSERT_EQ(editor.preview->zooms.size(), 2u);
    // The ghost comes last although it starts earlier: it is appended, not sorted in as addZoom()
    // does with a real block.
    EXPECT_EQ(editor.preview->zooms[0].start, 20);
    EXPECT_EQ(editor.preview->zooms[1].start, 5);
    EXPECT_EQ(editor->snapshot().edits.zooms.size(), 1u) << "the export's snapshot";
    EXPECT_EQ(editor->currentDocument().zooms.size(), 1u);

    // Gone from the lane, gone from the preview.
    editor->setGhostZoom(std::nullopt);
    editor.clock->advance(60ms);
    ASSERT_EQ(editor.preview->zooms.size(), 1u);
}

} // namespace
} // namespace qc::editor::test
