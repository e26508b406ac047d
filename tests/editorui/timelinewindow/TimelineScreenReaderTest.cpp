// What a screen reader learns from the timeline in the editor window, read from a process of
// its own over the accessibility bus while keys are typed through the display server: the
// playhead's time is the timeline's value and each key that moves it tells the new time; Alt+arrows
// put the reader on the block they select; the steps of a selected handle tell its new time. And
// the keys that move and resize zoom blocks and pointer hides, as the window manager passes them.
#include "../window/RealInput.h"

#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/LaneHeaders.h"
#include "ui-kit/theme/Theme.h"
#include "support/ScreenReaderProcess.h"
#include "support/EventLoop.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"

#include <QAbstractButton>

#include <algorithm>

namespace qc::editorui::test {
namespace {

using qc::test::describe;
using qc::test::EventListener;
using qc::test::HeardEvent;

bool isValueOf(const HeardEvent& e, const QString& name)
{
    return e.event == QLatin1String("PropertyChange") && e.detail == QLatin1String("accessible-value") && e.name == name;
}

// The focus arriving on an object whose name starts so.
bool isFocusOn(const HeardEvent& e, const QString& name)
{
    return e.event == QLatin1String("StateChanged") && e.detail == QLatin1String("focused") && e.on &&
           e.name.startsWith(name);
}

const HeardEvent* lastValueOf(const std::vector<HeardEvent>& events, const QString& name)
{
    const HeardEvent* found = nullptr;
    for (const auto& e : events)
        if (isValueOf(e, name))
            found = &e;
    return found;
}

// The window has handled what a change of the selection set off (the drawer, the lanes'
// layout) and the timeline still has the keyboard focus, where the keys typed next go.
bool settledWithFocusOn(QWidget* timeline)
{
    return qc::test::waitUntilSettled([&] { return timeline->hasFocus(); }, 20);
}

const HeardEvent* focusOn(const std::vector<HeardEvent>& events, const QString& name)
{
    const HeardEvent* found = nullptr;
    for (const auto& e : events)
        if (isFocusOn(e, name))
            found = &e;
    return found;
}

TEST_F(EditorWindowTest, AScreenReaderHearsThePlayheadTheChosenBlockAndTheSteppedHandle)
{
    installKitAccessibility();
    fixtures::FixtureSpec spec;
    spec.duration = 10;
    ASSERT_NO_FATAL_FAILURE(open(spec));
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); })) << "the editor never became active";
    // Two touching zooms: the second carries a transition handle from the first.
    editor().addZoom(2.0, 1.5);
    editor().addZoom(3.5, 1.5);
    ASSERT_EQ(editor().zooms().size(), 2u);
    editor().setSelection(std::nullopt);
    EditorTimeline* timeline = window->timeline();
    focusByKeyboard(timeline);
    ASSERT_TRUE(timeline->hasFocus());

    EventListener listener;
    ASSERT_TRUE(listener.ready()) << "the listener never came up on the accessibility bus";
    const QString timelineName = QStringLiteral("Timeline");
    const double frame = 1.0 / editor().canvas().frameRate;

    // The playhead: Home, then three frames on; each press tells the time.
    ASSERT_TRUE(typeByHand("Home Right Right Right", 30));
    auto heard = listener.take([&](const HeardEvent& e) { return isValueOf(e, timelineName) && e.value && *e.value > 2.5 * frame; });
    const HeardEvent* value = lastValueOf(heard, timelineName);
    ASSERT_TRUE(value && value->value) << "no value change from the timeline:\n" << describe(heard);
    EXPECT_NEAR(*value->value, 3 * frame, 1e-3);
    EXPECT_NEAR(*value->value, editor().currentOutputTime(), 1e-3);
    ASSERT_TRUE(typeByHand("End"));
    heard = listener.take([&](const HeardEvent& e) { return isValueOf(e, timelineName) && e.value && *e.value > 9; });
    value = lastValueOf(heard, timelineName);
    ASSERT_TRUE(value && value->value) << describe(heard);
    EXPECT_NEAR(*value->value, editor().currentOutputTime(), 1e-3);

    // Alt+Right from nothing selected chooses the first block, the clip; the reader is put on it.
    ASSERT_TRUE(typeByHand("alt+Right"));
    heard = listener.take([](const HeardEvent& e) { return isFocusOn(e, QStringLiteral("Clip")); });
    ASSERT_TRUE(editor().selection()) << "Alt+Right selected nothing";
    EXPECT_TRUE(focusOn(heard, QStringLiteral("Clip"))) << "the reader was not put on the chosen block:\n" << describe(heard);
    ASSERT_TRUE(typeByHand("alt+Right alt+Right", 60));
    heard = listener.take([](const HeardEvent& e) { return isFocusOn(e, QStringLiteral("Zoom")); });
    ASSERT_TRUE(editor().selection());
    ASSERT_EQ(editor().selection()->kind, editor::EditorSelection::Kind::zoom);
    ASSERT_EQ(editor().selection()->id, editor().zooms()[1].id);
    const HeardEvent* onZoom = focusOn(heard, QStringLiteral("Zoom"));
    ASSERT_TRUE(onZoom) << "the reader was not put on the second zoom:\n" << describe(heard);
    EXPECT_NE(onZoom->name, QStringLiteral("Zoom transition")) << "the reader went to the handle, not the block";

    // Ctrl+Right steps the transition into the second zoom: the reader goes to the handle and
    // hears its time after each step.
    const QString handle = QStringLiteral("Zoom transition");
    ASSERT_TRUE(typeByHand("ctrl+Right ctrl+Right", 60));
    heard = listener.take([&](const HeardEvent& e) { return isValueOf(e, handle); });
    EXPECT_TRUE(focusOn(heard, handle)) << describe(heard);
    const HeardEvent* step = lastValueOf(heard, handle);
    EXPECT_TRUE(step && step->value) << "the stepped handle told no time:\n" << describe(heard);

    // Esc lets go of the selection: the reader is back on the timeline.
    ASSERT_TRUE(typeByHand("Escape Escape", 60));
    heard = listener.take([&](const HeardEvent& e) { return isFocusOn(e, timelineName); });
    EXPECT_FALSE(editor().selection());
    EXPECT_TRUE(focusOn(heard, timelineName)) << describe(heard);

    // Stepping a block's end tells the block's new span from the block itself.
    editor().setSelection(editor::EditorSelection::zoom(editor().zooms()[0].id));
    ASSERT_TRUE(settledWithFocusOn(timeline));
    ASSERT_TRUE(typeByHand("ctrl+shift+Left ctrl+shift+Left", 60));
    heard = listener.take([&](const HeardEvent& e) {
        return e.event == QLatin1String("PropertyChange") && e.detail == QLatin1String("accessible-value") &&
               e.name.startsWith(QStringLiteral("Zoom")) && e.name != handle;
    });
    bool blockTold = false;
    for (const auto& e : heard)
        blockTold |= e.event == QLatin1String("PropertyChange") && e.detail == QLatin1String("accessible-value") &&
                     e.name.startsWith(QStringLiteral("Zoom")) && e.name != handle;
    EXPECT_TRUE(blockTold) << "the stepped block told nothing:\n" << describe(heard);
    ASSERT_TRUE(typeByHand("ctrl", 0));
}

