/*
 * Runs a main window around one replaceable editor. The constructor sets up the menus and the two
 * labels, shows the first recording and then registers the session, which the destructor takes
 * back. A change of recording goes through show(), which retires the old editor and opens a new
 * one, or puts the reason it couldn't into the problem label. The editor saves its edits before a
 * rename and on closing.
 */
#include "shell/app/RecordingWindow.h"

#include "base/log/Log.h"
#include "editor/export/ExportJob.h"
#include "editorui/window/EditorWindow.h"
#include "model/package/RecordingProject.h"
#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/ExportWatch.h"
#include "shell/app/MainMenus.h"
#include "shell/app/Recents.h"
#include "shell/app/SavedWindowFrame.h"
#include "platform/settings/SettingsStore.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace qc::shell {

RecordingWindow::RecordingWindow(AppModel& model, AppDelegate& delegate, std::optional<std::filesystem::path> folder,
                                 QWidget* parent)
    : QWidget(parent), model_(model), delegate_(delegate), layout_(new QVBoxLayout(this)), problem_(new QLabel(this)),
      notice_(new QLabel(this))
{
    // Closing deletes the window, so it must be created with new, and a pointer kept elsewhere
    // dangles after close() unless it is guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(720, 560);
    resize(1280, 860);
    // The place the last main window was left in: its size and position, maximized or not.
    (new SavedWindowFrame(this, SettingsStore::application(), kFrameKey))->restore();
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    auto* menus = new QMenuBar(this);
    // The menus get a function, not the editor itself, because show() replaces the editor during
    // the window's life.
    addMainMenus(*menus, model_, delegate_, [this] { return editor(); });
    layout_->setMenuBar(menus);
    // Without this the label guesses the format, and a message that looks like markup would be
    // drawn as rich text.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    problem_->setAccessibleName(QStringLiteral("Problem"));
    problem_->hide();
    notice_->setTextFormat(Qt::PlainText);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    notice_->setAccessibleName(QStringLiteral("Notice"));
    notice_->hide();
    layout_->addWidget(notice_);
    layout_->addWidget(problem_, 1);
    show(folder);
    model_.registerSession(this);
}

RecordingWindow::~RecordingWindow()
{
    model_.unregisterSession(this);
}

void RecordingWindow::show(const std::optional<std::filesystem::path>& folder)
{
    // Set before the editor is opened, so hasEditor() is true even for a recording that fails to
    // open, while editor() is then none.
    folder_ = folder;
    const QString name = folder ? QString::fromStdString(recordingTitle(*folder)) : QString();
    setWindowTitle(folder ? name + QStringLiteral(" \u2014 Quellcast") : QStringLiteral("Quellcast"));
    setAccessibleName(windowTitle());
    if (editor_) {
        editor_->pause();
        editor_->hide();
        layout_->removeWidget(editor_);
        editor_->deleteLater();
        // The old editor lives on until its deferred deletion, but clearing the pointer now stops
        // the menus, isExporting() and closeEvent() from reaching it.
        editor_ = nullptr;
    }
    problem_->clear();
    problem_->hide();
    if (!folder)
        return;
    auto opened = editorui::EditorWindow::open(RecordingProject{*folder}, *this, this);
    if (!opened) {
        Log::write("app: couldn't open " + folder->filename().string() + ": " + opened.error());
        problem_->setText(QString::fromStdString(opened.error()));
        problem_->show();
        return;
    }
    editor_ = opened.value();
    // Index 1 is between the notice at 0 and the problem label, which is hidden at this point.
    layout_->insertWidget(1, editor_, 1);
    // Each editor brings its own export job, so the watch is set up again for each one opened.
    watchExport(editor_->exports());
}

bool RecordingWindow::isExporting() const
{
    return editor_ && editor_->exports().isExporting();
}

void RecordingWindow::showNotice(const std::optional<std::string>& notice)
{
    notice_->setText(notice ? QString::fromStdString(*notice) : QString());
    notice_->setAccessibleDescription(notice_->text());
    notice_->setVisible(notice.has_value());
}

void RecordingWindow::newRecording()
{
    if (editor_)
        editor_->pause();
    model_.showCaptureBar();
    close();
}

std::optional<std::string> RecordingWindow::rename(const std::string& name)
{
    // With no recording, or with the title it already has, nothing is saved and the delegate isn't
    // asked.
    if (!folder_ || name == recordingTitle(*folder_))
        return std::nullopt;
    // The edits on disk are current before the folder moves.
    if (editor_)
        editor_->saveNow();
    return delegate_.rename(*this, name);
}

void RecordingWindow::showShortcuts()
{
    delegate_.showShortcuts(this);
}

void RecordingWindow::openSettings()
{
    model_.sessionWindows().activateApplication();
    model_.sessionWindows().openSettings();
}

void RecordingWindow::bringBack()
{
    if (isMinimized())
        showNormal();
    // Qualified because this class's show(folder) hides QWidget's show().
    QWidget::show();
    raise();
    activateWindow();
}

void RecordingWindow::changeEvent(QEvent* event)
{
    // The event comes when the window loses activation as well as when it gains it; only the gain
    // is passed on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        model_.sessionBecameActive(this);
    QWidget::changeEvent(event);
}

void RecordingWindow::closeEvent(QCloseEvent* event)
{
    if (editor_) {
        editor_->pause();
        // Saved here because the window, and the editor in it, are deleted once the close is
        // accepted.
        editor_->saveNow();
    }
    QWidget::closeEvent(event);
}

} // namespace qc::shell
