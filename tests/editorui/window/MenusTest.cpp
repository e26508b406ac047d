// The editor's menus: what they offer without an editor, the Timeline menu following path
// editing, the look panel switch, and the export items while an export runs.
#include "WindowFixture.h"

#include "editor/export/ExportJob.h"
#include "editorui/model/LookRail.h"
#include "editorui/window/EditorMenus.h"
#include "editorui/window/LookColumn.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace qc::editorui::test {
namespace {

// Holds a menu bar of its own, so the items can be tested without an application window. The
// shortcuts callback captures `this`, so a Menus must stay where it was built and not be copied or
// moved.
struct Menus {
    explicit Menus(std::function<EditorWindow*()> current)
    {
        file = bar.addMenu(QStringLiteral("&File"));
        edit = bar.addMenu(QStringLiteral("&Edit"));
        help = bar.addMenu(QStringLiteral("&Help"));
        // The Timeline and Playback menus are not made above: this call adds them to the bar,
        // which is why the tests look them up with menu().
        addEditorMenus(bar, *file, *edit, *help, std::move(current), [this] { ++shortcutsShown; });
    }
    // Matches the raw title, mnemonic ampersand included: "&Timeline" is found, "Timeline" gives
    // null.
    QMenu* menu(const QString& title) const
    {
        for (QAction* action : bar.actions())
            if (action->menu() && action->text() == title)
                return action->menu();
        return nullptr;
    }
    // Compares only the part before the first tab, so a key hint after a tab does not matter:
    // "Name\tKey" is found as "Name". Hidden items are found too; no match gives null.
    static QAction* item(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == title)
                return action;
        return nullptr;
    }
    static std::vector<QAction*> shown(QMenu* menu)
    {
        // Sends by hand the signal QMenu gives before it pops up, so items that are brought up to
        // date on opening are current without a popup on screen.
        emit menu->aboutToShow();
        std::vector<QAction*> visible;
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                visible.push_back(action);
        return visible;
    }

    QMenuBar bar;
    QMenu* file;
    QMenu* edit;
    QMenu* help;
    int shortcutsShown = 0;
};

TEST(EditorMenus, WithoutAnEditorOnlyTheShortcutsWindowActs)
{
    Menus menus([] { return nullptr; });
    QMenu* timeline = menus.menu(QStringLiteral("&Timeline"));
    ASSERT_NE(timeline, nullptr);
    const auto shown = Menus::shown(timeline);
    // An assert, as shown[0] is read next.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->text(), QStringLiteral("Add Zoom at Playhead"));
    EXPECT_FALSE(shown[0]->isEnabled());
    emit menus.file->aboutToShow();
    EXPECT_FALSE(Menus::item(menus.file, QStringLiteral("Export\u2026"))->isEnabled());
    EXPECT_FALSE(Menus::item(menus.file, QStringLiteral("Export Again"))->isEnabled());
    // Nothing is expected of these triggers except that they return with a null editor.
    for (QAction* action : menus.menu(QStringLiteral("&Playback"))->actions())
        action->trigger();
    Menus::item(menus.help, QStringLiteral("Keyboard Shortcuts"))->trigger();
    // Exactly one also shows that no Playback item opened the shortcuts window.
    EXPECT_EQ(menus.shortcutsShown, 1);
    EXPECT_EQ(Menus::item(menus.help, QStringLiteral("Keyboard Shortcuts"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+/")));
}

TEST_F(EditorWindowTest, TheMenusFollowTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(open());
    Menus menus([this] { return window.get(); });
    QMenu* timeline = menus.menu(QStringLiteral("&Timeline"));
    // Called for its signal alone; the returned list is not needed.
    Menus::shown(timeline);
    EXPECT_TRUE(Menus::item(timeline, QStringLiteral("Add Zoom at Playhead"))->isEnabled());
    EXPECT_FALSE(Menus::item(timeline, QStringLiteral("Close Editor"))->isEnabled());
    Menus::item(timeline, QStringLiteral("Edit Cursor Path"))->trigger();
    EXPECT_TRUE(editor().isKeyframeMode());
    // Path editing has changed since the last signal, so the menu is told again before its titles
    // and enabled states are read.
    Menus::shown(timeline);
    EXPECT_TRUE(Menus::item(timeline, QStringLiteral("Done Editing Cursor Path")));
    for (const char* title : {"Add Zoom at Playhead", "Auto Zooms from Clicks", "Speed Up All Typing",
                              "Hide Cursor at Playhead"})
        EXPECT_FALSE(Menus::item(timeline, QString::fromUtf8(title))->isEnabled()) << title;
    EXPECT_TRUE(Menus::item(timeline, QStringLiteral("Close Editor"))->isEnabled());
    // During path editing this item ends the editing; the window stays and serves the rest of the
    // test.
    Menus::item(timeline, QStringLiteral("Close Editor"))->trigger();
    EXPECT_FALSE(editor().isKeyframeMode());

    // Read first, since the setting is shared between windows and may start either way; the second
    // trigger below puts it back.
    const bool look = showsLookPanels();
    Menus::item(timeline, QStringLiteral("Show or Hide Look Panel"))->trigger();
    EXPECT_EQ(showsLookPanels(), !look);
    EXPECT_EQ(window->look()->cardOpen(), !look);
    Menus::item(timeline, QStringLiteral("Show or Hide Look Panel"))->trigger();

    // Playback items move the playhead as their keys do.
    QMenu* playback = menus.menu(QStringLiteral("&Playback"));
    Menus::item(playback, QStringLiteral("Go to End"))->trigger();
    EXPECT_NEAR(editor().currentOutputTime(), editor().timeMap()->outputDuration(), 0.05);
    Menus::item(playback, QStringLiteral("Go to Start"))->trigger();
    EXPECT_NEAR(editor().currentOutputTime(), 0, 1e-6);

    // While an export runs, neither export item can start another.
    ASSERT_TRUE(window->startExport(dir / "Menu.mp4", media::ExportFormat::h264));
    // The event loop is not spun between the start of the export and these checks.
    emit menus.file->aboutToShow();
    EXPECT_FALSE(Menus::item(menus.file, QStringLiteral("Export\u2026"))->isEnabled());
    EXPECT_FALSE(Menus::item(menus.file, QStringLiteral("Export Again"))->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 60));
    // The end of the export needs a fresh signal as well before the item's state is read.
    emit menus.file->aboutToShow();
    EXPECT_TRUE(Menus::item(menus.file, QStringLiteral("Export Again"))->isEnabled());
}

} // namespace
} // namespace qc::editorui::test
