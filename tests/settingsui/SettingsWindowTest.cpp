// The settings window under the test desktop, on a temporary home with real recording packages,
// the real Trash and the agent applications' files.

#include "SettingsHome.h"

#include "../fixtures/FixturePackage.h"
#include "../support/EventLoop.h"

#include "model/package/RecordingsFolder.h"
#include "permissions/LinuxPermissionBackend.h"
#include "permissionsui/views/PermissionsSettingsPage.h"
#include "platform/settings/SettingsStore.h"
#include "session/model/SetupSettings.h"
#include "settingsui/AgentsPage.h"
#include "settingsui/RecordingsFolderRow.h"
#include "settingsui/RecordingsPage.h"
#include "support/FocusRingPixels.h"
#include "support/KeyboardReach.h"
#include "support/OrcaSpeech.h"
#include "support/TempDir.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "support/ScreenReaderProcess.h"
#include "settingsui/SettingsWindow.h"
#include "settingsui/TextFormats.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/theme/AppLook.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <atspi/atspi-constants.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <nlohmann/json.hpp>

namespace qc::test {
namespace {

namespace fs = std::filesystem;
using settingsui::Tab;

// Sends the press and release straight to the widget, with no search for a child at that point, so
// the caller must name the widget that handles the mouse. sendEvent returns after the handlers
// have run, so whatever they do directly is done when click returns.
void click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void click(QWidget* widget) { click(widget, widget->rect().center()); }

// The name must match exactly, and a hidden button counts as absent. Names change with the page's
// state, such as \"Move to Trash\" becoming \"Move 1 to Trash\", so tests look a button up again
// after each step and also use a null result to show that a state has ended.
QAbstractButton* buttonNamed(QWidget* root, const QString& name)
{
    for (auto* button : root->findChildren<QAbstractButton*>())
        if (button->accessibleName() == name && button->isVisible())
            return button;
    return nullptr;
}

// Reads the store and not the window, so a test sees what was really kept.
std::string storedTab() { return SettingsStore::application().get(setup_settings::settingsTab); }

// Each test gets its own home, listing and window. The window is built but not shown, so a test
// can add recordings or settings before the pages are opened.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override { applyKitLook(*qApp); }

    // The default length of 1.2 seconds is what the rows later show as 0:01. The folder is
    // returned in its standardized form so that it compares equal to the paths the list reports.
    fs::path package(const std::string& name, double duration = 1.2)
    {
        fixtures::FixtureSpec spec;
        spec.name = name;
        spec.duration = duration;
        spec.width = 320;
        spec.height = 180;
        auto made = fixtures::makeFixturePackage(home.videos(), spec);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return RecordingsFolder::standardized(made->folder);
    }

    // Visible is only what Qt was asked for; exposed means the window system has put the window on
    // the screen. The window and its native handle may not exist yet, so both are checked for null
    // and the function can be polled from the start.
    bool shown() const
    {
        QWidget* w = window.window();
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    }