// The block keys typed through the display server, as the window manager lets them through:
// a zoom's start and end and a pointer hide whole.
TEST_F(EditorWindowTest, ZoomAndHideBlocksMoveAndResizeByKeys)
{
    fixtures::FixtureSpec spec;
    spec.duration = 10;
    ASSERT_NO_FATAL_FAILURE(open(spec));
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); })) << "the editor never became active";
    editor().addZoom(2.0, 2.0);
    editor().addCursorHide(6.0, 1.0);
    ASSERT_EQ(editor().zooms().size(), 1u);
    ASSERT_EQ(editor().cursorHides().size(), 1u);
    // A person takes longer than the moment in which edits join into one undo step; each run
    // of steps below begins once the edits before it are a step of their own.
    const auto settledHistory = [&] { return spinUntil([&] { return editor().historySettled(); }, 30); };
    ASSERT_TRUE(settledHistory());
    const auto zoom = editor().zooms()[0];
    const auto hide = editor().cursorHides()[0];
    // Screen readers hear the hide as what it is, not as the lane it lies in.
    ASSERT_TRUE(spinUntil([&] {
        const auto items = window->timeline()->lanes()->accessibleItems();
        return std::any_of(items.begin(), items.end(), [](const LaneArea::Item& i) { return i.name == QStringLiteral("Pointer hide"); });
    }, 10)) << "no block named Pointer hide";
    const double frame = 1.0 / editor().canvas().frameRate;
    focusByKeyboard(window->timeline());

    editor().setSelection(editor::EditorSelection::zoom(zoom.id));
    ASSERT_TRUE(settledWithFocusOn(window->timeline()));
    ASSERT_TRUE(typeByHand("ctrl+comma ctrl+comma ctrl+shift+Right", 60));
    ASSERT_TRUE(typeByHand("ctrl", 0)) << "letting go of Ctrl ends the run";
    ASSERT_EQ(editor().zooms().size(), 1u);
    EXPECT_NEAR(editor().zooms()[0].start, zoom.start - 2 * frame, 1e-6);
    EXPECT_NEAR(editor().zooms()[0].end, zoom.end + frame, 1e-6);
    ASSERT_TRUE(settledHistory());

    editor().setSelection(editor::EditorSelection::cursorHide(hide.id));
    ASSERT_TRUE(settledWithFocusOn(window->timeline()));
    ASSERT_TRUE(typeByHand("ctrl+Right ctrl+Right ctrl+Right", 60));
    ASSERT_TRUE(typeByHand("ctrl", 0));
    ASSERT_EQ(editor().cursorHides().size(), 1u);
    EXPECT_NEAR(editor().cursorHides()[0].start, hide.start + 3 * frame, 1e-6);
    EXPECT_NEAR(editor().cursorHides()[0].end, hide.end + 3 * frame, 1e-6);
    EXPECT_FALSE(editor().isDraggingBlock());
    ASSERT_TRUE(settledHistory());
    // Both runs are undone one at a time.
    editor().undo();
    ASSERT_EQ(editor().cursorHides().size(), 1u) << "the first undo took the pointer hide away";
    EXPECT_NEAR(editor().cursorHides()[0].start, hide.start, 1e-6);
    editor().undo();
    ASSERT_EQ(editor().zooms().size(), 1u) << "the second undo took the zoom away";
    EXPECT_NEAR(editor().zooms()[0].start, zoom.start, 1e-6);
}

