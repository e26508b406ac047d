/*
 * Opens the real permissions window and settings page on a fake backend and fake agents, and works
 * them as a user would: by buttons, keys and closing. The tests find controls by accessible name
 * or label text, so they also hold those names in place. The window rebuilds its contents when
 * permissions or agent statuses change, so lookups are repeated after such a change or wrapped in
 * a wait. Settings live in a temporary folder per test, which keeps one test's answers from
 * reaching the next.
 */
#include "../../session/model/Fakes.h"
#include "../model/FakeAgents.h"

#include "permissions/PermissionBackend.h"
#include "permissions/PermissionsState.h"
#include "permissionsui/model/AgentRowsState.h"
#include "permissionsui/views/AgentBox.h"
#include "permissionsui/views/BottomFade.h"
#include "permissionsui/views/PermissionCard.h"
#include "permissionsui/views/PermissionsSettingsPage.h"
#include "permissionsui/views/PermissionsView.h"
#include "permissionsui/views/PermissionsWindow.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/KeyboardReach.h"
#include "support/TempDir.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/theme/AppLook.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeyEvent>
#include <QTest>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace qc::test {

namespace {

using K = RecordingPermission;

using FakeBackend = FakePermissions;

// Saves a picture for people to look at, under QC_BUILD_DIR or else the current folder. The result
// of saving is not checked, so a picture that cannot be written does not fail a test.
QImage screenshot(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    const char* build = std::getenv("QC_BUILD_DIR");
    const QString folder = QString(build ? build : ".") + "/screenshots/permissions";
    QDir().mkpath(folder);
    image.save(folder + "/" + name + ".png");
    return image;
}

// Hidden buttons do not count, so a null result means that the control is not on offer at the
// moment. The pointer is good until the view is next rebuilt; look the button up again after that.
QAbstractButton* button(QWidget* root, const QString& name)
{
    for (auto* b : root->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name && b->isVisible())
            return b;
    return nullptr;
}

// Compares the whole text of a visible label, so part of a sentence does not match.
bool shows(QWidget* root, const QString& text)
{
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

// The order of the members matters. The folder exists before the environment variable points to
// it, and the window comes last, so it is destroyed while the backend, the agents and the counter
// it refers to still exist.
class PermissionsWindowTest : public ::testing::Test {
protected:
    PermissionsWindowTest() : config_("XDG_CONFIG_HOME", (temp_ / "config").string())
    {
        // The application's store is shared by the whole process and may still hold an earlier
        // test's values. Reading it again takes up the new, empty folder before a test shows the
        // window.
        SettingsStore::application().reload();
    }

    TempDir temp_;
    ScopedEnv config_;
    FakeBackend backend;
    FakeAgents agents;
    int relaunched = 0;
    permissionsui::PermissionsWindow window{backend, [this] { ++relaunched; }, agents.configuration()};
};

} // namespace

TEST_F(PermissionsWindowTest, BeforeATakeWithoutScreenRecordingThereIsNoGoAhead)
{
    backend.access_[K::screen] = PermissionBackend::Access::refused;
    backend.access_[K::microphone] = PermissionBackend::Access::refused;
    int started = 0;
    window.show({K::screen, K::accessibility, K::microphone}, std::nullopt, [&] { ++started; });
    QWidget* w = window.window();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_TRUE(shows(w, "Before you record"));
    EXPECT_TRUE(shows(w, "Screen Recording is needed to record."));
    EXPECT_EQ(button(w, "Start Recording"), nullptr);
    EXPECT_EQ(button(w, "Record Anyway"), nullptr);
    const auto cards = w->findChildren<permissionsui::PermissionCard*>();
    // Three kinds are asked for, but the allowed one is folded away and gets no card.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.back()->row().kind, K::screen) << "Screen Recording comes last while it is missing";
    screenshot(*w, "before-you-record-screen-missing");

    // Asking for Screen Recording turns the restart hint into "Quit & Reopen".
    button(w, QString::fromUtf8("Allow\u2026 Screen Recording"))->click();
    EXPECT_TRUE(window.state()->askedForScreen());
    // Lets the view rebuild before the new button is looked up.
    spinEventLoop(0.05);
    ASSERT_NE(button(w, "Quit & Reopen"), nullptr);
    button(w, "Quit & Reopen")->click();
    // The relaunch callback just counts, so the window stays open and the test can go on with it.
    EXPECT_EQ(relaunched, 1);

    // Allowed while the window is open: the go-ahead appears and starts the take after closing.
    backend.access_[K::screen] = PermissionBackend::Access::allowed;
    // Reads the backend now instead of waiting for the next poll.
    window.state()->refresh();
    spinEventLoop(0.05);
    // The microphone is still refused, hence this title and not "Start Recording".
    ASSERT_NE(button(w, "Record Anyway"), nullptr);
    button(w, "Record Anyway")->click();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(window.visible());
    EXPECT_EQ(window.state(), nullptr) << "polling stops with the window";
}

TEST_F(PermissionsWindowTest, ClosingTheWindowStartsNothingAndSetupReplacesIt)
{
    int started = 0;
    backend.access_[K::accessibility] = PermissionBackend::Access::refused;
    // Accessibility is refused but not listed, so it does not hold this take back and the go-ahead
    // carries the action's title.
    window.show({K::screen}, QString("Pick a Window"), [&] { ++started; });
    ASSERT_NE(button(window.window(), "Pick a Window"), nullptr);
    // Closed the way the title bar does it, without the go-ahead: the start callback must not run.
    window.window()->close();
    spinEventLoop(0.05);
    EXPECT_FALSE(window.visible());
    EXPECT_EQ(started, 0);

    window.show({K::screen, K::accessibility}, std::nullopt, [&] { ++started; });
    int closed = 0;
    // Called while the other view is still open, so the setup has to take its place and drop its
    // start callback uncalled.
    window.showSetup({}, [] {}, [&](bool) { ++closed; });
    EXPECT_EQ(started, 0) << "the setup window replaced the other without starting a take";
    QWidget* w = window.window();
    EXPECT_TRUE(shows(w, "Set up Quellcast"));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    screenshot(*w, "setup-view");
    // Asking for a permission drops the floating level first.
    button(w, QString::fromUtf8("Allow\u2026 Accessibility"))->click();
    // The window is asked for again instead of reusing w, so the check does not rely on the same
    // widget surviving the change of flags.
    EXPECT_FALSE(window.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(backend.asked.front(), "prompt accessibility");
    button(window.window(), "Done")->click();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window.visible());
}

TEST_F(PermissionsWindowTest, TheSetupWindowsAgentBoxAddsAndReportsWhatStillNeedsAnUpdate)
{
    using agent::AgentStatus;
    using agent::AgentTarget;
    agents.set(AgentTarget::desktop, AgentStatus::available);
    agents.set(AgentTarget::code, AgentStatus::outdated);
    agents.setOutdated({AgentTarget::code});
    // Held so that the busy line can be seen between the click and the release. Without this the
    // change could finish first.
    agents.hold(AgentTarget::desktop);
    std::vector<bool> closed;
    int connected = 0;
    // The first argument names the targets already known to be outdated, before any status has
    // been read.
    window.showSetup({AgentTarget::code}, [&] { ++connected; }, [&](bool outdated) { closed.push_back(outdated); });
    // Looks the box up on each use, because a rebuild replaces it.
    auto box = [&] { return window.window()->findChild<permissionsui::AgentBox*>(); };
    ASSERT_TRUE(box());
    // Before the statuses arrive only the known update shows its text.
    EXPECT_TRUE(shows(window.window(), QString::fromUtf8("Checking\u2026")));
    // No event loop has run since showSetup(), so this text can come only from the list passed in.
    EXPECT_TRUE(shows(window.window(), "Asks before each tool: Update lets them run."));
    ASSERT_TRUE(waitUntil([&] { return button(window.window(), "Add Claude Desktop") != nullptr; }));
    EXPECT_TRUE(shows(window.window(), "Not installed on this computer."));
    EXPECT_TRUE(button(window.window(), "Get ChatGPT & Codex"));
    EXPECT_TRUE(button(window.window(), "Update Claude Code"));
    screenshot(*window.window(), "setup-view-agents");

    button(window.window(), "Add Claude Desktop")->click();
    // The Add button gives way to a spinner while the change runs, so finding no button is the
    // sign of a busy line.
    EXPECT_FALSE(button(window.window(), "Add Claude Desktop")) << "its line is busy";
    agents.release(AgentTarget::desktop);
    ASSERT_TRUE(waitUntil([&] { return shows(window.window(), "Ready (restart Claude Desktop if it was open)."); }));
    EXPECT_EQ(agents.changes(), std::vector<std::string>{"add Claude Desktop"});

    button(window.window(), QString::fromUtf8("Other agents and privacy details\u2026"))->click();
    EXPECT_EQ(connected, 1);
    // Closed while Claude Code still needs its update.
    window.window()->close();
    // True tells the caller that an update is still needed: adding Claude Desktop did nothing for
    // Claude Code.
    EXPECT_EQ(closed, std::vector<bool>{true});

    // Updated in the window: closing reports nothing left.
    window.showSetup({AgentTarget::code}, [] {}, [&](bool outdated) { closed.push_back(outdated); });
    ASSERT_TRUE(waitUntil([&] { return button(window.window(), "Update Claude Code") != nullptr; }));
    button(window.window(), "Update Claude Code")->click();
    // Both conditions are needed. The outdated list is empty before its first reading too, and the
    // working mark covers the time until the change has ended.
    ASSERT_TRUE(waitUntil([&] { return window.agentRows() && window.agentRows()->outdated().empty() &&
                                       !window.agentRows()->agentWorking(); }));
    button(window.window(), "Done")->click();
    EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

TEST_F(PermissionsWindowTest, TheBottomFadeShowsWhileMoreOfTheListLiesBelow)
{
    // Refusing all kinds gives each one a full card, which makes the list taller than its area.
    for (K kind : permission::allCases)
        backend.access_[kind] = PermissionBackend::Access::refused;
    window.showSetup({}, [] {}, [](bool) {});
    QWidget* w = window.window();
    // The view rebuilds as the agents' statuses arrive: take the fade of the list on screen after that.
    ASSERT_TRUE(waitUntil([&] { return !shows(w, QString::fromUtf8("Checking\u2026")); }));
    // A rebuild may delete the fade at any time. QPointer then turns null instead of dangling.
    QPointer<permissionsui::BottomFade> fade;
    // Finds the visible fade afresh on each try and accepts it once its scroll area has something
    // to scroll. A maximum of 0 would mean that the whole list fits.
    const auto settled = [&] {
        fade = nullptr;
        for (auto* candidate : w->findChildren<permissionsui::BottomFade*>())
            if (candidate->isVisible())
                fade = candidate;
        auto* scroll = fade ? qobject_cast<QScrollArea*>(fade->parentWidget()) : nullptr;
        return scroll && scroll->verticalScrollBar()->maximum() > 0;
    };
    ASSERT_TRUE(waitUntil(settled)) << "the cards outgrow the list area";
    auto* scroll = qobject_cast<QScrollArea*>(fade->parentWidget());
    QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_TRUE(fade->moreBelow());
    EXPECT_EQ(fade->opacity(), 1) << "a window that opens on a long list shows the fade without easing it in";
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(fade->height(), 56);
    // The fade must lie on the lower edge of the visible area, not at the end of the scrolled
    // content.
    EXPECT_EQ(fade->geometry().bottom(), scroll->viewport()->geometry().bottom());
    screenshot(*w, "setup-view-more-below");

    // Three points short of the end rather than at it, to test the tolerance. The opacity is read
    // before the event loop runs again, so the easing has not finished yet.
    bar->setValue(bar->maximum() - 3);
    EXPECT_FALSE(fade->moreBelow()) << "a few points left below count as the end";
    EXPECT_GT(fade->opacity(), 0) << "it eases out rather than vanishing";
    // A deleted fade ends the wait as well, so the line after it tells a finished easing from a
    // rebuilt list.
    ASSERT_TRUE(waitUntil([&] { return !fade || fade->opacity() == 0; }));
    ASSERT_TRUE(fade) << "the list stayed as it was";

    bar->setValue(0);
    EXPECT_TRUE(fade->moreBelow());
    // The same the other way: scrolling back up eases the fade in, although opening the window
    // showed it at full strength at once.
    EXPECT_LT(fade->opacity(), 1);
    ASSERT_TRUE(waitUntil([&] { return !fade || fade->opacity() == 1; }));
    ASSERT_TRUE(fade);
    window.close();
}

TEST_F(PermissionsWindowTest, OpeningMarksEveryListedKindShown)
{
    backend.access_[K::microphone] = PermissionBackend::Access::refused;
    const permission::TakeNeeds take{true, false, false, true};
    // Asked twice with the same take and the same refusals. The answer can therefore change only
    // through the window having been shown in between.
    EXPECT_TRUE(permission::shouldAsk(take, backend));
    window.show(permission::needed(take), std::nullopt, [] {});
    window.close();
    EXPECT_FALSE(permission::shouldAsk(take, backend));
}

TEST_F(PermissionsWindowTest, SettingsPageRowsAndCrashConsent)
{
    backend.access_[K::camera] = PermissionBackend::Access::refused;
    permissionsui::PermissionsSettingsPage page(backend, [] {});
    page.show();
    // Polling follows the page's visibility: it starts with show() and must stop with hide(), or a
    // hidden page would go on asking the backend.
    EXPECT_TRUE(page.state().polling());
    EXPECT_NE(button(&page, QString::fromUtf8("Allow\u2026 Camera")), nullptr);
    EXPECT_FALSE(permissionsui::crashReportsAlways());
    screenshot(page, "settings-page");
    permissionsui::setCrashReportsAlways(true);
    EXPECT_TRUE(permissionsui::crashReportsAlways());
    permissionsui::setCrashReportsAlways(false);
    EXPECT_EQ(SettingsStore::application().get(StringSetting{"crashReports", "ask"}), "ask");
    page.hide();
    EXPECT_FALSE(page.state().polling());
}

TEST_F(PermissionsWindowTest, TheSetupWindowsTabWalkReachesAndNamesItsControls)
{
    window.showSetup({}, [] {}, [](bool) {});
    QWidget* w = window.window();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    // Keyboard focus needs an active window. activateWindow() merely asks the window system for
    // it, while this call tells Qt directly.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(waitUntil([&] { return button(w, "Done") != nullptr; }));
    const KeyboardReach reach = measureKeyboardReach(w);
    // The checks below compare counts, so the names of missed controls are printed to make a
    // failure readable.
    std::printf("%s\n", reach.line("setup window").c_str());
    for (const auto& miss : reach.unreached)
        std::printf("  not reached: %s\n", miss.c_str());
    for (const auto& miss : reach.unnamed)
        std::printf("  no name: %s\n", miss.c_str());
    // Keeps the next two checks from passing on an empty window, where 0 equals 0.
    EXPECT_GT(reach.controls, 3);
    EXPECT_EQ(reach.reached, reach.controls);
    EXPECT_EQ(reach.named, reach.controls);
}

// The setup window's folded line of allowed kinds says whether it is open, and Esc closes the
// window as it closes the application's other windows.
TEST_F(PermissionsWindowTest, TheSetupWindowsAllowedLineIsExpandableAndEscCloses)
{
    // What the application's windows answer screen readers with.
    applyKitLook(*qApp);
    // The folded line lists allowed kinds, so some have to be allowed for it to appear.
    for (K kind : {K::screen, K::microphone, K::camera, K::accessibility})
        backend.access_[kind] = PermissionBackend::Access::allowed;
    int closed = 0;
    window.showSetup({}, [] {}, [&](bool) { ++closed; });
    QWidget* w = window.window();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    // Looked up anew each time, since pressing the line may rebuild the list and replace the
    // button.
    const auto allowedLine = [&]() -> QAbstractButton* {
        for (auto* b : w->findChildren<QAbstractButton*>())
            if (b->accessibleName().startsWith("Allowed (") && b->isVisible())
                return b;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return allowedLine() != nullptr; })) << "no folded line of allowed kinds";
    // The values are the states expected before each press: folded at first, open after one press,
    // folded after two. The third press leaves the line open when Esc is tried.
    for (const bool open : {false, true, false}) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(allowedLine());
        ASSERT_NE(access, nullptr);
        EXPECT_TRUE(access->state().expandable) << access->text(QAccessible::Name).toStdString();
        EXPECT_EQ(access->state().expanded, open);
        EXPECT_TRUE(access->text(QAccessible::Name).startsWith("Allowed (")) << access->text(QAccessible::Name).toStdString();
        // The line is pressed through its accessible action, as a screen reader does it, and not
        // with click().
        EXPECT_TRUE(access->actionInterface() && access->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(waitUntil([&] { return allowedLine() != nullptr; }));
    }