    // The order matters: home comes first, so the environment points at the temporary folder
    // before the window is built. Members are destroyed in reverse, so the window goes while its
    // home, listing and permissions still exist.
    SettingsHome home;
    ShellListing listing;
    LinuxPermissionBackend permissions;
    settingsui::SettingsWindow window{listing, permissions, [] {}};
};

// The choice is followed in both directions: a click on a tab must reach the store, and a tag
// written to the store must reach the window.
TEST_F(SettingsWindowTest, OpensOnTheStoredPageAndKeepsTheChoiceBothWays)
{
    window.show();
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    EXPECT_EQ(window.currentTab(), Tab::recordings) << "nothing stored opens the recordings";
    auto* recordings = window.tabs()->findChild<settingsui::RecordingsPage*>();
    ASSERT_NE(recordings, nullptr);
    EXPECT_EQ(recordings->list().header(), "0 recordings \u00b7 0 bytes on disk");
    for (const char* name : {"Show in File Manager", "Open", "Move to Trash"})
        EXPECT_FALSE(buttonNamed(recordings, name)->isEnabled()) << name;

    // Each tab, chosen with the mouse, shows its page at the page's width and stores its tag.
    QTabBar* bar = window.tabs()->tabBar();
    for (Tab tab : settingsui::allTabs) {
        // The tab's place in allTabs is used as its index in the bar, so the bar has to show the
        // pages in that same order.
        const int index = int(std::find(settingsui::allTabs.begin(), settingsui::allTabs.end(), tab) -
                              settingsui::allTabs.begin());
        click(bar, bar->tabRect(index).center());
        ASSERT_TRUE(waitUntil([&] { return window.tabs()->currentWidget()->isVisible(); }));
        EXPECT_EQ(window.currentTab(), tab);
        EXPECT_EQ(storedTab(), settingsui::tabTag(tab));
        EXPECT_EQ(window.window()->width(), settingsui::pageSize(tab).width()) << storedTab();
        // Gives the new page time to lay out and paint before its picture is taken.
        spinEventLoop(0.3);
        screenshot(*window.window(), "tab-" + storedTab());
    }

    // Another writer's tag selects its page while the window is open.
    SettingsStore::application().set(setup_settings::settingsTab, "claude");
    // The stored tag of the agents page is \"claude\", so tags can't be worked out from the names
    // of the Tab values. The change is waited for, as it comes through the store and not through a
    // call on the window.
    EXPECT_TRUE(waitUntil([&] { return window.currentTab() == Tab::agents; }));
    // A tag no page has shows the recordings.
    SettingsStore::application().set(setup_settings::settingsTab, "appearance");
    EXPECT_TRUE(waitUntil([&] { return window.currentTab() == Tab::recordings; }));

    // Opening on a page stores it first, as the setup window's agent link does.
    SettingsStore::application().set(setup_settings::settingsTab, "speech");
    // The store now names the speech page. If show(Tab::agents) read the store without writing its
    // own page first, the window would open on speech.
    window.window()->close();
    window.show(Tab::agents);
    EXPECT_EQ(window.currentTab(), Tab::agents);
    EXPECT_EQ(storedTab(), "claude");

    // The permissions tab is the permissions page with its crash-report consent.
    window.show(Tab::permissions);
    auto* scroll = qobject_cast<QScrollArea*>(window.tabs()->currentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_NE(qobject_cast<permissionsui::PermissionsSettingsPage*>(scroll->widget()), nullptr);
}

// Takes three real packages through listing, selecting, confirming and trashing. The open one is
// marked busy before the window is shown, so the list knows from the start to spare it.
TEST_F(SettingsWindowTest, RecordingsListMatchesTheFolderAndMovesOneToTheTrash)
{
    const fs::path first = package("First");
    const fs::path second = package("Second");
    const fs::path open = package("Open One");
    listing.busy = {open};

    window.show(Tab::recordings);
    auto* page = window.tabs()->findChild<settingsui::RecordingsPage*>();
    ASSERT_NE(page, nullptr);
    settingsui::RecordingsList& list = page->list();
    // Sizes are worked out apart from the listing and may come later, so the wait covers the sizes
    // read below as well as the number of recordings.
    ASSERT_TRUE(waitUntil([&] { return list.recordings().size() == 3 && list.size(first) && list.size(open); }));
    std::set<fs::path> listed;
    for (const auto& recording : list.recordings())
        listed.insert(recording.folder);
    EXPECT_EQ(listed, (std::set<fs::path>{first, second, open}));
    EXPECT_EQ(page->rows().count(), 3);
    EXPECT_GT(*list.size(first), 10000) << "the movie's blocks are counted";
    EXPECT_TRUE(list.header().startsWith("3 recordings \u00b7 ")) << list.header().toStdString();
    // Lengths and pictures arrive from the worker threads.
    EXPECT_TRUE(waitUntil([&] {
        // Each row's accessible text holds the length, so the loop passes only when no row is
        // still waiting for its own.
        for (int i = 0; i < page->rows().count(); ++i)
            if (!page->rows().item(i)->data(Qt::AccessibleTextRole).toString().contains("0:01"))
                return false;
        return true;
    }));
    screenshot(*window.window(), "recordings");

    // A busy recording in the selection is spared and not counted.
    list.setSelection({first, open});
    // Two are selected and one is busy, which leaves 1 to move. With only the busy one selected
    // nothing is left, so the title loses its number and the button is disabled.
    EXPECT_EQ(list.trashButtonTitle(), "Move 1 to Trash");
    EXPECT_EQ(list.confirmationTitle(), "Move 1 recording to the Trash?");
    list.setSelection({open});
    EXPECT_EQ(list.trashButtonTitle(), "Move to Trash");
    EXPECT_FALSE(buttonNamed(page, "Move to Trash")->isEnabled());

    // Select the first row with the mouse, then Move to Trash and confirm.
    list.setSelection({});
    // The row is found by the folder path stored under Qt::UserRole + 1, so the test doesn't
    // depend on the sort order. visualItemRect is in the viewport's coordinates and the viewport
    // takes the list's mouse events, so the click goes there.
    for (int i = 0; i < page->rows().count(); ++i)
        if (page->rows().item(i)->data(Qt::UserRole + 1).toString().toStdString() == first.string())
            click(page->rows().viewport(), page->rows().visualItemRect(page->rows().item(i)).center());
    ASSERT_EQ(list.selection(), (std::set<fs::path>{first}));
    // Read before the move, since the list drops the size of a recording that has gone and the
    // message at the end still needs it.
    const std::int64_t freed = *list.size(first);
    QAbstractButton* trash = buttonNamed(page, "Move 1 to Trash");
    ASSERT_NE(trash, nullptr);
    click(trash);
    ASSERT_TRUE(waitUntil([&] { return page->confirmation() && page->confirmation()->isVisible(); }));
    EXPECT_EQ(page->confirmation()->text(), "Move 1 recording to the Trash?");
    screenshot(*page->confirmation(), "recordings-confirm");
    // Looked up inside the confirmation, so that a button of the page behind it can't be taken for
    // the one that confirms.
    QAbstractButton* confirm = buttonNamed(page->confirmation(), "Move to Trash");
    ASSERT_NE(confirm, nullptr);
    click(confirm);

    // Nothing is waited for here: the click must have moved the folder, shortened the list and set
    // the message before it returns. Only the header and the dropped size may come later.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(home.trash() / first.filename())) << "in the freedesktop Trash, not deleted";
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(list.recordings().size(), 2u);
    EXPECT_TRUE(list.selection().empty());
    EXPECT_EQ(*list.message(), "moved 1 to the Trash, " + settingsui::byteCount(freed) + " freed");
    ASSERT_TRUE(waitUntil([&] { return list.header().startsWith("2 recordings") && !list.size(first); }));
    EXPECT_EQ(list.totalSize(), *list.size(second) + *list.size(open));
    EXPECT_EQ(page->rows().count(), 2);
    screenshot(*window.window(), "recordings-after-trash");

    // Opened from the page, a recording shows its badge and is no longer offered for the Trash.
    list.setSelection({second});
    ASSERT_NE(buttonNamed(page, "Move 1 to Trash"), nullptr);
    click(buttonNamed(page, "Open"));
    // Open goes to ShellListing::open, which notes the folder and marks it busy. The recording is
    // still selected, so the button has to fall back to its disabled form without any new
    // selection.
    ASSERT_EQ(listing.opened, std::vector<fs::path>{second});
    EXPECT_EQ(list.trashButtonTitle(), "Move to Trash");
    ASSERT_NE(buttonNamed(page, "Move to Trash"), nullptr);
    EXPECT_FALSE(buttonNamed(page, "Move to Trash")->isEnabled());
    bool badged = false;
    // The badge is looked for in the row's accessible text, so this also shows that a screen
    // reader is told about it.
    for (int i = 0; i < page->rows().count(); ++i)
        if (page->rows().item(i)->data(Qt::UserRole + 1).toString().toStdString() == second.string())
            badged = page->rows().item(i)->data(Qt::AccessibleTextRole).toString().contains(", open");
    EXPECT_TRUE(badged) << "the opened recording's row does not say it is open";
}

// A refused folder must leave a reason to show, keep the setting as it was and send no signal. An
// accepted one clears the reason, is stored and sends the signal once.
TEST_F(SettingsWindowTest, FolderRowRefusesFoldersThatCantTakeRecordings)
{
    window.show(Tab::recordings);
    auto* row = window.tabs()->findChild<settingsui::RecordingsFolderRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shownPath(), "~/Videos/Quellcast");
    EXPECT_EQ(buttonNamed(row, "Use ~/Videos/Quellcast"), nullptr) << "hidden while the standard folder is used";

    int changes = 0;
    QObject::connect(row, &settingsui::RecordingsFolderRow::changed, [&] { ++changes; });
    struct Refused {
        fs::path folder;
        const char* words;
    };
    const fs::path locked = home.home() / "Locked";
    fs::create_directories(locked);
    // The folder can be read and entered but not written to, so only a check for writing can turn
    // it down.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The administrator may write anywhere, so a folder of the kernel's stands in for it there.
    const fs::path unwritable = geteuid() == 0 ? fs::path("/proc") : locked;
    for (const Refused& refused : {Refused{unwritable, "can't be written there"},
                                   Refused{home.home() / "Missing", "doesn't exist"}}) {
        EXPECT_FALSE(row->useFolder(refused.folder));
        ASSERT_TRUE(row->problem());
        EXPECT_TRUE(row->problem()->contains(refused.words)) << row->problem()->toStdString();
        EXPECT_EQ(SettingsStore::application().get(RecordingsFolder::setting), "");
    }
    EXPECT_EQ(changes, 0);
    screenshot(*window.window(), "recordings-folder-refused");
    fs::permissions(locked, fs::perms::owner_all);

    const fs::path elsewhere = home.home() / "Elsewhere";
    fs::create_directories(elsewhere);
    EXPECT_TRUE(row->useFolder(elsewhere));
    EXPECT_FALSE(row->problem());
    EXPECT_EQ(SettingsStore::application().get(RecordingsFolder::setting), elsewhere.string());
    EXPECT_EQ(row->shownPath(), "~/Elsewhere");
    // The button exists for the user only while another folder is chosen. Clicking it is the
    // second change after useFolder(elsewhere), which makes the count 2 below; the two refusals
    // added nothing.
    QAbstractButton* standard = buttonNamed(row, "Use ~/Videos/Quellcast");
    ASSERT_NE(standard, nullptr);
    click(standard);
    EXPECT_EQ(SettingsStore::application().get(RecordingsFolder::setting), "");
    EXPECT_EQ(changes, 2);

    // Choosing the standard folder itself stores the empty text.
    EXPECT_TRUE(row->useFolder(home.videos() / "."));
    EXPECT_EQ(SettingsStore::application().get(RecordingsFolder::setting), "");
}

// Both applications start with settings of their own, and each step checks that adding or removing
// the server leaves the user's other entries readable and unchanged.
TEST_F(SettingsWindowTest, AgentsPageAddsTheServerAndKeepsTheOtherKeys)
{
    // Claude Code: a stand-in for the claude command and its settings with keys of the user's.
    writeFile(home.home() / ".local/bin/claude",
              "#!/bin/sh\necho \"$@\" >> \"" + (home.home() / "claude.log").string() + "\"\n");
    // The script needs the execute bit to run as a command. It is found because SettingsHome puts
    // this folder first in PATH, and it does no more than append its arguments to claude.log.
    fs::permissions(home.home() / ".local/bin/claude", fs::perms::owner_all);
    const fs::path codeSettings = home.home() / ".claude/settings.json";
    writeFile(codeSettings, R"j({"theme": "dark", "permissions": {"allow": ["Bash(ls)"]}})j");
    // Claude Desktop: its settings file with another server.
    const fs::path desktop = home.home() / ".config/Claude/claude_desktop_config.json";
    writeFile(desktop, R"({"theme": "light", "mcpServers": {"other": {"command": "/x"}}})");

    window.show(Tab::agents);
    QWidget* page = window.tabs()->currentWidget();
    // The buttons are waited for, as the page may still be finding out which applications are
    // there when it is first shown.
    ASSERT_TRUE(waitUntil([&] { return buttonNamed(page, "Add Claude Code") && buttonNamed(page, "Add Claude Desktop"); }));
    screenshot(*window.window(), "agents");

    click(buttonNamed(page, "Add Claude Code"));
    // The command runs in a process of its own. Until it has written the log, readFile returns
    // empty text and the wait goes on.
    ASSERT_TRUE(waitUntil([&] { return readFile(home.home() / "claude.log").find("mcp add") != std::string::npos; }));
    EXPECT_NE(readFile(home.home() / "claude.log").find("mcp add --scope user quellcast -- " +
                                                        agent::claude_integration::thisExecutable() + " --mcp"),
              std::string::npos);
    // The script never touches settings.json, so an entry that turns up there was written by the
    // application itself. Waiting for it also keeps the parse below from reading the file too
    // early.
    ASSERT_TRUE(waitUntil([&] { return readFile(codeSettings).find("quellcast") != std::string::npos; }));
    const auto code = nlohmann::json::parse(readFile(codeSettings));
    EXPECT_EQ(code["theme"], "dark");
    // The list is searched as text, so entries added beside the user's own don't matter as long as
    // that one is still there.
    EXPECT_NE(code["permissions"]["allow"].dump().find("Bash(ls)"), std::string::npos);

    click(buttonNamed(page, "Add Claude Desktop"));
    // The row's button changes from Add to Remove once the server is in the file, so its name is
    // the sign that the write is finished.
    ASSERT_TRUE(waitUntil([&] { return buttonNamed(page, "Remove Claude Desktop") != nullptr; }));
    const auto written = nlohmann::json::parse(readFile(desktop));
    EXPECT_EQ(written["theme"], "light");
    EXPECT_EQ(written["mcpServers"]["other"]["command"], "/x");
    EXPECT_EQ(written["mcpServers"]["quellcast"]["command"], agent::claude_integration::thisExecutable());
    screenshot(*window.window(), "agents-added");

    click(buttonNamed(page, "Remove Claude Desktop"));
    ASSERT_TRUE(waitUntil([&] { return buttonNamed(page, "Add Claude Desktop") != nullptr; }));
    EXPECT_FALSE(nlohmann::json::parse(readFile(desktop))["mcpServers"].contains("quellcast"));

    // The by-hand panel: copying one format marks only that one as copied.
    click(buttonNamed(page, "Other agents, or by hand"));
    auto* agents = page->findChild<settingsui::AgentsPage*>();
    ASSERT_NE(agents, nullptr);
    click(buttonNamed(page, "Copy"));
    // buttonNamed takes the first visible Copy button, which belongs to the JSON format. After the
    // click that button must be found under the name Copied.
    EXPECT_EQ(agents->copied(), settingsui::ManualFormat::json);
    EXPECT_NE(buttonNamed(page, "Copied"), nullptr);
    EXPECT_TRUE(QApplication::clipboard() != nullptr);
    screenshot(*window.window(), "agents-by-hand");
}

// Checks the tabs from outside the process, first the state at rest and then the event sent when
// the page changes. Both matter: a reader that asks later uses the tree, and one that is listening
// depends on the event.
TEST_F(SettingsWindowTest, TheTabsTellAScreenReaderWhichPageIsShown)
{
    window.show(Tab::recordings);
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    QWidget* w = window.window();
    // The key is sent later by xdotool through the window system, so this window must be the
    // active one to receive it.
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return w->isActiveWindow(); }, 10));
    spinEventLoop(0.3);

    // Read from a process of its own over the accessibility bus: a window, and page tabs of which
    // the shown page's is selected.
    const auto tabsOf = [](const std::vector<AccessibleNode>& nodes) {
        // The result points into the given vector, so it is good only while that vector is left
        // alone. After nodes is read again below, the tabs must be collected again too.
        std::vector<const AccessibleNode*> tabs;
        for (const auto& node : nodes)
            if (node.role == ATSPI_ROLE_PAGE_TAB)
                tabs.push_back(&node);
        return tabs;
    };
    auto nodes = readAccessibleTree();
    // Fatal on purpose, as the next line reads the second node.
    ASSERT_GT(nodes.size(), 2u) << "nothing of the window on the accessibility bus";
    EXPECT_EQ(nodes[1].role, unsigned(ATSPI_ROLE_FRAME)) << nodes[1].name.toStdString();
    auto tabs = tabsOf(nodes);
    ASSERT_EQ(tabs.size(), settingsui::allTabs.size());
    for (const AccessibleNode* tab : tabs) {
        EXPECT_TRUE(tab->has(ATSPI_STATE_SELECTABLE)) << tab->name.toStdString();
        // Comparing the two truth values checks both sides at once: Recordings must be selected
        // and every other tab must not be.
        EXPECT_EQ(tab->has(ATSPI_STATE_SELECTED), tab->name == "Recordings") << tab->name.toStdString();
    }

    // The next tab by the keyboard: the reader hears it selected, and the tree says so.
    EventListener listener;
    // The listener has to be ready before the key is pressed, or the one event it waits for could
    // pass unheard.
    ASSERT_TRUE(listener.ready()) << "the listener never came up on the accessibility bus";
    window.tabs()->tabBar()->setFocus(Qt::TabFocusReason);
    spinEventLoop(0.2);
    // A real key press through the X server, so the path from the window system to the tab bar is
    // tested too. Right from Recordings leads to Sounds.
    ASSERT_EQ(std::system("xdotool key Right >/dev/null 2>&1"), 0);
    ASSERT_TRUE(waitUntil([&] { return window.currentTab() == Tab::sounds; }, 10)) << "Right did not reach the tabs";
    const auto heard = listener.take([](const HeardEvent& e) {
        return e.event == "StateChanged" && e.detail == "selected" && e.on && e.name == "Sounds";
    });
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const HeardEvent& e) {
        return e.detail == "selected" && e.on && e.name == "Sounds";
    })) << "no selected event for the Sounds tab:\n" << describe(heard);
    nodes = readAccessibleTree();
    tabs = tabsOf(nodes);
    ASSERT_EQ(tabs.size(), settingsui::allTabs.size());
    for (const AccessibleNode* tab : tabs)
        EXPECT_EQ(tab->has(ATSPI_STATE_SELECTED), tab->name == "Sounds") << tab->name.toStdString();
}