// Each lane tool the keyboard moves to shows the accent ring, as every kit button does.
TEST_F(EditorWindowTest, EveryLaneToolShowsTheFocusRingFromTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); })) << "the editor never became active";
    const auto tools = window->timeline()->headers()->findChildren<QAbstractButton*>();
    ASSERT_GE(tools.size(), 5);
    for (QAbstractButton* tool : tools) {
        SCOPED_TRACE(tool->accessibleName().toStdString());
        // The picture on screen: the tool's place in the whole window.
        const QRect place(tool->mapTo(window.get(), QPoint(0, 0)), tool->size());
        window->timeline()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(settledWithFocusOn(window->timeline()));
        const int unfocused = accentPixels(window->grab(place).toImage());
        // Reached with a real Tab from the stop before it.
        QWidget* before = tool->previousInFocusChain();
        while (before && (before->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            before = before->previousInFocusChain();
        ASSERT_TRUE(before);
        focusByKeyboard(before);
        ASSERT_TRUE(typeByHand("Tab"));
        ASSERT_TRUE(tool->hasFocus()) << "Tab went elsewhere";
        // The ring is drawn from the focus and how it came; the picture is taken once the
        // window has handled the focus change.
        qc::test::waitUntilSettled([&] { return showsFocusRing(tool); }, 20);
        const QImage shown = window->grab(place).toImage();
        keepScreenshot(shown, QStringLiteral("lane-tool-ring-") + tool->accessibleName());
        EXPECT_GT(accentPixels(shown), unfocused + 2 * place.width()) << "no focus ring";
    }
}

} // namespace
} // namespace qc::editorui::test
