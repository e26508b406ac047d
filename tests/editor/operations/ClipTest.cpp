/*
 * Checks the editing of clips on the timeline: removing spans, splitting, trimming and rolling
 * edges, holding a last frame, and trimming live during a drag. Cuts and splits are stored in
 * source time, and the segments between splits are the clips. trimmed() and rolled() work out a
 * layout of cuts, splits and holds from the stored ones without changing the document. During a
 * drag previewTrim() shows such a layout, and finishTrim() stores it as one undo step or drops it.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

using Segment = EditorModel::Segment;
using Spans = std::vector<std::pair<double, double>>;

// Keeps only the times, so that expectations need not name ids or transitions; tests that depend
// on those check them separately.
Spans spans(const std::vector<CutEdit>& cuts)
{
    Spans result;
    for (const auto& c : cuts)
        result.emplace_back(c.start, c.end);
    return result;
}

// The sizes are asserted first because that leaves the helper before the loop could read past the
// shorter list. The tolerance absorbs rounding in sums such as 30 - 0.1.
void expectSpans(const Spans& actual, const Spans& expected, const std::string& label)
{
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << label;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << label;
    }
}

TEST(ClipTest, ACutSaysHowMuchWentAndOverlappingCutsAreStoredAsOne)
{
    Editor editor;
    editor->cut(10, 12.34);
    // 12.34 - 10 is 2.34 s, which the message gives with one decimal.
    EXPECT_EQ(editor->status(), "Removed 2.3 s. Select the red marker to restore it.");
    const auto firstId = editor->cuts()[0].id;
    // 11 to 15 overlaps 10 to 12.34, so the two become 10 to 15 under the first cut's id. 20 to 21
    // meets nothing and stays separate; 5 to 5 has no length and adds nothing.
    editor->cut(11, 15);
    editor->cut(20, 21);
    editor->cut(5, 5);
    expectSpans(spans(editor->cuts()), {{10, 15}, {20, 21}}, "merged");
    EXPECT_EQ(editor->cuts()[0].id, firstId);
    EXPECT_EQ(editor->cuts()[0].transition, CutEdit::Transition::glide);
    EXPECT_EQ(editor->cuts()[0].transitionLength, 0.45);
    // The start is raised to 0, and the cut made last is listed first: cuts are kept in order of
    // time.
    editor->cut(-3, 2);
    expectSpans(spans(editor->cuts()), {{0, 2}, {10, 15}, {20, 21}}, "clipped to the recording");
}

TEST(ClipTest, SplitsKeepTheirDistanceAndFollowThePointerOverTheTimeline)
{
    Editor editor;
    const double d = editor->duration();
    // 0.04 s is too close for a split, both to the ends of the recording here and to the split at
    // 20 further down.
    for (double t : {0.04, d - 0.04}) {
        editor->seekToSource(t);
        editor->splitAtPlayhead();
    }
    EXPECT_TRUE(editor->splits().empty());
    editor->seekToSource(20);
    editor->splitAtPlayhead();
    EXPECT_EQ(editor->splits(), std::vector<double>{20});
    EXPECT_EQ(editor->selection(), EditorModel::Selection::split(20));
    editor->seekToSource(20.04);
    editor->splitAtPlayhead();
    EXPECT_EQ(editor->splits().size(), 1u);
    // The playhead is still at 20.04, so a split at 30 shows that the hover time goes first.
    // Nothing has been cut, so output time 30 is source time 30.
    editor->setHoverOutputTime(30);
    editor->splitAtPlayhead();
    EXPECT_EQ(editor->splits(), (std::vector<double>{20, 30}));

    // A selected zoom block around the time is split instead.
    editor->setHoverOutputTime(std::nullopt);
    editor->setZooms({block(40, 50)});
    editor->setSelectedZoomID(editor->zooms()[0].id);
    editor->seekToSource(45);
    editor->splitAtPlayhead();
    // 45 lies inside the selected block from 40 to 50, so the zoom becomes two and the clip splits
    // stay at 20 and 30.
    EXPECT_EQ(editor->zooms().size(), 2u);
    EXPECT_EQ(editor->splits().size(), 2u);
}

// One row of the trimming table. A positive delta moves the edge later, which shortens the clip at
// its leading edge and lengthens it at its trailing edge.
struct Trim {
    std::string label;
    std::vector<CutEdit> cuts;
    std::vector<double> splits;
    Segment segment;
    bool leading;
    double delta;
    Spans expectedCuts;
    std::vector<double> expectedSplits;
};

TEST(ClipTest, TrimmingMovesOneVisibleEdgeWithinItsLimits)
{
    Editor editor;
    const double d = editor->duration();
    // Moving outwards gives back removed time. With 14 to 20 cut, a leading edge moved by -3 stops
    // at 17, leaving 14 to 17 cut, and the split at 20 goes because it no longer marks an edge. By
    // -10 it would reach 10 but stops at 14, so the cut from 8 to 12 stays. A trailing edge moved
    // from 20 to 24 drops the split at 20.5, now in visible time, and keeps the one at 25, still
    // inside the cut.
    const std::vector<Trim> cases{
        {"leading in", {}, {20}, {20, d}, true, 2, {{20, 22}}, {20}},
        {"leading in extends a cut it meets", {cutEdit(15, 20)}, {20}, {20, d}, true, 2, {{15, 22}}, {20}},
        {"leading in leaves a tenth", {}, {20, 30}, {20, 30}, true, 50, {{20, 29.9}}, {20, 30}},
        {"leading out shortens the cut and drops the split", {cutEdit(14, 20)}, {20}, {20, d}, true, -3, {{14, 17}}, {}},
        {"leading out stops at the start of the removed run", {cutEdit(8, 12), cutEdit(14, 20)}, {13, 20}, {20, d}, true,
         -10, {{8, 12}}, {13}},
        {"trailing in", {}, {20}, {0, 20}, false, -3, {{17, 20}}, {20}},
        {"trailing in leaves a tenth", {}, {20}, {0, 20}, false, -50, {{0.1, 20}}, {20}},
        {"trailing out restores", {cutEdit(20, 30)}, {20.5, 25}, {0, 20}, false, 4, {{24, 30}}, {25}},
        {"no change", {cutEdit(20, 20.005)}, {}, {0, d}, true, 0, {}, {}},
    };
    for (const auto& c : cases) {
        editor->setCuts(c.cuts);
        editor->setSplits(c.splits);
        // Each row stores its own cuts and splits first, as trimmed() starts from those. In the
        // last row the cut of 5 ms is missing from the layout even though the edge does not move.
        const auto layout = editor->trimmed(c.segment, c.leading, c.delta);
        expectSpans(spans(layout.cuts), c.expectedCuts, c.label);
        EXPECT_EQ(layout.splits, c.expectedSplits) << c.label;
    }
}

TEST(ClipTest, TheEndOfAHeldClipChangesTheHoldFirstAndThenCuts)
{
    Editor editor;
    editor->setSplits({20});
    const Segment first{0, 20};
    editor->setHold(true, first);
    EXPECT_EQ(editor->status(), "Drag the clip's end to the right to hold its last frame.");
    ASSERT_TRUE(editor->hold(first));
    EXPECT_EQ(editor->hold(first)->at, 20);
    // The hold belongs to the clip that ends at 20, not to the one that begins there.
    EXPECT_FALSE(editor->hold(Segment{20, editor->duration()}));

    auto held = editor->holds();
    held[0].length = 2;
    editor->setHolds(held);
    // The stored hold is 2 s long: 1.5 more makes 3.5, and 1 less makes 1. Both start from 2,
    // because the first layout was never stored.
    auto layout = editor->trimmed(first, false, 1.5);
    EXPECT_EQ(layout.holds[0].length, 3.5);
    EXPECT_TRUE(layout.cuts.empty());
    layout = editor->trimmed(first, false, -1);
    EXPECT_EQ(layout.holds[0].length, 1);
    EXPECT_TRUE(layout.cuts.empty());
    // Past the hold's length: the still is used up, then the clip is cut and the hold follows
    // its end.
    layout = editor->trimmed(first, false, -5);
    // Of the 5 s, the still takes up 2, and the other 3 move the clip's end from 20 to 17.
    EXPECT_EQ(layout.holds[0].length, 0);
    EXPECT_EQ(layout.holds[0].at, 17);
    expectSpans(spans(layout.cuts), {{17, 20}}, "cut after the hold");

    // The last clip's hold may be stored as "the end"; a trim writes its real end.
    auto endHold = FrameHold{Uuid::fromName("end"), -1, 1};
    editor->setHolds({endHold});
    const Segment last{20, editor->duration()};
    ASSERT_TRUE(editor->holdIndex(last));
    layout = editor->trimmed(last, false, 0.5);
    EXPECT_NEAR(layout.holds[0].at, editor->duration(), 1e-9);
    editor->setHold(false, last);
    EXPECT_TRUE(editor->holds().empty());
}

TEST(ClipTest, RollingAJoinMovesTheSeamWithinItsRangeAndKeepsTheGap)
{
    Editor editor;
    editor->setSplits({20});
    const Segment first{0, 20};
    auto j = editor->join(first);
    ASSERT_TRUE(j);
    // The first clip must keep 0.1 s, so the seam at 20 can move by 0.1 - 20 = -19.9 at the most.
    EXPECT_NEAR(j->lowest, -19.9, 1e-9);
    auto layout = editor->rolled(first, 3);
    EXPECT_EQ(layout.splits, std::vector<double>{23});
    EXPECT_TRUE(layout.cuts.empty());
    // Clamped: each side keeps a tenth of a second.
    layout = editor->rolled(first, -100);
    EXPECT_NEAR(layout.splits[0], 0.1, 1e-9);

    // A join with a removed gap keeps the gap's length, id and transition.
    auto gap = cutEdit(20, 22);
    gap.transition = CutEdit::Transition::hard;
    editor->setCuts({gap});
    layout = editor->rolled(first, 2);
    ASSERT_EQ(layout.cuts.size(), 1u);
    EXPECT_EQ(layout.cuts[0].id, gap.id);
    EXPECT_EQ(layout.cuts[0].transition, CutEdit::Transition::hard);
    // Both ends of the gap move by the same 2 s, so 20 to 22 becomes 22 to 24.
    EXPECT_NEAR(layout.cuts[0].start, 22, 1e-9);
    EXPECT_NEAR(layout.cuts[0].end, 24, 1e-9);
    // No clip follows the last one, so it has no join to roll.
    EXPECT_FALSE(editor->join(Segment{20, editor->duration()}));
}

TEST(ClipTest, ALiveTrimTouchesNothingUntilItIsAppliedAsOneStep)
{
    Editor editor;
    editor->setSplits({20});
    // Settled before the document is noted, so that the split belongs to the starting point and
    // not to the steps counted after the trim.
    editor.settle();
    const auto start = editor->currentDocument();
    const double length = editor->timelineDuration();
    const Segment first{0, 20};
    editor->select(EditorModel::Selection::segment(0, 20));
    editor->beginDrag({});
    // Each delta is measured from the start of the drag, not from the move before. After -4 the
    // clip ends at 16; added up, the three would give 13.
    for (double delta : {-1.0, -2.0, -4.0}) {
        editor->previewTrim(editor->trimmed(first, false, delta));
        editor.clock->advance(200ms);
    }
    EXPECT_EQ(editor->currentDocument(), start);
    EXPECT_EQ(editor->timelineDuration(), length); // frozen for the drag
    ASSERT_TRUE(editor->layoutMap());
    EXPECT_NEAR(editor->layoutMap()->outputDuration(), length - 4, 1e-6);
    // Edit points follow the live layout.
    EXPECT_NE(std::find(editor->editPoints().begin(), editor->editPoints().end(), 16), editor->editPoints().end());
    // The drags in this test all end with this call. endDrag's answer, negated, lets finishTrim
    // tell a completed drag from one given up with Escape.
    editor->finishTrim(!editor->endDrag());
    expectSpans(spans(editor->cuts()), {{16, 20}}, "applied");
    EXPECT_FALSE(editor->layout());
    EXPECT_FALSE(editor->layoutMap());
    // The trimmed segment is still the selection.
    EXPECT_EQ(editor->selection(), EditorModel::Selection::segment(0, 20));
    EXPECT_EQ(editor.undoStepsTo(start), 1);

    // Esc: nothing applied.
    const auto trimmed = editor->currentDocument();
    editor->beginDrag({});
    editor->previewTrim(editor->trimmed(first, false, -3));
    editor.desktop->pressEscape();
    editor->finishTrim(!editor->endDrag());
    EXPECT_EQ(editor->currentDocument(), trimmed);

    // A cut that lands after the last move (an agent's edit) is not overwritten by the trim.
    editor->beginDrag({});
    editor->previewTrim(editor->trimmed(first, false, -5));
    auto cuts = editor->cuts();
    cuts.push_back(cutEdit(40, 42));
    editor->setCuts(cuts);
    // The previewed layout was worked out before the cut from 40 to 42 existed. Storing it would
    // erase that cut, so the trim is dropped and the status says so.
    editor->finishTrim(!editor->endDrag());
    expectSpans(spans(editor->cuts()), {{16, 20}, {40, 42}}, "outside cut kept");
    EXPECT_EQ(editor->status(), "The clips changed while you were dragging, so the trim was not applied. Drag again to trim.");
}

} // namespace
} // namespace qc::editor::test
