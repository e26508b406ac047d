#include "TimelineFixture.h"

#include "editorui/model/ClipMarks.h"
#include "editorui/model/DisplayTime.h"
#include "editorui/model/LaneHandles.h"
#include "editorui/model/PathLaneView.h"

namespace qc::editorui::test {
namespace {

using editor::EditorSelection;
using editor::test::block;

// One press per step, a positive count later: Ctrl with the arrows for the whole or the handle,
// with Shift as well for the end, and Ctrl with comma and period for the start.
void steps(TimelineFixture& f, const std::vector<int>& run, RestPart part = RestPart::body)
{
    for (int n : run)
        for (int i = 0; i < std::abs(n); ++i) {
            if (part == RestPart::start)
                key(f.timeline.get(), n < 0 ? Qt::Key_Comma : Qt::Key_Period, Qt::ControlModifier);
            else
                key(f.timeline.get(), n < 0 ? Qt::Key_Left : Qt::Key_Right,
                    part == RestPart::end ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        }
}
// Letting go of Ctrl ends the run.
void letGo(TimelineFixture& f)
{
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(f.timeline.get(), &up);
    f.settle();
}
int total(const std::vector<int>& run)
{
    int sum = 0;
    for (int n : run)
        sum += n;
    return sum;
}
// The value screen readers hear of the handle the keys move.
QString handleValue(TimelineFixture& f)
{
    for (const auto& item : f.lanes().accessibleItems())
        if (item.handle && item.selected)
            return item.value;
    return {};
}
// The first time in a handle's value after `prefix`, read back as a number (-1 when missing);
// the value gives hundredths.
double timeAfter(const QString& value, const QString& prefix)
{
    if (!value.startsWith(prefix))
        return -1;
    bool ok = false;
    const double t = value.mid(prefix.size()).section(QLatin1Char('s'), 0, 0).section(QChar(0x2013), 0, 0).toDouble(&ok);
    return ok ? t : -1;
}

// Runs of steps, each one undo step; the last one is put back with Esc.
const std::vector<std::vector<int>> kRuns = {{3}, {-5}, {4, -1}};

TEST(HandleKeys, AJoinRollsAFrameAStep)
{
    TimelineFixture f;
    const double frame = 1.0 / frameGrid(f.model());
    for (const auto& run : kRuns) {
        f.model().setSplits({30});
        f.model().setSelection(EditorSelection::split(30));
        f.settle();
        const auto before = f.model().currentDocument();
        steps(f, run);
        // The pointer passing over the lanes meanwhile leaves the run alone.
        mouse(&f.lanes(), QEvent::MouseMove, f.at(45, clipLane), Qt::NoButton);
        EXPECT_TRUE(f.model().rollPreview()) << "the roll shows live while Ctrl is held";
        EXPECT_NEAR(timeAfter(handleValue(f), QStringLiteral("Join at ")), 30 + total(run) * frame, 0.006)
            << handleValue(f).toStdString();
        letGo(f);
        ASSERT_EQ(f.model().splits().size(), 1u);
        EXPECT_NEAR(f.model().splits()[0], 30 + total(run) * frame, 1e-6);
        EXPECT_EQ(f.editor->undoStepsTo(before), 1);
        EXPECT_FALSE(f.model().isDraggingBlock());
        // The split stays selected where it went, so the next run rolls it on.
        ASSERT_TRUE(f.model().selection());
        EXPECT_EQ(f.model().selection()->kind, EditorSelection::Kind::split);
    }

    // Esc puts the join back; the run leaves no undo step.
    f.model().setSplits({30});
    f.model().setSelection(EditorSelection::split(30));
    f.settle();
    const auto before = f.model().currentDocument();
    steps(f, {6});
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    steps(f, {0});
    letGo(f);
    EXPECT_EQ(f.model().currentDocument(), before);
    EXPECT_FALSE(f.model().rollPreview());

    // A join stops where the drag stops: at the roll's own limit.
    f.model().setSplits({30, 30.2});
    f.model().setSelection(EditorSelection::split(30.2));
    f.settle();
    std::optional<editor::EditorModel::Join> join;
    for (const auto& mark : clipMarks(f.model(), f.frame()).joins)
        if (joinSelection(f.model(), mark.segment) == EditorSelection::split(30.2))
            join = f.model().join(mark.segment);
    ASSERT_TRUE(join);
    steps(f, {-30, 1});
    letGo(f);
    ASSERT_EQ(f.model().splits().size(), 2u);
    EXPECT_NEAR(f.model().splits()[1], 30.2 + join->lowest + frame, 1e-6) << "a step back from the limit moves at once";
}

TEST(HandleKeys, AZoomTransitionGrowsAndShrinksAFrameAStep)
{
    TimelineFixture f;
    const double frame = 1.0 / frameGrid(f.model());
    auto a = block(10, 14, "a");
    auto b = block(14, 18, "b");
    const auto ease = [&] {
        for (const auto& z : f.model().zooms())
            if (z.id == b.id)
                return z.ease;
        return -1.0;
    };
    for (const auto& run : kRuns) {
        b.ease = 0.5;
        f.model().setZooms({a, b});
        f.model().setSelection(EditorSelection::zoom(b.id));
        f.settle();
        const auto before = f.model().currentDocument();
        steps(f, run);
        EXPECT_NEAR(timeAfter(handleValue(f), {}), 0.5 + total(run) * frame, 0.006) << handleValue(f).toStdString();
        letGo(f);
        EXPECT_NEAR(ease(), 0.5 + total(run) * frame, 1e-6);
        EXPECT_EQ(f.editor->undoStepsTo(before), 1);
    }

    b.ease = 0.5;
    f.model().setZooms({a, b});
    f.model().setSelection(EditorSelection::zoom(b.id));
    f.settle();
    const auto before = f.model().currentDocument();
    steps(f, {4});
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    letGo(f);
    EXPECT_EQ(f.model().currentDocument(), before);

    // Shorter than the least transition it becomes a cut; one step up gives the least again.
    steps(f, {-30});
    letGo(f);
    EXPECT_EQ(ease(), 0);
    steps(f, {1});
    letGo(f);
    EXPECT_NEAR(ease(), std::max(frame, 0.04), 1e-6);
    // It never grows past the drag's limit.
    steps(f, {200});
    letGo(f);
    for (const auto& z : f.model().zooms()) {
        if (z.id == b.id) {
            EXPECT_NEAR(ease(), std::min(2.0, f.model().maxTransition(z)), 1e-6);
        }
    }

    // A zoom with no block touching it before has no transition handle: the keys move it whole
    // (here back, away from the block after it).
    f.model().setSelection(EditorSelection::zoom(a.id));
    f.settle();
    const double playhead = f.model().currentOutputTime();
    steps(f, {-1});
    letGo(f);
    EXPECT_FALSE(f.model().isDraggingBlock());
    EXPECT_EQ(f.model().currentOutputTime(), playhead) << "the playhead moved instead of the block";
    EXPECT_NEAR(f.model().zooms().front().start, 10 - frame, 1e-6);
}

// A zoom block and a pointer hide move whole and by either edge, a frame a step, each run one
// undo step; they stop where their drags stop.
TEST(HandleKeys, ZoomAndHideBlocksMoveAndResizeAFrameAStep)
{
    TimelineFixture f;
    const double frame = 1.0 / frameGrid(f.model());
    struct Case {
        const char* name;
        bool hide;
        RestPart part;
        std::vector<int> run;
        double start;
        double end;
    };
    const double s = frame;
    const std::vector<Case> cases = {
        {"zoom whole", false, RestPart::body, {3, -1}, 20 + 2 * s, 24 + 2 * s},
        {"zoom start", false, RestPart::start, {-4}, 20 - 4 * s, 24},
        {"zoom end", false, RestPart::end, {5}, 20, 24 + 5 * s},
        {"hide whole", true, RestPart::body, {-3}, 20 - 3 * s, 24 - 3 * s},
        {"hide start", true, RestPart::start, {2}, 20 + 2 * s, 24},
        {"hide end", true, RestPart::end, {-2, 1}, 20, 24 - s},
        // An edge is held back before it meets the other one, as when dragged.
        {"hide end past its start", true, RestPart::end, {-int(std::ceil(6 / s))}, 20, -1},
    };
    const auto span = [&](bool hide) -> std::pair<double, double> {
        if (hide)
            return f.model().cursorHides().empty() ? std::pair{-1.0, -1.0}
                                                   : std::pair{f.model().cursorHides()[0].start, f.model().cursorHides()[0].end};
        return f.model().zooms().empty() ? std::pair{-1.0, -1.0} : std::pair{f.model().zooms()[0].start, f.model().zooms()[0].end};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.model().setZooms({});
        f.model().setCursorHides({});
        if (c.hide) {
            f.model().addCursorHide(20, 4);
            ASSERT_EQ(f.model().cursorHides().size(), 1u);
            f.model().setSelection(EditorSelection::cursorHide(f.model().cursorHides()[0].id));
        } else {
            f.model().setZooms({block(20, 24, "z")});
            f.model().setSelection(EditorSelection::zoom(f.model().zooms()[0].id));
        }
        f.settle();
        const auto [start0, end0] = span(c.hide);
        ASSERT_NEAR(start0, 20, 1e-6);
        ASSERT_NEAR(end0, 24, 1e-6);
        const auto before = f.model().currentDocument();
        const double playhead = f.model().currentOutputTime();
        steps(f, c.run, c.part);
        letGo(f);
        const auto [start, end] = span(c.hide);
        EXPECT_NEAR(start, c.start, 1e-6);
        if (c.end >= 0)
            EXPECT_NEAR(end, c.end, 1e-6);
        else
            EXPECT_GT(end, start + frame / 2) << "the end passed the start";
        EXPECT_EQ(f.editor->undoStepsTo(before), 1);
        EXPECT_EQ(f.model().currentOutputTime(), playhead) << "the keys moved the playhead";
        EXPECT_FALSE(f.model().isDraggingBlock());
    }

    // Esc puts the block back.
    f.model().setCursorHides({});
    f.model().setZooms({block(20, 24, "z")});
    f.model().setSelection(EditorSelection::zoom(f.model().zooms()[0].id));
    f.settle();
    const auto before = f.model().currentDocument();
    steps(f, {6}, RestPart::end);
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    letGo(f);
    EXPECT_EQ(f.model().currentDocument(), before);
}

// The shared recording in path mode with three rests.
TEST(HandleKeys, ARestMovesAndItsEndsRetimeAFrameAStep)
{
    TimelineFixture f;
    const double frame = 1.0 / frameGrid(f.model());
    const auto find = [&](const char* name) {
        for (const auto& k : f.model().keyframePlayback().keyframes)
            if (k.id == Uuid::fromName(name))
                return k;
        return CursorKeyframe{};
    };
    struct Case {
        const char* name;
        RestPart keys;
        std::vector<int> run;
        double arrive;
        double depart;
    };
    const double s = frame;
    const std::vector<Case> cases = {
        {"whole, right", RestPart::body, {3}, 12 + 3 * s, 14 + 3 * s},
        {"whole, back and forth", RestPart::body, {-4, 1}, 12 - 3 * s, 14 - 3 * s},
        {"start", RestPart::start, {-2}, 12 - 2 * s, 14},
        {"end", RestPart::end, {5}, 12, 14 + 5 * s},
        // The start never passes the end, as when dragged.
        {"start past the end", RestPart::start, {int(std::ceil(3 / s))}, 14, 14},
    };
    f.model().setKeyframeMode(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.model().setCursorKeyframes(std::vector<CursorKeyframe>{rest("a", 4, 6), rest("b", 12, 14), rest("c", 22, 23)});
        f.model().setSelection(EditorSelection::keyframe(Uuid::fromName("b")));
        f.model().seekToOutput(40);
        f.settle();
        const auto before = f.model().currentDocument();
        steps(f, c.run, c.keys);
        EXPECT_EQ(find("b").arrive, 12) << "written once, when the run ends";
        const QString value = handleValue(f);
        EXPECT_NEAR(timeAfter(value, QStringLiteral("Point 2: rests ")), c.arrive, 0.006) << value.toStdString();
        EXPECT_NEAR(timeAfter(value, value.section(QChar(0x2013), 0, 0) + QChar(0x2013)), c.depart, 0.006)
            << value.toStdString();
        letGo(f);
        EXPECT_NEAR(find("b").arrive, c.arrive, 1e-6);
        EXPECT_NEAR(find("b").depart, c.depart, 1e-6);
        EXPECT_EQ(f.editor->undoStepsTo(before), 1);
    }

    f.model().setCursorKeyframes(std::vector<CursorKeyframe>{rest("a", 4, 6), rest("b", 12, 14), rest("c", 22, 23)});
    f.model().setSelection(EditorSelection::keyframe(Uuid::fromName("b")));
    f.settle();
    const auto before = f.model().currentDocument();
    steps(f, {5});
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    letGo(f);
    EXPECT_EQ(f.model().currentDocument(), before);
    EXPECT_FALSE(f.timeline->state().restDrag);
}

} // namespace
} // namespace qc::editorui::test
