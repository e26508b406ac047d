/*
 * Builds a main window's menu bar and connects its items to the model, the delegate and the
 * window's editor. The items are made once; opening the File menu refreshes which of its items are
 * enabled and rebuilds the recent list. Undo and Redo call `editor` at the moment they are
 * triggered, so they reach the editor the window shows then, and go through routeUndo, where a
 * focused text field comes before the editor.
 */
#include "shell/app/MainMenus.h"

#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "editorui/window/EditorMenus.h"
#include "editorui/window/EditorWindow.h"
#include "shell/app/Recents.h"
#include "model/package/RecordingsFolder.h"
#include "services/updates/AppUpdater.h"
#include "services/updates/CheckForUpdatesAction.h"
#include "ui-kit/dialogs/RecordingChooser.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qc::shell {

namespace {

void openThroughDialog(AppDelegate& delegate, QWidget* parent)
{
    if (const auto folder = chooseRecording(parent, RecordingsFolder::current()))
        delegate.open(*folder);
}

} // namespace

bool routeUndo(bool redo, editorui::EditorWindow* editor)
{
    // The three text classes have no common base with undo and redo, so each gets its own cast.
    // With nothing focused every cast gives null and the editor is asked.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        // The field takes the request even when its own history is empty, so Undo never falls
        // through to the editor's edits while a field has the focus.
        redo ? line->redo() : line->undo();
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        redo ? text->redo() : text->undo();
        return true;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
        redo ? text->redo() : text->undo();
        return true;
    }
    if (!editor)
        return false;
    editor->undo(redo);
    return true;
}

void addMainMenus(QMenuBar& bar, AppModel& model, AppDelegate& delegate,
                  std::function<editorui::EditorWindow*()> editor)
{
    auto* file = bar.addMenu(QStringLiteral("&File"));
    auto* open = file->addAction(QStringLiteral("Open\u2026"));
    open->setShortcut(QKeySequence::Open);
    auto* recent = file->addMenu(QStringLiteral("Open &Recent"));
    file->addSeparator();
    auto* newRecording = file->addAction(QStringLiteral("New Recording"));
    newRecording->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+R")));
    // The bar is the context object: the connection ends with it, so the captured reference to it
    // isn't used after it is gone.
    QObject::connect(open, &QAction::triggered, &bar, [&delegate, &bar] { openThroughDialog(delegate, bar.window()); });
    QObject::connect(newRecording, &QAction::triggered, &bar, [&model] { model.showCaptureBar(); });

    // Fills and enables the items for the moment the menu opens.
    QObject::connect(file, &QMenu::aboutToShow, &bar, [&model, &delegate, open, recent, newRecording] {
        const bool idle = model.phase().is(AppModel::Phase::Kind::idle);
        open->setEnabled(idle);
        newRecording->setEnabled(idle);
        // Clearing deletes the actions the submenu owns, and their connections with them, so
        // entries don't pile up from one opening to the next.
        recent->clear();
        const auto recents = recentRecordings();
        for (const auto& item : recents) {
            auto* action = recent->addAction(QString::fromStdString(recordingTitle(item.folder)));
            // The folder is copied into the lambda because `recents` is gone by the time the item
            // is clicked.
            QObject::connect(action, &QAction::triggered, recent, [&delegate, folder = item.folder] { delegate.open(folder); });
        }
        recent->setEnabled(idle && !recents.empty());
    });

    auto* edit = bar.addMenu(QStringLiteral("&Edit"));
    auto* undo = edit->addAction(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    auto* redo = edit->addAction(QStringLiteral("Redo"));
    redo->setShortcut(QKeySequence::Redo);
    // `editor` is captured by copy, since the parameter ends with this function while the menu
    // lives on.
    QObject::connect(undo, &QAction::triggered, &bar, [editor] { routeUndo(false, editor()); });
    QObject::connect(redo, &QAction::triggered, &bar, [editor] { routeUndo(true, editor()); });

    auto* help = bar.addMenu(QStringLiteral("&Help"));
    editorui::addEditorMenus(bar, *file, *edit, *help, editor, [&delegate, &bar] { delegate.showShortcuts(bar.window()); });
    // Builds that check for updates offer the check here too.
    if (QAction* check = updates::makeCheckForUpdatesAction(updates::AppUpdater::shared(), &bar))
        help->addAction(check);
}

} // namespace qc::shell
