/*
 * Fills the editor's menus and connects their items to whichever editor is current at the moment
 * an item is used. The actions hold a lookup function, not a window, so the same menus serve as
 * editors come and go, and an item does nothing to an editor when there is none. Some items carry
 * real shortcuts, while others only display a key that is handled elsewhere. Enabled states are
 * refreshed as a menu opens, and actions that a shortcut can reach at other times repeat the
 * checks they depend on.
 */
#include "editorui/window/EditorMenus.h"

#include "editor/export/ExportJob.h"
#include "editor/model/EditorModel.h"
#include "editorui/model/LookRail.h"
#include "editorui/window/EditorKeyFilter.h"
#include "editorui/window/EditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace qc::editorui {

namespace {

using Current = std::function<EditorWindow*()>;

// Runs `act` on the current editor, if there is one.
template <class Act>
auto onEditor(const Current& current, Act act)
{
    // Both callables are copied into the returned lambda, which outlives this call. The lookup
    // happens on each trigger, and a window it returns must already have its editor, since that is
    // dereferenced here.
    return [current, act] {
        if (EditorWindow* window = current())
            act(*window, *window->editor());
    };
}

// QMenu shows the text after a tab in its shortcut column, so "Go to Start", a tab and "Home" look
// like a bound key while the action has none.
QAction* hinted(QMenu& menu, const QString& title, const QString& hint)
{
    // The hint sits where a shortcut would, but it is no shortcut: the key routing owns the key.
    return menu.addAction(title + QLatin1Char('\t') + hint);
}

void addPlayback(QMenuBar& bar, QMenu& before, const Current& current)
{
    auto* menu = new QMenu(QStringLiteral("&Playback"), &bar);
    // Inserting before the given menu keeps that one last: Playback goes in first, then Timeline,
    // which gives Playback, Timeline, Help.
    bar.insertMenu(before.menuAction(), menu);
    using E = editor::EditorModel;
    QObject::connect(hinted(*menu, QStringLiteral("Play / Pause"), QStringLiteral("Space")), &QAction::triggered, menu,
                     onEditor(current, [](EditorWindow&, E& e) { e.togglePlay(); }));
    menu->addSeparator();
    const std::pair<const char*, int> steps[] = {{"Previous Frame", -1}, {"Next Frame", 1}, {"Back 10 Frames", -10},
                                                 {"Forward 10 Frames", 10}};
    // Matched to `steps` by index, so the two arrays need the same order and length: index 2 pairs
    // "Back 10 Frames" and -10 with Shift and the left arrow.
    const char* hints[] = {"\u2190", "\u2192", "Shift+\u2190", "Shift+\u2192"};
    for (int i = 0; i < 4; ++i) {
        // A copy for the lambda to capture, as `steps` is gone by the time the item is used.
        const int frames = steps[i].second;
        QObject::connect(hinted(*menu, QString::fromUtf8(steps[i].first), QString::fromUtf8(hints[i])),
                         &QAction::triggered, menu,
                         onEditor(current, [frames](EditorWindow&, E& e) { e.step(frames); }));
    }
    menu->addSeparator();
    QObject::connect(hinted(*menu, QStringLiteral("Previous Edit Point"), QStringLiteral("\u2191")), &QAction::triggered,
                     menu, onEditor(current, [](EditorWindow&, E& e) { e.jumpToEdit(false); }));
    QObject::connect(hinted(*menu, QStringLiteral("Next Edit Point"), QStringLiteral("\u2193")), &QAction::triggered,
                     menu, onEditor(current, [](EditorWindow&, E& e) { e.jumpToEdit(true); }));
    QObject::connect(hinted(*menu, QStringLiteral("Go to Start"), QStringLiteral("Home")), &QAction::triggered, menu,
                     onEditor(current, [](EditorWindow&, E& e) { e.seekToOutput(0); }));
    QObject::connect(hinted(*menu, QStringLiteral("Go to End"), QStringLiteral("End")), &QAction::triggered, menu,
                     onEditor(current, [](EditorWindow&, E& e) {
                         // The end is measured in output time when there is a time map; without
                         // one the editor's own duration is used.
                         e.seekToOutput(e.timeMap() ? e.timeMap()->outputDuration() : e.duration());
                     }));
}

void addTimeline(QMenuBar& bar, QMenu& before, const Current& current)
{
    auto* menu = new QMenu(QStringLiteral("&Timeline"), &bar);
    bar.insertMenu(before.menuAction(), menu);
    using E = editor::EditorModel;
    auto* addZoom = menu->addAction(QStringLiteral("Add Zoom at Playhead"));
    auto* autoZooms = menu->addAction(QStringLiteral("Auto Zooms from Clicks"));
    auto* speedUp = menu->addAction(QStringLiteral("Speed Up All Typing"));
    menu->addSeparator();
    auto* hide = menu->addAction(QStringLiteral("Hide Cursor at Playhead"));
    auto* polish = menu->addAction(QStringLiteral("Polish Cursor"));
    polish->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    auto* pathMode = menu->addAction(QStringLiteral("Edit Cursor Path"));
    menu->addSeparator();
    auto* close = hinted(*menu, QStringLiteral("Close Editor"), QStringLiteral("Esc"));
    auto* look = menu->addAction(QStringLiteral("Show or Hide Look Panel"));
    look->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+0")));

    QObject::connect(addZoom, &QAction::triggered, menu,
                     onEditor(current, [](EditorWindow&, E& e) { e.addZoom(e.currentTime(), 4); }));
    QObject::connect(autoZooms, &QAction::triggered, menu,
                     onEditor(current, [](EditorWindow&, E& e) { e.autoZoomsFromClicks(); }));
    QObject::connect(speedUp, &QAction::triggered, menu,
                     onEditor(current, [](EditorWindow&, E& e) { e.speedUpAllTyping(); }));
    QObject::connect(hide, &QAction::triggered, menu,
                     onEditor(current, [](EditorWindow&, E& e) { e.addCursorHide(e.currentTime(), 2); }));
    // A still picture's pointer is generated from its highlights, so it has no path to polish or
    // edit. The shortcut reaches the action without the menu opening: it checks again.
    QObject::connect(polish, &QAction::triggered, menu, onEditor(current, [](EditorWindow&, E& e) {
                         if (!e.imageText()) e.polish();
                     }));
    QObject::connect(pathMode, &QAction::triggered, menu, onEditor(current, [](EditorWindow&, E& e) {
                         if (!e.imageText()) e.toggleKeyframeMode();
                     }));
    QObject::connect(close, &QAction::triggered, menu, onEditor(current, [](EditorWindow&, E& e) { e.escape(); }));
    // Not wrapped in onEditor, because the choice is flipped even with no editor open. A current
    // window is then told to follow it.
    QObject::connect(look, &QAction::triggered, menu, [current] {
        setShowsLookPanels(!showsLookPanels());
        if (EditorWindow* window = current())
            window->lookChoiceChanged();
    });

    // Titles and enabled states follow the editor each time the menu opens; the actions look
    // for the editor again when they run, so a shortcut used without opening the menu is safe.
    auto refresh = [=] {
        // The captures are copies of the action pointers and the lookup, so this stays valid after
        // the function returns. The menu owns the actions and is also the connection's context, so
        // the handler goes away with them.
        EditorWindow* window = current();
        E* e = window ? window->editor().get() : nullptr;
        // With no editor, "Add Zoom at Playhead" alone stays visible, so the menu does not open
        // empty; the separators are actions too and are hidden with the rest.
        for (QAction* action : menu->actions())
            action->setVisible(e != nullptr || action == addZoom);
        const bool pathEditing = e && e->isKeyframeMode();
        // This item tests for an editor itself, because it is the one still showing without one.
        // The next three are hidden in that case and need only the path mode test.
        addZoom->setEnabled(e && !pathEditing);
        autoZooms->setEnabled(!pathEditing);
        speedUp->setEnabled(!pathEditing);
        hide->setEnabled(!pathEditing);
        const bool recordedPath = e && !e->imageText();
        polish->setEnabled(recordedPath);
        pathMode->setEnabled(recordedPath);
        pathMode->setText(pathEditing ? QStringLiteral("Done Editing Cursor Path") : QStringLiteral("Edit Cursor Path"));
        // Enabled only when something is selected or the cursor path is being edited.
        close->setEnabled(e && (e->selection().has_value() || pathEditing));
        look->setEnabled(true);
    };
    // Not refreshed before the menu first opens: a window gets its editor right after its menus,
    // and hidden items would not take their shortcuts.
    QObject::connect(menu, &QMenu::aboutToShow, menu, refresh);
}

void addExportItems(QMenu& file, const Current& current)
{
    file.addSeparator();
    auto* exportItem = file.addAction(QStringLiteral("Export\u2026"));
    exportItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    auto* again = file.addAction(QStringLiteral("Export Again"));
    again->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    // Gives no window while an export is running. It is asked when the menu opens, to grey the
    // items, and again on each trigger, because Ctrl+E works without the menu having been opened.
    auto usable = [current]() -> EditorWindow* {
        EditorWindow* window = current();
        return window && !window->exports().isExporting() ? window : nullptr;
    };
    QObject::connect(exportItem, &QAction::triggered, &file, [usable] {
        if (EditorWindow* window = usable())
            window->presentExportSheet();
    });
    QObject::connect(again, &QAction::triggered, &file, [usable] {
        if (EditorWindow* window = usable())
            window->exportAgain();
    });
    QObject::connect(&file, &QMenu::aboutToShow, &file, [usable, exportItem, again] {
        const bool on = usable() != nullptr;
        exportItem->setEnabled(on);
        again->setEnabled(on);
    });
}

// Sends a standard edit command to the focused widget, the way a text field takes it.
void sendStandard(const char* slot)
{
    // The slot is looked up by name at run time, so a focused widget without a "cut" or "paste"
    // slot is left unchanged. With no focused widget nothing is sent.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

void addPasteboardItems(QMenu& edit, const Current& current)
{
    edit.addSeparator();
    struct Item {
        const char* title;
        QKeySequence::StandardKey key;
        const char* slot;
        int kind; // 0 cut, 1 copy, 2 paste, 3 select all
    };
    const Item items[] = {{"Cut", QKeySequence::Cut, "cut", 0},
                          {"Copy", QKeySequence::Copy, "copy", 1},
                          {"Paste", QKeySequence::Paste, "paste", 2},
                          {"Select All", QKeySequence::SelectAll, "selectAll", 3}};
    for (const Item& item : items) {
        auto* action = edit.addAction(QString::fromUtf8(item.title));
        // A standard key resolves to the platform's own binding, such as Ctrl+C for Copy on
        // Windows and Linux.
        action->setShortcut(item.key);
        // `item` is captured by value, since the array lives only as long as this call.
        QObject::connect(action, &QAction::triggered, &edit, [current, item] {
            // Zooms get the first chance at cut, copy and paste, unless text is being typed.
            // Select All skips that branch and goes straight to the focused widget.
            EditorWindow* window = current();
            // Text being typed always gets the standard command.
            if (item.kind != 3 && window && !EditorKeyFilter::isEditingText(window)) {
                auto& e = *window->editor();
                // Cut deletes the selection only after the copy has succeeded; the comma
                // expression then yields true. If no zoom was copied, nothing is deleted and the
                // command falls through to the focused widget.
                const bool handled = item.kind == 0   ? (e.copySelectedZoom() ? (e.deleteSelection(), true) : false)
                                     : item.kind == 1 ? e.copySelectedZoom()
                                                      : e.pasteZoom();
                if (handled)
                    return;
            }
            sendStandard(item.slot);
        });
    }
}

} // namespace

// `help` should already be in `bar`, because the new menus are inserted in front of it. Both
// callbacks are copied into the connections and run long after this returns, so whatever they
// refer to must live as long as the menus. Neither may be empty, as they are called without a
// check. Call this once per menu bar: each call adds every item again.
void addEditorMenus(QMenuBar& bar, QMenu& file, QMenu& edit, QMenu& help, Current current,
                    std::function<void()> showShortcuts)
{
    addExportItems(file, current);
    addPasteboardItems(edit, current);
    addPlayback(bar, help, current);
    addTimeline(bar, help, current);
    auto* shortcuts = help.addAction(QStringLiteral("Keyboard Shortcuts"));
    shortcuts->setShortcut(QKeySequence(QStringLiteral("Ctrl+/")));
    QObject::connect(shortcuts, &QAction::triggered, &help, [showShortcuts] { showShortcuts(); });
}

} // namespace qc::editorui
