/*
 * Tests how cursor rests, the moves between them and click marks appear on the timeline's path
 * lane, and how pointer and keyboard edit or select them. A shared fixture puts three known rests
 * on the recording. Some tests call the view and drag functions directly with the model and frame,
 * others send events to the lane widget and then read the model back. Model changes are settled
 * before the lane's layout or the painted image is read again, and views are taken afresh because
 * each is a snapshot of the cuts and rests at that moment.
 */
#include "TimelineFixture.h"

#include "editorui/model/PathLaneView.h"
#include "editorui/model/PathRange.h"
#include "ui-kit/theme/Theme.h"

namespace qc::editorui::test {
namespace {

using editor::test::cutEdit;
using PM = PathLaneMetrics;

// The shared recording in path mode with three rests; its clicks are at 5 and 20 s.
struct PathFixture : TimelineFixture {
    // Parks the playhead at 40 s, beyond the last rest, where it serves as a snap target without
    // covering any rest or click.
    PathFixture()
    {
        model().setKeyframeMode(true);
        model().setCursorKeyframes(std::vector<CursorKeyframe>{rest("a", 4, 6), rest("b", 12, 14), rest("c", 22, 23)});
        model().seekToOutput(40);
        settle();
    }
    // The offsets in PM count from here, so a y in the lane area is this value plus an offset.
    double top() { return timeline->state().laneSet().pathLaneTop(); }
    PathLaneView view() { return pathLaneView(model(), frame(), std::nullopt); }
    // Hands back a copy, so a rest read before an edit can still be compared with the model
    // afterwards.
    std::optional<CursorKeyframe> find(const char* name)
    {
        for (const auto& k : model().keyframePlayback().keyframes)
            if (k.id == Uuid::fromName(name))
                return k;
        return std::nullopt;
    }
};

TEST(PathLane, RestsMovesAndClicksFollowTheCuts)
{
    PathFixture f;
    auto view = f.view();
    ASSERT_EQ(view.rests.size(), 3u);
    EXPECT_EQ(view.moves.size(), 2u);
    EXPECT_EQ(view.clicks.size(), 2u);
    EXPECT_TRUE(view.rests[0].hasClick) << "the click at 5 s lies in the first rest";
    EXPECT_FALSE(view.rests[1].hasClick);
    EXPECT_EQ(view.rests[0].help, "Point 1: rests 4.00\u20136.00 s");
    EXPECT_NEAR(view.clicks[1].x, f.frame().viewX(20), 1e-6);
    EXPECT_EQ(view.clicks[1].help, "Click at 20.00 s (20.00 s of the recording)");

    // Cutting the second rest away hides it with both moves beside it; the numbers keep their gap.
    f.model().setCuts({cutEdit(11, 15)});
    f.settle();
    view = f.view();
    ASSERT_EQ(view.rests.size(), 2u);
    EXPECT_EQ(view.rests[0].number, 1);
    EXPECT_EQ(view.rests[1].number, 3);
    EXPECT_TRUE(view.moves.empty());

    // A rest that arrives exactly where a cut ends stays.
    f.model().setCuts({cutEdit(10, 12)});
    f.settle();
    EXPECT_EQ(f.view().rests.size(), 3u);

    // A rest that does not rest at all is still a 2 pt block.
    f.model().setCuts({});
    f.model().setCursorKeyframes(std::vector<CursorKeyframe>{rest("a", 4, 4)});
    f.settle();
    view = f.view();
    ASSERT_EQ(view.rests.size(), 1u);
    EXPECT_DOUBLE_EQ(view.rests[0].x1 - view.rests[0].x0, 2);
}

TEST(PathLane, DraggedRestsClampAndSnap)
{
    PathFixture f;
    const double pps = f.frame().pps;
    const auto a = *f.find("a");
    struct Case {
        const char* name;
        RestPart part;
        // How far the pointer travels, in seconds; multiplying by pps gives the points a RestDrag
        // holds.
        double seconds;
        double arrive;
        double depart;
    };
    // Each case starts from the rest at 4 to 6 s. An end moved by -5 would reach 1 s and is held
    // at 4; a start moved by 5 would reach 9 s and is held at 6. An end moved by -1 + 3 / pps is 3
    // pt past the click at 5 s and snaps to it. The last body drag brings the start to 2 pt before
    // 40 s, and the departure follows to 42.
    const std::vector<Case> cases = {
        {"end moved out", RestPart::end, 1.5, 4, 7.5},
        {"end past the start stops there", RestPart::end, -5, 4, 4},
        {"start past the end stops there", RestPart::start, 5, 6, 6},
        {"end near a click lands on it", RestPart::end, -1 + 3 / pps, 4, 5},
        {"body keeps the length", RestPart::body, 3.5, 7.5, 9.5},
        {"body's start snaps to the playhead", RestPart::body, 36 - 2 / pps, 40, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = shifted(f.model(), pps, a, RestDrag{a.id, c.part, c.seconds * pps});
        EXPECT_NEAR(s.arrive, c.arrive, 1e-6);
        EXPECT_NEAR(s.depart, c.depart, 1e-6);
    }
    // A drag on another rest leaves this one alone.
    EXPECT_EQ(shifted(f.model(), pps, a, RestDrag{Uuid::fromName("b"), RestPart::body, 50}), a);
    // Beyond 6 pt nothing snaps.
    EXPECT_DOUBLE_EQ(snapped(f.model(), pps, 5 + 7 / pps), 5 + 7 / pps);
}

TEST(PathLane, RetimingIsOneUndoStepAndEscRestores)
{
    PathFixture f;
    auto* lanes = &f.lanes();
    const double pps = f.frame().pps;
    const auto before = f.model().currentDocument();
    const auto view = f.view();
    // Whole pixels only, so the press can miss the true edge by up to half a point; the expected
    // departure below allows for that.
    const QPoint end(int(std::round(view.rests[0].x1)), int(f.top() + PM::restY));
    const int dx = int(std::round(1.5 * pps));

    press(lanes, end);
    moveTo(lanes, end + QPoint(dx, 0));
    EXPECT_TRUE(f.timeline->state().restDrag);
    EXPECT_EQ(f.model().currentDocument(), before) << "nothing is written while dragging";
    // The button is still down after Escape, so the move and release that follow must neither
    // revive the drag nor write anything.
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    EXPECT_FALSE(f.timeline->state().restDrag);
    moveTo(lanes, end + QPoint(2 * dx, 0));
    release(lanes, end + QPoint(2 * dx, 0));
    f.settle();
    EXPECT_EQ(f.model().currentDocument(), before);

    press(lanes, end);
    moveTo(lanes, end + QPoint(dx / 2, 0));
    moveTo(lanes, end + QPoint(dx, 0));
    release(lanes, end + QPoint(dx, 0));
    f.settle();
    const auto a = *f.find("a");
    // The edge goes to the pointer rather than moving by dx, so the rounding of the press point is
    // part of the result.
    EXPECT_NEAR(a.depart, 6 + (end.x() + dx - view.rests[0].x1) / pps, 1e-6);
    EXPECT_DOUBLE_EQ(a.arrive, 4);
    EXPECT_TRUE(a.exactDepart);
    EXPECT_TRUE(a.pinned);
    // Two moves and a release still make a single step, since only the finished drag is written.
    EXPECT_EQ(f.editor->undoStepsTo(before), 1);
    ASSERT_TRUE(f.model().selection());
    EXPECT_EQ(*f.model().selection(), editor::EditorSelection::keyframe(a.id));
}

TEST(PathLane, DoubleClickAddsARestAndAClickMarkSeeks)
{
    PathFixture f;
    auto* lanes = &f.lanes();
    // 30 s lies past the last rest, which ends at 23 s, so the new rest comes fourth, at index 3.
    const QPoint empty(int(std::round(f.frame().viewX(30))), int(f.top() + 40));
    const double t = f.frame().timeAt(empty.x());
    doubleClick(lanes, empty);
    f.settle();
    const auto& rests = f.model().keyframePlayback().keyframes;
    ASSERT_EQ(rests.size(), 4u);
    EXPECT_NEAR(rests[3].arrive, t, 0.05);

    const auto view = f.view();
    click(lanes, QPoint(int(std::round(view.clicks[1].x)), int(f.top() + PM::clickY)));
    EXPECT_NEAR(f.model().currentTime(), 20, 0.21);
}

// The range bar's brackets on the ruler: a click leaves the selected rest selected, a
// double-click on either bracket shows the whole video again.
TEST(PathLane, BracketClicksKeepTheRestAndDoubleClicksClearTheRange)
{
    // The double-click clears the range, so each bracket gets a fixture of its own.
    for (bool leading : {true, false}) {
        SCOPED_TRACE(leading ? "in bracket" : "out bracket");
        PathFixture f;
        f.model().setPathRange(8.0, 30.0);
        f.model().selectKeyframe(Uuid::fromName("b"));
        f.settle();
        ASSERT_TRUE(f.model().pathRange());
        const auto bar = pathRangeBar(f.model().pathRange(), std::nullopt, f.model().timelineDuration(), f.frame().pps);
        const double left = leading ? bar.inBracketX : bar.outBracketX;
        // Bracket positions are measured along the unscrolled content: adding the inset and
        // subtracting the scroll gives lane-area x, and half a grip aims at the middle.
        const QPoint grip(int(std::round(TimelineMetrics::inset + left + PathRangeBar::grip / 2 - f.frame().scrollX)),
                          int(TimelineMetrics::rulerHeight / 2));
        // Elsewhere on the ruler a press moves the playhead, so an unchanged time shows that the
        // bracket took the press.
        const double playhead = f.model().currentOutputTime();
        click(&f.lanes(), grip);
        f.settle();
        ASSERT_TRUE(f.model().selectedKeyframe());
        EXPECT_EQ(f.model().selectedKeyframe()->id, Uuid::fromName("b"));
        EXPECT_TRUE(f.model().pathRange());
        EXPECT_DOUBLE_EQ(f.model().currentOutputTime(), playhead) << "a click on a bracket does not scrub";
        doubleClick(&f.lanes(), grip);
        f.settle();
        EXPECT_FALSE(f.model().pathRange());
    }
}

TEST(PathLane, PaintsRestsAndClicksAndNamesThem)
{
    PathFixture f;
    f.model().selectKeyframe(Uuid::fromName("b"));
    f.settle();
    const QImage image = f.grab();
    keepScreenshot(image, QStringLiteral("timeline-path-lane"));
    // The image covers the whole timeline, so lane-area points are shifted by this origin before a
    // pixel is read.
    const QPoint origin = f.lanes().mapTo(f.timeline.get(), QPoint(0, 0));
    auto pixel = [&](double x, double y) { return image.pixelColor(origin + QPoint(int(std::round(x)), int(std::round(y)))); };
    const auto view = f.view();
    const double restY = f.top() + PM::restY;
    // The unselected rest's bar in the path colour; the selected one brighter.
    const QColor bar = pixel((view.rests[2].x0 + view.rests[2].x1) / 2 + 4, restY);
    EXPECT_LT(std::abs(bar.hue() - Theme::path().hue()), 20) << bar.name().toStdString();
    const QColor selected = pixel((view.rests[1].x0 + view.rests[1].x1) / 2 + 4, restY);
    EXPECT_GT(selected.saturation() + selected.lightness(), bar.saturation() + bar.lightness());
    // The click's stem in the accent colour between the two lines.
    const QColor stem = pixel(view.clicks[1].x, f.top() + 40);
    EXPECT_LT(std::abs(stem.hue() - Theme::accent().hue()), 25) << stem.name().toStdString();

    std::vector<QString> names;
    for (const auto& item : f.lanes().accessibleItems())
        names.push_back(item.name);
    for (const char* name : {"Path lane", "Point 1", "Point 2", "Point 3", "Click"})
        EXPECT_NE(std::find(names.begin(), names.end(), QString::fromUtf8(name)), names.end()) << name;
}

} // namespace
} // namespace qc::editorui::test

namespace qc::editorui::test {
namespace {

// Alt+Right steps through the items from no selection. The first stop is recorded but not checked;
// the next two must be the rests at 4 and 12 s, in time order.
TEST(PathLane, TheKeyboardWalksTheRests)
{
    PathFixture f;
    f.model().setSelection(std::nullopt);
    f.settle();
    f.timeline->setFocus();
    std::vector<std::optional<editor::EditorSelection>> seen;
    for (int i = 0; i < 3; ++i) {
        key(f.timeline.get(), Qt::Key_Right, Qt::AltModifier);
        seen.push_back(f.model().selection());
    }
    using S = editor::EditorSelection;
    EXPECT_EQ(seen[1], std::optional(S::keyframe(Uuid::fromName("a"))));
    EXPECT_EQ(seen[2], std::optional(S::keyframe(Uuid::fromName("b"))));
}

} // namespace
} // namespace qc::editorui::test