// The row of pages and the recordings list are Qt's own widgets: each shows the kit's ring once a
// real Tab brings the keyboard onto it, in the window at the size it opens, and none after the
// mouse took the keyboard elsewhere.
TEST_F(SettingsWindowTest, TheTabBarAndTheRecordingsListShowTheRingFromTheKeyboard)
{
    package("First");
    window.show(Tab::recordings);
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    QWidget* w = window.window();
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return w->isActiveWindow(); }, 20)) << "the settings window never became active";
    auto* page = window.tabs()->findChild<settingsui::RecordingsPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->rows().count() == 1; }));
    // The screen's scale goes into the picture's name, such as \"-scale2\" for a ratio of 2, so
    // runs at different scales don't overwrite each other.
    const std::string suffix = "-scale" + std::to_string(int(std::lround(w->devicePixelRatioF())));

    struct Case {
        const char* what;
        QWidget* control;
    };
    const Case cases[] = {{"tab-bar", window.tabs()->tabBar()}, {"recordings-list", &page->rows()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAbstractButton* elsewhere = buttonNamed(page, "Change the recordings folder");
        ASSERT_NE(elsewhere, nullptr);
        // Each case starts from the same button, focused as if by the mouse, so the control loses
        // the keyboard first and Tab really has to bring it there.
        elsewhere->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntilSettled([&] { return !c.control->hasFocus(); }, 20));
        // Checked without the keyboard first. Otherwise a border that is always drawn could pass
        // for the ring in the check after Tab.
        EXPECT_FALSE(ringRoundTheEdge(pictureOf(c.control, w))) << "a ring without the keyboard";
        // Gives the picture taken once Tab has reached the control, or nothing if it never did,
        // which is why the result is asserted before it is used.
        const auto ringed = tabOntoAndGrab(c.control, w);
        ASSERT_TRUE(ringed) << "Tab did not reach it";
        screenshot(*w, std::string("ring-") + c.what + suffix);
        EXPECT_TRUE(ringRoundTheEdge(*ringed)) << "no focus ring round it";
    }
}

