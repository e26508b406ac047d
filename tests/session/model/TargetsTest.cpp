/*
 * Checks what the model offers to record and how it settles on a choice: the lists of displays and
 * windows, the pickers, the area's size and the active session. Tests change the fake desk's
 * content and then call refreshDisplays(), since the model keeps the lists it last read;
 * windowContaining() looks at the desk anew instead.
 */
#include "TakeFixture.h"

#include <unistd.h>

namespace qc::test {
namespace {

using Targets = TakeFixture;

x11::DisplayInfo display(std::uint32_t id, x11::Rect frame)
{
    x11::DisplayInfo d;
    d.id = id;
    d.name = "out" + std::to_string(id);
    d.frame = frame;
    return d;
}

// An ordinary window on screen. The default pid stands for another application; pass getpid() for
// one of our own.
x11::WindowInfo window(std::uint32_t id, std::string app, x11::Rect frame, std::int32_t pid = 4242)
{
    x11::WindowInfo w;
    w.id = id;
    w.frameId = id;
    w.pid = pid;
    w.appName = std::move(app);
    w.frame = frame;
    w.onScreen = true;
    return w;
}

TEST_F(Targets, AChoiceThatWentAwayFallsBackToTheMainDisplayAndTheFirstWindow)
{
    auto& m = model();
    desk.content->content.displays = {display(1, {0, 0, 1920, 1080}), display(2, {1920, 0, 1280, 1024})};
    // Display 2 is second in the list but marked as main, so getting it shows that the main
    // display wins over the first.
    desk.content->main = 2;
    desk.content->content.windows = {window(11, "Editor", {0, 0, 800, 600}), window(12, "Shell", {10, 10, 600, 400})};
    m.refreshDisplays();
    EXPECT_EQ(m.selectedDisplayID(), 2u);
    EXPECT_EQ(m.selectedWindowID(), 11u);

    m.setSelectedDisplayID(1);
    m.setSelectedWindowID(12);
    m.refreshDisplays();
    EXPECT_EQ(m.selectedDisplayID(), 1u) << "a display still plugged in stays chosen";
    EXPECT_EQ(m.selectedWindowID(), 12u);

    desk.content->content.displays = {display(2, {1920, 0, 1280, 1024}), display(3, {0, 0, 800, 600})};
    desk.content->content.windows = {window(11, "Editor", {0, 0, 800, 600})};
    m.refreshDisplays();
    EXPECT_EQ(m.selectedDisplayID(), 2u) << "unplugged: the main display";
    EXPECT_EQ(m.selectedWindowID(), 11u) << "closed: the first window";

    desk.content->main.reset();
    // An id no display has. Display 2 was chosen and is still listed, so without this the choice
    // would simply be kept and the fallback not reached.
    m.setSelectedDisplayID(9);
    m.refreshDisplays();
    EXPECT_EQ(m.selectedDisplayID(), 2u) << "no main display: the first";

    desk.content->content.displays.clear();
    desk.content->content.windows.clear();
    m.refreshDisplays();
    EXPECT_FALSE(m.selectedDisplayID());
    EXPECT_FALSE(m.selectedWindowID());
}

TEST_F(Targets, AFailedListingKeepsTheListsAndSaysWhy)
{
    auto& m = model();
    m.refreshDisplays();
    ASSERT_EQ(m.displays().size(), 1u);
    desk.content->failure = "The X display could not be reached.";
    m.refreshDisplays();
    EXPECT_EQ(m.displays().size(), 1u);
    EXPECT_EQ(m.error(), "The screens and windows to record couldn't be listed: The X display could not be reached.");
}

TEST_F(Targets, OffersOtherApplicationsWindowsAndOnlyOurVisibleEditorWindows)
{
    auto& m = model();
    const std::int32_t self = static_cast<std::int32_t>(::getpid());
    FakeSession editor;
    editor.editor = true;
    editor.id = 21;
    FakeSession hiddenEditor;
    hiddenEditor.editor = true;
    hiddenEditor.visible = false;
    hiddenEditor.id = 22;
    m.registerSession(&editor);
    m.registerSession(&hiddenEditor);
    // This one is too narrow at 119 wide, the next is a strip on the dock layer, and the third has
    // no application name.
    auto tiny = window(14, "Tiny", {0, 0, 119, 500});
    auto panel = window(15, "Panel", {0, 0, 800, 40});
    panel.layer = x11::Layer::dock;
    auto nameless = window(16, "", {0, 0, 800, 600});
    // Windows 21 and 22 differ only in whether the session with their id is visible, and 23
    // belongs to our process without being a session's window.
    desk.content->content.windows = {window(21, "quellcast", {0, 0, 900, 700}, self),
                                     window(22, "quellcast", {0, 0, 900, 700}, self),
                                     window(23, "quellcast", {0, 0, 300, 90}, self), tiny, panel, nameless,
                                     window(17, "Browser", {50, 50, 1200, 800})};
    m.refreshDisplays();
    std::vector<std::uint32_t> offered;
    for (const auto& w : m.windows())
        offered.push_back(w.id);
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{21, 17}));
}

