/*
 * Checks the editable pointer path: seeding its points from the recording, adding and timing them,
 * limiting the path to a range, polishing it, and leaving out ignored clicks. Most tests drive the
 * model directly and read the result back at once. Polishing runs aside and has to be waited for,
 * and a change of cuts has to settle before the shown clicks follow it.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

TEST(PathTest, EnteringPathModeSeedsTheRecordedRestsOnceAndLeavingKeepsThem)
{
    Editor editor;
    editor->setZooms({block(1, 2)});
    editor->select(EditorModel::Selection::zoom(editor->zooms()[0].id));
    editor->toggleKeyframeMode();
    EXPECT_TRUE(editor->isKeyframeMode());
    EXPECT_FALSE(editor->selection());
    ASSERT_TRUE(editor->cursorKeyframes());
    ASSERT_FALSE(editor->cursorKeyframes()->empty());
    auto edited = *editor->cursorKeyframes();
    // One point fewer than the seed, so seeding again on the second entry would show up as a
    // difference.
    edited.pop_back();
    editor->setCursorKeyframes(edited);
    // The view's zoom belongs to the mode and returns to 1 on leaving, while the points stay.
    editor->setPathView(2, {0.1, 0.2});
    editor->toggleKeyframeMode();
    EXPECT_EQ(editor->pathViewZoom(), 1);
    editor->toggleKeyframeMode();
    EXPECT_EQ(*editor->cursorKeyframes(), edited);

    // In path mode clip items cannot be selected; Esc clears the point, then leaves the mode.
    editor->select(EditorModel::Selection::segment(0, editor->duration()));
    EXPECT_FALSE(editor->selection());
    editor->selectKeyframe(edited[0].id);
    EXPECT_FALSE(editor->showsSelectionEditor());
    // Selecting a point moves the playhead to 0.01 s after its arrival, just inside the rest.
    EXPECT_NEAR(editor->currentTime(), edited[0].arrive + 0.01, 1e-6);
    // Each Escape undoes one level: first the selected point, then the mode. The third finds
    // nothing to leave and returns false.
    EXPECT_TRUE(editor->escape());
    EXPECT_FALSE(editor->selection());
    EXPECT_TRUE(editor->escape());
    EXPECT_FALSE(editor->isKeyframeMode());
    EXPECT_FALSE(editor->escape());
}

TEST(PathTest, PointsAreAddedWhereNoneRestsAndTimedBetweenTheirNeighbours)
{
    Editor editor;
    CursorKeyframe a(1, 2, 0.2, 0.2);
    CursorKeyframe b(11, 12, 0.8, 0.8);
    editor->setCursorKeyframes(std::vector{a, b});
    // 2.01 is just past the end of a's rest at 2, which is too close for another point, so a is
    // selected instead.
    EXPECT_FALSE(editor->addKeyframe(2.01, std::nullopt, std::nullopt, 2));
    EXPECT_EQ(editor->status(), "There's already a point resting there: drag its ends on the timeline to change when.");
    EXPECT_EQ(editor->selectedKeyframe(), a);

    // The rest has to end 0.05 s before the next point arrives: b arrives at 11, so this one
    // departs at 10.95.
    const auto id = editor->addKeyframe(10, std::nullopt, std::nullopt, 2);
    ASSERT_TRUE(id);
    EXPECT_EQ(editor->status(), "Point added: drag it in the preview, or its ends on the timeline.");
    const auto added = *editor->selectedKeyframe();
    EXPECT_EQ(added.arrive, 10);
    EXPECT_NEAR(added.depart, 10.95, 1e-9);
    EXPECT_TRUE(added.pinned);
    EXPECT_TRUE(added.exactDepart);
    const auto there = editor->keyframePosition(10);
    EXPECT_GE(there.first, 0);
    EXPECT_LE(there.first, 1);

    // The same rules hold when timing is changed: arrival stops at 0, and a departure asked for at
    // 50 stops at 9.95, 0.05 s before the added point arrives at 10.
    editor->setKeyframeTiming(a.id, -1, std::nullopt);
    EXPECT_EQ((*editor->cursorKeyframes())[0].arrive, 0);
    editor->setKeyframeTiming(a.id, std::nullopt, 50);
    EXPECT_NEAR((*editor->cursorKeyframes())[0].depart, 9.95, 1e-9);
    // Positions are fractions of the picture, so 3 and -1 are clamped to 1 and 0.
    editor->moveKeyframe(b.id, 3, -1);
    EXPECT_EQ(editor->cursorKeyframes()->back().x, 1);
    EXPECT_EQ(editor->cursorKeyframes()->back().y, 0);

    editor->setKeyframeBend(0.4);
    EXPECT_EQ(editor->keyframeBend(), 0.4);
    // Removing the path also brings the bend back to 0.18, and setting a bend without a path
    // doesn't create one.
    editor->setCursorKeyframes(std::nullopt);
    EXPECT_EQ(editor->keyframeBend(), 0.18);
    editor->setKeyframeBend(0.5);
    EXPECT_FALSE(editor->cursorKeyframes());
}

TEST(PathTest, ThePathRangeKeepsAFifthOfASecondAndCoversEverythingAsNone)
{
    Editor editor;
    const double d = editor->timelineDuration();
    // An end passed as none keeps its value. Here the upper end is still that of the whole
    // timeline, so the range covers everything and is stored as none.
    editor->setPathRange(0, std::nullopt);
    EXPECT_FALSE(editor->pathRange());
    editor->setPathRange(2.9, 10);
    // The end being set gives way to keep 0.2 s: an upper end of 3 becomes 2.9 + 0.2 = 3.1, and
    // below a lower end of 5 becomes 3.1 - 0.2 = 2.9.
    editor->setPathRange(std::nullopt, 3);
    ASSERT_TRUE(editor->pathRange());
    EXPECT_NEAR(editor->pathRange()->upper, 3.1, 1e-9);
    editor->setPathRange(5, std::nullopt);
    EXPECT_NEAR(editor->pathRange()->lower, 2.9, 1e-9);
    editor->setPathRange(0, d);
    EXPECT_FALSE(editor->pathRange());
}

TEST(PathTest, PolishRunsAsideAndKeepsAPinnedPointAcrossASecondPolish)
{
    Editor editor;
    editor->polish();
    EXPECT_TRUE(editor->isPolishing());
    EXPECT_EQ(editor->status(), "Polishing the pointer path…");
    ASSERT_TRUE(waitFor([&] { return !editor->isPolishing(); }));
    ASSERT_TRUE(editor->cursorKeyframes());
    EXPECT_TRUE(editor->isPolished());
    ASSERT_TRUE(editor->status());
    EXPECT_EQ(editor->status()->rfind("Polished: ", 0), 0u);
    ASSERT_GE(editor->cursorKeyframes()->size(), 2u);

    // A point the user moves is pinned; the path still counts as polished.
    const auto moved = (*editor->cursorKeyframes())[1];
    editor->moveKeyframe(moved.id, 0.05, 0.95);
    EXPECT_TRUE(editor->isPolished());
    // Commits the move to the history first, so that it is not counted together with the second
    // polish.
    editor.settle();
    const auto beforeSecond = editor->currentDocument();

    editor->polish();
    ASSERT_TRUE(waitFor([&] { return !editor->isPolishing(); }));
    const auto& after = *editor->cursorKeyframes();
    // Found by its id, since a second polish may change the number of points and their places in
    // the list.
    auto kept = std::find_if(after.begin(), after.end(), [&](const CursorKeyframe& k) { return k.id == moved.id; });
    ASSERT_NE(kept, after.end());
    EXPECT_EQ(kept->x, 0.05);
    EXPECT_EQ(kept->y, 0.95);
    EXPECT_TRUE(kept->pinned);
    EXPECT_TRUE(editor->isPolished());
    // The polish is one undo step.
    if (editor->currentDocument() != beforeSecond)
        EXPECT_EQ(editor.undoStepsTo(beforeSecond), 1);

    editor->resetCursorPath();
    EXPECT_FALSE(editor->cursorKeyframes());
    EXPECT_FALSE(editor->polishedPath());
    EXPECT_TRUE(editor->ignoredClicks().empty());
}

TEST(PathTest, IgnoredClicksLeaveTheShownTrackWithTheirReleases)
{
    qc::test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 4;
    spec.width = 64;
    spec.height = 36;
    spec.fps = 5;
    spec.systemSound = false;
    spec.clicks = {{1.0, 0.3, 0.3, 0}, {3.0, 0.6, 0.6, 0}};
    // An ignored time matches a click close to it, not just an equal one: 1.01 removes the click
    // at 1.0, while 2.97 is 0.03 s away from the one at 3.0 and leaves it.
    spec.editsText = R"({"typingHidesAdded":true,"ignoredClicks":[1.01,2.97]})";
    Editor editor(false, makePackage(dir.path(), spec));
    const auto shown = editor->shownTrack();
    ASSERT_EQ(shown.clicks.size(), 1u);
    EXPECT_EQ(shown.clicks[0].t, 3.0);
    ASSERT_TRUE(shown.releases);
    ASSERT_EQ(shown.releases->size(), 1u);
    EXPECT_NEAR((*shown.releases)[0].t, 3.08, 1e-6);
    EXPECT_EQ(editor->shownClicks().size(), 1u);
    // A click inside a removed stretch is not shown either.
    editor->setCuts({cutEdit(2.5, 3.5)});
    // The cut reaches the time map through the rebuild, so the clicks are read after that.
    editor.settle();
    EXPECT_TRUE(editor->shownClicks().empty());
}

} // namespace
} // namespace qc::editor::test