// Walks every page with Tab and again with Shift+Tab, and compares the controls that can be used
// with those reached and named. The misses are printed as well, so a failure says which controls
// they were.
TEST_F(SettingsWindowTest, EachPagesTabWalkReachesAndNamesItsControls)
{
    for (Tab tab : settingsui::allTabs) {
        window.show(tab);
        ASSERT_TRUE(waitUntil([&] { return shown(); }));
        QWidget* w = window.window();
        w->activateWindow();
        // activateWindow only asks the window system, while this sets the active window within Qt
        // at once. Keyboard focus works only in an active window, so it has to be settled before
        // the walk.
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        const KeyboardReach reach = measureKeyboardReach(w);
        const std::string name = "settings, page " + std::to_string(int(tab));
        std::printf("%s\n", reach.line(name).c_str());
        for (const auto& miss : reach.unreached)
            std::printf("  not reached: %s\n", miss.c_str());
        for (const auto& miss : reach.unnamed)
            std::printf("  no name: %s\n", miss.c_str());
        // Without this a page on which no controls were found would pass, since 0 reached equals 0
        // found.
        EXPECT_GT(reach.controls, 1) << name;
        EXPECT_EQ(reach.reached, reach.controls) << name;
        EXPECT_EQ(reach.named, reach.controls) << name;
        // Shift+Tab goes round the same stops, trapped nowhere.
        const KeyboardReach back = measureKeyboardReach(w, 400, true);
        EXPECT_EQ(back.reached, back.controls) << name << ", walked with Shift+Tab";
        for (const auto& miss : back.unreached)
            std::printf("  not reached by Shift+Tab: %s\n", miss.c_str());
        // The agent rows' buttons come where the rows stand, before the disclosure below them.
        if (tab == Tab::agents) {
            // Returns the first stop whose text contains the part, as a position in reach.stops,
            // so two results can be compared to see which comes first. Both are checked against
            // the end before that, as a missing stop would make the comparison meaningless.
            const auto at = [&](const std::string& part) {
                return std::find_if(reach.stops.begin(), reach.stops.end(),
                                    [&](const std::string& stop) { return stop.find(part) != std::string::npos; });
            };
            const auto get = at("Get ");
            const auto disclosure = at("'Other agents, or by hand'");
            ASSERT_NE(get, reach.stops.end());
            ASSERT_NE(disclosure, reach.stops.end());
            EXPECT_LT(get, disclosure) << "a Get button comes after the disclosure in the Tab order";
        }
    }
    // The agents page's disclosure says whether it is expanded, and keeps its name.
    window.show(Tab::agents);
    QAbstractButton* disclosure = buttonNamed(window.window(), "Other agents, or by hand");
    ASSERT_NE(disclosure, nullptr);
    // The same interface is asked again after each click, so the state has to be read live from
    // the button and not fixed when the interface was made.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(disclosure);
    ASSERT_TRUE(access);
    EXPECT_TRUE(access->state().expandable);
    EXPECT_FALSE(access->state().expanded);
    disclosure->click();
    EXPECT_TRUE(access->state().expanded);
    EXPECT_EQ(access->text(QAccessible::Name), "Other agents, or by hand");
    // Closes the disclosure again, so the panel isn't left open for the rest of the test.
    disclosure->click();

    // Esc closes the window.
    QWidget* w = window.window();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the widget with the focus, as a real one would, and passes up to the window
    // only if no widget on the way takes it. With no focus anywhere it goes to the window itself.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &esc);
    EXPECT_TRUE(waitUntil([&] { return !w->isVisible(); })) << "Esc left the settings window open";
}

