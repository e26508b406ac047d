// The path drawer's buttons and pickers, pressed with the mouse, each make one undo step.
#include "ShownDrawer.h"

#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/GlassSegmented.h"

#include <gtest/gtest.h>

#include <functional>

namespace qc::editorui::test {
namespace {

// Clicks the path drawer's controls with the mouse and compares the model before and after. The
// first test runs a table of cases, each on a fresh ShownDrawer in keyframe mode: prepare the
// model, find one control by object name, click it, then let the case check the result. The second
// test picks a segment of the moves control and follows its effect on the points, the curve slider
// and the readout. The drawer is synced before controls are looked up, since which ones exist
// depends on the model.
std::size_t pointCount(EditorModel& m) { return m.cursorKeyframes() ? m.cursorKeyframes()->size() : 0; }

// Four points: resting on the clicks at 5 and 20 s, and at 10 and 40 s without a click.
std::vector<CursorKeyframe> fourPoints()
{
    // Points 0 and 2 span the clicks: 4.8 to 5.5 covers 5 s, and 19.8 to 20.5 covers 20 s.
    std::vector<CursorKeyframe> points{{4.8, 5.5, 0.3, 0.3}, {10, 11, 0.5, 0.5}, {19.8, 20.5, 0.6, 0.6}, {40, 41, 0.2, 0.7}};
    for (std::size_t i = 0; i < points.size(); ++i) points[i].id = Uuid::fromName("point " + std::to_string(i));
    return points;
}

// setup runs before the point count and the document are captured, so its own edits stay out of
// the expected undo step.
struct PathCase {
    const char* name;
    std::function<void(ShownDrawer&)> setup;
    QString control;
    std::function<void(EditorModel&, std::size_t countBefore)> check;
};

TEST(PathDrawerPills, EachPressIsOneUndoStep)
{
    const std::vector<PathCase> cases{
        {"add at the playhead",
         [](ShownDrawer& s) { s.editor->seekToSource(30); },
         "path.add",
         [](EditorModel& m, std::size_t before) {
             EXPECT_EQ(pointCount(m), before + 1);
             ASSERT_TRUE(m.selectedKeyframe());
             EXPECT_TRUE(m.selectedKeyframe()->pinned);
         }},
        {"clean up moves", [](ShownDrawer&) {}, "path.cleanUp",
         [](EditorModel& m, std::size_t before) { EXPECT_LT(pointCount(m), before); }},
        {"reset to recorded",
         [](ShownDrawer& s) {
             // Edits a copy that lacks the first point, so the press has something to restore and
             // the count must rise.
             auto points = *s.editor->cursorKeyframes();
             points.erase(points.begin());
             s.editor->setCursorKeyframes(points);
         },
         "path.reset", [](EditorModel& m, std::size_t before) { EXPECT_GT(pointCount(m), before); }},
        {"delete the selected point",
         [](ShownDrawer& s) { s.editor->selectKeyframe(s.editor->cursorKeyframes()->at(1).id); }, "point.delete",
         [](EditorModel& m, std::size_t before) {
             EXPECT_EQ(pointCount(m), before - 1);
             EXPECT_FALSE(m.selection());
         }},
        {"pin the selected point",
         [](ShownDrawer& s) { s.editor->selectKeyframe(s.editor->cursorKeyframes()->at(1).id); }, "point.pinned",
         [](EditorModel& m, std::size_t) { EXPECT_TRUE(m.cursorKeyframes()->at(1).pinned); }},
        {"leave at the playhead before the arrival",
         [](ShownDrawer& s) {
             const auto& point = s.editor->cursorKeyframes()->at(2);
             s.editor->selectKeyframe(point.id);
             s.editor->seekToSource(point.arrive - 0.2);
         },
         "point.leaves.playhead",
         [](EditorModel& m, std::size_t) {
             // A departure is never before the arrival: the playhead's time is clamped to it.
             const auto& point = m.cursorKeyframes()->at(2);
             // Point 2 arrives at 19.8 and leaves at 20.5. With the playhead at 19.6, the press
             // must bring the departure to 19.8, not 19.6.
             EXPECT_DOUBLE_EQ(point.depart, point.arrive);
             EXPECT_TRUE(point.exactDepart);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownDrawer shown;
        shown.editor->toggleKeyframeMode();
        // The reset case keeps the path that keyframe mode came with; the others start from the
        // four known points.
        if (std::string(c.name) != "reset to recorded") shown.editor->setCursorKeyframes(fourPoints());
        shown.editor.settle();
        c.setup(shown);
        shown.editor.settle();
        shown.sync();
        const auto countBefore = pointCount(*shown.editor);
        const EditDocument before = shown.editor->currentDocument();
        QWidget* control = shown.find(c.control);
        // Null is tested first, so a missing control fails here instead of being dereferenced. A
        // failure ends the whole test and skips the remaining cases.
        ASSERT_TRUE(control && control->isVisible());
        shown.click(control);
        shown.editor.settle();
        c.check(*shown.editor, countBefore);
        EXPECT_EQ(shown.editor.undoStepsTo(before), 1);
    }
}

TEST(PathDrawerPills, ArcMovesBringTheCurveSlider)
{
    ShownDrawer shown;
    shown.editor->toggleKeyframeMode();
    shown.editor.settle();
    shown.sync();
    EXPECT_FALSE(shown.find<Slider>("path.curve"));
    auto* moves = shown.find<GlassSegmented>("path.moves");
    ASSERT_TRUE(moves);
    const EditDocument before = shown.editor->currentDocument();
    // ShownDrawer::click would hit the middle of the whole control, so this click is aimed at the
    // centre of segment 1.
    QTest::mouseClick(moves, Qt::LeftButton, {}, moves->segmentRect(1, moves->shownStyle()).center().toPoint());
    shown.sync();
    EXPECT_EQ(shown.editor->keyframeMotion(), KeyframeMotion::arc);
    for (const auto& p : *shown.editor->cursorKeyframes()) EXPECT_EQ(p.motion, KeyframeMotion::arc);
    auto* curve = shown.find<Slider>("path.curve");
    ASSERT_TRUE(curve);
    EXPECT_EQ(shown.editor.undoStepsTo(before), 1);

    // The curve has no default: its readout takes no click.
    shown.sync();
    // sync runs deferred deletions, which may include the earlier slider, so the pointer is
    // fetched again.
    curve = shown.find<Slider>("path.curve");
    const double bend = shown.editor->keyframeBend();
    auto* readout = static_cast<DrawerSlider*>(curve->parentWidget())->readout();
    EXPECT_EQ(readout->focusPolicy(), Qt::NoFocus);
    shown.click(readout);
    EXPECT_DOUBLE_EQ(shown.editor->keyframeBend(), bend);
}

}  // namespace
}  // namespace qc::editorui::test