TEST_F(Targets, TheWindowWatchRunsOnlyInWindowModeWhileIdleAndABurstRefreshesOnce)
{
    auto& m = model();
    // Lets the event loop run anything queued while the model was built before the watch is
    // checked.
    test::spinEventLoop(0.01);
    EXPECT_FALSE(m.windowWatchRunning());
    m.setCaptureMode(CaptureMode::window);
    EXPECT_TRUE(m.windowWatchRunning());
    // Nothing here turns the event loop, so the refresh asked for is still waiting when it is
    // checked.
    for (int i = 0; i < 10; ++i)
        m.scheduleWindowRefresh();
    EXPECT_TRUE(m.windowRefreshPending());
    m.setCaptureMode(CaptureMode::display);
    EXPECT_FALSE(m.windowWatchRunning());
    EXPECT_FALSE(m.windowRefreshPending()) << "a mode change cancels the pending refresh";
}

TEST_F(Targets, SessionsRegisterOnceAndTheActiveOneIsTheKeyWindowElseTheLastActiveElseTheFirst)
{
    auto& m = model();
    EXPECT_EQ(m.activeSession(), nullptr);
    FakeSession a, b;
    m.registerSession(&a);
    m.registerSession(&a);
    m.registerSession(&b);
    EXPECT_EQ(m.sessions().size(), 2u);
    EXPECT_EQ(m.activeSession(), &a);
    m.sessionBecameActive(&b);
    EXPECT_EQ(m.activeSession(), &b);
    a.active = true;
    EXPECT_EQ(m.activeSession(), &a);

    FakeSession stranger;
    stranger.editor = true;
    // Never registered, yet an editor: unregistering it still counts as an editor going away.
    // Neither a nor b is marked as an editor, so the capture bar opens.
    m.unregisterSession(&stranger);
    EXPECT_EQ(desk.windows.count("openCaptureBar"), 1) << "an editor gone with no editor left brings the capture bar back";
    m.unregisterSession(&b);
    EXPECT_EQ(m.activeSession(), &a);
}