// What Orca itself says on the agents page: the disclosure heard opening and closing, and the
// format choice heard as it changes by the arrow keys.
TEST_F(SettingsWindowTest, OrcaHearsTheDisclosureOpenAndTheFormatChange)
{
    // A machine without a usable Orca skips the test and gives the reason, so a missing reader
    // isn't reported as a failure of the page.
    if (const auto why = OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    OrcaSpeech orca;
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    window.show(Tab::agents);
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    QWidget* w = window.window();
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return w->isActiveWindow(); }, 10));
    QAbstractButton* disclosure = buttonNamed(w, "Other agents, or by hand");
    ASSERT_NE(disclosure, nullptr);
    disclosure->setFocus(Qt::TabFocusReason);
    // Hearing the starting control named shows that Orca follows this window before any key is
    // sent.
    ASSERT_TRUE(orca.waitForStart(QStringLiteral("Other agents, or by hand"), 120)) << orca.since();

    // Each key once Orca has caught up, then what it must say, the line it said kept for the table.
    struct Step {
        const char* key;
        QString says;      // how the line Orca must speak starts
        QString saysAlso;  // and what else it holds
    };
    // Each step starts where the one before it left the keyboard: open the panel, move into the
    // format choice, change it twice, go back and close. The steps can't be reordered or run
    // alone.
    const std::vector<Step> steps = {
        {"space", "expanded", ""},
        {"Tab", "Format", ""},
        {"Right", "Codex (TOML)", ""},
        {"Right", "Claude Code", ""},
        {"shift+Tab", "Other agents, or by hand", "expanded"},
        {"space", "collapsed", ""},
    };
    for (const Step& step : steps) {
        // Catching up has to come before clearing. Speech still on its way from the last key would
        // otherwise arrive after the clear and could be taken for the answer to this one.
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
        orca.clear();
        ASSERT_EQ(std::system((std::string("xdotool key ") + step.key + " >/dev/null 2>&1").c_str()), 0);
        QString said;
        const bool heard = orca.waitFor([&](const QString& line) {
            if (!line.startsWith(step.says) || !line.contains(step.saysAlso))
                return false;
            said = line;
            return true;
        }, 120);
        // Not fatal, unlike the key press itself: if one line isn't heard, the remaining steps
        // still run and the printed table stays complete.
        EXPECT_TRUE(heard) << step.key << ": Orca did not say \"" << step.says.toStdString() << "\" with \""
                     << step.saysAlso.toStdString() << "\"; it said:\n" << orca.since();
        std::printf("Orca on %-9s | %s\n", step.key, said.toUtf8().constData());
    }
    // The last step closed the panel, so the button's own state must agree with the \"collapsed\"
    // that was heard.
    EXPECT_FALSE(disclosure->property("qcExpanded").toBool());
}