    // Sent to the widget that has the focus, as a real key would be, or to the window if none has
    // it.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return closed == 1; })) << "Esc left the setup window open";
    EXPECT_FALSE(window.visible());
}

// The answer the first record link asked for is the user's to change: off until given, and the
// switch allows and refuses other programs' takes from then on.
TEST_F(PermissionsWindowTest, TheSettingsPageRevokesOtherProgramsRecordLinks)
{
    permissionsui::PermissionsSettingsPage page(backend, [] {});
    page.show();
    QAbstractButton* links = nullptr;
    for (QAbstractButton* candidate : page.findChildren<QAbstractButton*>())
        if (candidate->accessibleName() == QStringLiteral("Allow other programs to start recordings"))
            links = candidate;
    ASSERT_NE(links, nullptr);
    // Nothing is stored until an answer is given, and the switch shows that as off. Turning it off
    // later stores "refused" instead, so the two kinds of off differ in the settings.
    EXPECT_FALSE(SettingsStore::application().value("recordLinks"));
    auto* toggle = dynamic_cast<Switch*>(links);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    links->setFocus();
    // Space works the switch from the keyboard. The stored value is checked straight after the
    // key, so it must be written at once and not when the page closes.
    QTest::keyClick(links, Qt::Key_Space);
    EXPECT_EQ(SettingsStore::application().value("recordLinks"), nlohmann::json("allowed"));
    EXPECT_TRUE(toggle->isOn());
    QTest::keyClick(links, Qt::Key_Space);
    EXPECT_EQ(SettingsStore::application().value("recordLinks"), nlohmann::json("refused"));
    // Brings the switch into view so that the picture shows it.
    if (auto* scroll = page.findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(links);
    screenshot(page, "settings-page-record-links");
    page.hide();
}

} // namespace qc::test