TEST_F(Targets, PickersOpenOnlyWhileIdle)
{
    auto& m = model();
    m.setRegion(QRectF(10, 10, 400, 300));
    m.pickRegion();
    EXPECT_EQ(m.captureMode(), CaptureMode::area);
    EXPECT_TRUE(desk.overlays->regionShowing);
    EXPECT_EQ(desk.overlays->pickerRegion, QRectF(10, 10, 400, 300));
    m.pickWindow();
    EXPECT_EQ(m.captureMode(), CaptureMode::window);
    EXPECT_FALSE(desk.overlays->regionShowing);
    EXPECT_TRUE(desk.overlays->windowPickerShowing);

    desk.permissions->access_[RecordingPermission::screen] = PermissionBackend::Access::refused;
    // Left true by the pick above; cleared so that the last check can tell whether the refused
    // pick opened it.
    desk.overlays->windowPickerShowing = false;
    std::optional<std::string> action;
    desk.windows.permissionsOpened = [&](const std::vector<RecordingPermission>& kinds,
                                         std::optional<std::string> title, std::function<void()>) {
        // This check would be skipped if the window never opened; comparing the title after
        // pickWindow() catches that.
        EXPECT_EQ(kinds, std::vector<RecordingPermission>{RecordingPermission::screen});
        action = title;
    };
    m.pickWindow();
    EXPECT_EQ(action, "Pick a Window");
    EXPECT_FALSE(desk.overlays->windowPickerShowing);
}

} // namespace
} // namespace qc::test

namespace qc::test {
namespace {

// 1280 by 800 is 16:10 and 1920 by 1080 is 16:9, so those switch the ratio. 1000 by 1000 leaves it
// at 4:3, and the area still takes the square size as given instead of being fitted to the ratio.
TEST_F(Targets, AnExactAreaSizeTakesTheShapeWhoseStandardSizeItIs)
{
    struct Case {
        QSizeF pixels;
        CaptureRatio before;
        CaptureRatio after;
    };
    const std::vector<Case> cases{
        {{1280, 800}, CaptureRatio::r16x9, CaptureRatio::r16x10},
        {{1920, 1080}, CaptureRatio::free, CaptureRatio::r16x9},
        {{1000, 1000}, CaptureRatio::r4x3, CaptureRatio::r4x3},
    };
    auto& m = model();
    for (const auto& c : cases) {
        m.setCaptureRatio(c.before);
        m.setRegion(QRectF(100, 100, 200, 200));
        m.setAreaSize(c.pixels);
        EXPECT_EQ(m.captureRatio(), c.after);
        ASSERT_TRUE(m.region());
        EXPECT_EQ(m.region()->size(), c.pixels);
        EXPECT_EQ(m.captureMode(), CaptureMode::area);
        EXPECT_TRUE(desk.overlays->regionShowing);
    }
}

TEST_F(Targets, ALinkedWindowIsLookedUpAmongTheWindowsOnScreenNow)
{
    auto& m = model();
    desk.content->content.windows = {window(11, "Editor", {0, 0, 1200, 800})};
    m.refreshDisplays();
    ASSERT_EQ(m.windows().size(), 1u);
    // A small window the picker leaves out, and one that opened after the list was read.
    desk.content->content.windows = {window(12, "Notes", {300, 300, 100, 70}), window(13, "Sketch", {0, 0, 800, 600}),
                                     window(11, "Editor", {0, 0, 1200, 800})};
    // Notes spans 300 to 400 across and 300 to 370 down, so it holds the first area. A match is a
    // name, whatever its letter case, or a window id: 11 finds Editor although Sketch comes
    // earlier in the list. With no match the first window that holds the whole area is taken. The
    // last area reaches 1010 across, past Sketch's 800, and Editor is big enough but does not
    // match, so nothing is found.
    const struct {
        QRectF area;
        std::optional<std::string> match;
        std::optional<std::uint32_t> found;
    } cases[] = {
        {{310, 310, 50, 40}, std::string("notes"), 12},
        {{10, 10, 400, 300}, std::string("sketch"), 13},
        {{10, 10, 400, 300}, std::string("11"), 11},
        {{10, 10, 400, 300}, std::nullopt, 13},
        {{10, 10, 1000, 700}, std::string("sketch"), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = m.windowContaining(c.area, c.match);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.found) << c.match.value_or("any");
    }
    EXPECT_EQ(m.windows().size(), 1u) << "the picker's list is left alone";
}

} // namespace
} // namespace qc::test