// What Orca says as Tab and Shift+Tab reach the recordings list and the row of pages, which
// show the ring: each heard by its name, the ring drawn over it being nothing a reader is shown.
TEST_F(SettingsWindowTest, OrcaNamesTheListAndTheRowOfPagesOnTab)
{
    if (const auto why = OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    OrcaSpeech orca;
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    package("First");
    window.show(Tab::recordings);
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    QWidget* w = window.window();
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return w->isActiveWindow(); }, 10));
    auto* page = window.tabs()->findChild<settingsui::RecordingsPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->rows().count() == 1; }));
    QAbstractButton* change = buttonNamed(page, "Change the recordings folder");
    ASSERT_NE(change, nullptr);
    // This button stands between the tab bar and the list in the Tab order, so one Tab reaches the
    // list and two steps back lead over the button to the bar.
    change->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(orca.waitForStart(QStringLiteral("Change the recordings folder"), 120)) << orca.since();

    struct Step {
        const char* key;
        QWidget* reached;
        QString says;  // what the line Orca must speak holds
    };
    // The list and the tab bar are both expected to be heard as \"Recordings\", so the words alone
    // can't tell them apart. The widget in each step settles which of the two was reached.
    const std::vector<Step> steps = {
        {"Tab", &page->rows(), "Recordings"},
        {"shift+Tab", change, "Change the recordings folder"},
        {"shift+Tab", window.tabs()->tabBar(), "Recordings"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
        orca.clear();
        ASSERT_EQ(std::system((std::string("xdotool key ") + step.key + " >/dev/null 2>&1").c_str()), 0);
        // Fatal, because the following steps count on the keyboard being here.
        ASSERT_TRUE(waitUntil([&] { return step.reached->hasFocus(); }, 30)) << step.key << " went elsewhere";
        EXPECT_TRUE(showsFocusRing(step.reached)) << step.key;
        QString said;
        const bool heard = orca.waitFor([&](const QString& line) {
            if (!line.contains(step.says))
                return false;
            said = line;
            return true;
        }, 120);
        EXPECT_TRUE(heard) << step.key << ": Orca did not say \"" << step.says.toStdString() << "\"; it said:\n"
                           << orca.since();
        std::printf("Orca on %-9s | %s\n", step.key, said.toUtf8().constData());
    }
}

// A speech model downloaded from the Speech page with Orca listening, from a local server that
// sends the file slowly in small pieces, each of which the store reports: the page tells the
// reader its progress at a pace it can follow, the keyboard stays on the row's button, and the
// end (here: the file is damaged, its checksum does not match) is spoken once.
TEST_F(SettingsWindowTest, OrcaHearsASlowDownloadsEndAndIsNotFlooded)
{
    if (const auto why = OrcaSpeech::unavailable())
        GTEST_SKIP() << *why;
    TempDir served;
    {
        // The inner block closes the file before the server starts, so all its bytes are on disk
        // when it is served. The fixed seed gives the same contents on each run.
        std::ofstream file(served.path() / "slow-parakeet.bin", std::ios::binary);
        std::mt19937 random(7);
        for (int i = 0; i < 160 * 1024; ++i)
            file.put(char('a' + random() % 26));
    }
    QProcess server;
    server.start(QStringLiteral("python3"), {QString::fromStdString(sourceFile("tests/speech/models/speechserver.py").string()),
                                             QStringLiteral("serve"), QString::fromStdString(served.path().string())});
    ASSERT_TRUE(server.waitForStarted(10000));
    // The server's first line of output is its port, so waiting for that line also shows that the
    // server has come up.
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine(); }, 30)) << "the local server never said its port";
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    auto& settings = SettingsStore::application();
    settings.set(speech::parakeetModelURLSetting, "http://127.0.0.1:" + std::to_string(port) + "/slow-parakeet.bin");
    // The size given is the file's real one, 160 * 1024 = 163840 bytes, so it is the digest set on
    // the next line, and not the length, that must end the download.
    settings.set(speech::parakeetModelBytesSetting, std::int64_t(160 * 1024));
    settings.set(speech::parakeetModelDigestSetting, std::string(64, '0'));
    const auto parakeet = speech::SpeechModel::parakeet();
    // The download starts from an empty state: with the model already installed the row would have
    // no Download button to press.
    ASSERT_FALSE(parakeet.isInstalled());

    OrcaSpeech orca;
    ASSERT_TRUE(orca.ready(180)) << orca.since();
    window.show(Tab::speech);
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    QWidget* w = window.window();
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return w->isActiveWindow(); }, 10));
    const QString title = QString::fromStdString(parakeet.title());
    QAbstractButton* download = buttonNamed(w, "Download " + title);
    ASSERT_NE(download, nullptr);
    download->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(orca.waitForStart("Download " + title, 120)) << orca.since();
    // What Orca says about reaching the button is finished and cleared away first, so only speech
    // about the download is counted later.
    ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
    orca.clear();

    // Taken from the same clock as the event times compared with it below.
    const double from = OrcaSpeech::now();
    ASSERT_EQ(std::system("xdotool key space >/dev/null 2>&1"), 0);
    ASSERT_TRUE(waitUntil([&] { return speech::SpeechModels::shared().isDownloading(parakeet); }, 30))
        << "Space on Download started no download";
    // The row is made again with its Cancel; the keyboard goes with it.
    ASSERT_TRUE(waitUntil([&] {
        // The button is looked for by name, because the row's widgets are replaced and the
        // download pointer from above must not be used from here on.
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->accessibleName() == "Cancel " + title;
    }, 30)) << "the keyboard did not stay on the row";
    ASSERT_TRUE(waitUntil([&] { return !speech::SpeechModels::shared().isDownloading(parakeet); }, 180))
        << "the download never ended";
    const double to = OrcaSpeech::now();
    const auto failures = speech::SpeechModels::shared().failures();
    ASSERT_TRUE(failures.contains(parakeet)) << "a file with the wrong checksum was taken";
    const QString why = QString::fromStdString(failures.at(parakeet));

    const QString ended = title + QStringLiteral(": ") + why;
    EXPECT_TRUE(orca.waitFor([&](const QString& line) { return line.contains(ended); }, 120))
        << "Orca did not speak the download's end \"" << ended.toStdString() << "\"; it said:\n" << orca.since();
    // Once Orca has presented all it was sent, it has spoken all it will of the download.
    ASSERT_TRUE(orca.caughtUp(180)) << orca.since();
    // Holds the lines spoken since the clear before Space was pressed. Exactly one of them may
    // announce the end: none means the user never learns of it, two means it was repeated.
    const QStringList heard = orca.heardSince();
    const long spoken = std::count_if(heard.begin(), heard.end(), [&](const QString& l) { return l.contains(ended); });
    EXPECT_EQ(spoken, 1) << orca.since();

    const QString application = QGuiApplication::applicationDisplayName();
    // Limited to events under this application's display name, so what other programs on the
    // desktop send doesn't count against the page.
    const auto times = orca.eventTimes(application);
    const auto during = std::count_if(times.begin(), times.end(), [&](double t) { return t >= from && t < to; });
    // 40 events in 2 seconds give 20 a second, within the limit of 30. Times under half a second
    // count as half a second, so 10 events in 0.1 seconds also give 20, not 100.
    const double perSecond = during / std::max(0.5, to - from);
    std::fprintf(stderr, "events a second while the model downloaded: %.1f (%ld in %.1f s)\nOrca said:\n%s\n", perSecond,
                 long(during), to - from, orca.since().c_str());
    // Guards the limit below, which would also hold if no event had reached Orca at all.
    EXPECT_GT(during, 0) << "no event of " << application.toStdString() << " reached Orca";
    std::string kinds;
    for (const auto& [type, count] : orca.eventCounts(application, from, to))
        kinds += "  " + type.toStdString() + ": " + std::to_string(count) + "\n";
    std::fprintf(stderr, "by type:\n%s", kinds.c_str());
    EXPECT_LT(perSecond, 30.0) << "the download floods the screen reader:\n" << kinds;

    // The process's one store forgets the failure, as a download that succeeds makes it, and the
    // model goes again: the next case meets the store as it was.
    std::filesystem::copy_file(served.path() / "slow-parakeet.bin", served.path() / "parakeet.bin");
    QFile whole(QString::fromStdString((served.path() / "parakeet.bin").string()));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The digest now fits the file. The size setting can stay as it is, since the copy has the
    // same length.
    settings.set(speech::parakeetModelDigestSetting,
                 QCryptographicHash::hash(whole.readAll(), QCryptographicHash::Sha256).toHex().toStdString());
    settings.set(speech::parakeetModelURLSetting, "http://127.0.0.1:" + std::to_string(port) + "/parakeet.bin");
    auto fetched = speech::SpeechModels::shared().fetch(parakeet);
    // Asks without waiting, over and over, so the wait has a limit. Calling get() straight away
    // would block this thread until the download ended, however long that took.
    ASSERT_TRUE(waitUntil([&] { return fetched.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60));
    EXPECT_TRUE(fetched.get());
    // shared() belongs to the whole process and outlives this test's home, so the model is removed
    // and the failure list checked before the next test uses it.
    speech::SpeechModels::shared().remove(parakeet);
    EXPECT_FALSE(speech::SpeechModels::shared().failures().contains(parakeet));
    // Closes the server's input and gives it up to 5000 milliseconds to end. If an assertion has
    // left the test earlier, QProcess kills the server when it is destroyed.
    server.closeWriteChannel();
    server.waitForFinished(5000);
}

} // namespace
} // namespace qc::test
