/*
 * Routes what the process is handed to commands or recording windows, and holds those windows
 * through QPointers that turn null when a window is deleted. openArguments sorts the arguments and
 * passes recordings to open, which finds or makes a window and leaves the filling of it to load.
 * The same list of live windows decides which recordings count as busy and are spared from the
 * Trash. Quitting goes through the model's phase, so that a take can settle before the event loop
 * ends.
 */
#include "shell/app/AppDelegate.h"

#include "base/log/Log.h"
#include "editorui/window/ShortcutsWindow.h"
#include "session/model/AppModel.h"
#include "session/model/RecentlyOpened.h"
#include "shell/app/Recents.h"
#include "shell/app/RecordingWindow.h"
#include "shell/app/RecordingsTrash.h"
#include "shell/app/Renaming.h"
#include "shell/app/RemoteCommands.h"
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"
#include "platform/files/Trash.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QUrl>

namespace qc::shell {

namespace {

// Takes the QPointer by value, because the coroutine keeps its own copy of its parameters after
// the caller has returned. If the model is already gone, it quits at once.
QCoro::Task<> settleThenQuit(QPointer<AppModel> model)
{
    if (model)
        co_await model->settleBeforeQuit();
    QApplication::quit();
}

// Seconds since the epoch with milliseconds as the fraction: 1500 ms gives 1.5.
double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The recording a handed-in path stands for: the folder itself, or the recording holding it.
std::optional<std::filesystem::path> recordingFor(const std::filesystem::path& path)
{
    const auto folder = RecordingsFolder::standardized(path);
    std::error_code error;
    // The error_code overload doesn't throw, so an unreadable path just counts as no folder. The
    // parent is tried next: a file "Take/clip" gives "Take" if that opens as a recording.
    if (std::filesystem::is_directory(folder, error) && RecordingProject::opens(folder))
        return folder;
    if (RecordingProject::opens(folder.parent_path()))
        return folder.parent_path();
    return std::nullopt;
}

} // namespace

AppDelegate::AppDelegate(AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

AppDelegate::~AppDelegate()
{
    // Windows already deleted left null entries here, and deleting null does nothing.
    for (const auto& window : windows_)
        delete window.data();
    delete shortcuts_.data();
}

void AppDelegate::openArguments(const QStringList& arguments, const QString& workingFolder)
{
    // Recordings are gathered first and opened after the loop, while commands run as they are met,
    // so a command precedes every recording of the same call. firstItem serves only the error
    // message.
    std::vector<std::filesystem::path> recordings;
    std::optional<QString> firstItem;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--")))
            continue;
        const QUrl url(argument);
        if (url.scheme().compare(QStringLiteral("quellcast"), Qt::CaseInsensitive) == 0) {
            handleRemote(model_, url);
            continue;
        }
        QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        // A NUL would cut the path short once it reaches the operating system.
        if (path.contains(QChar(0)))
            continue;
        if (!firstItem)
            firstItem = path;
        path = QDir(workingFolder).absoluteFilePath(path);
        if (auto folder = recordingFor(path.toStdString()))
            recordings.push_back(*folder);
    }
    for (const auto& folder : recordings)
        open(folder);
    // The error appears only when no argument led to a recording. Given one stray file and one
    // recording, the recording opens and the stray file is passed over silently.
    if (firstItem && recordings.empty()) {
        const auto name = std::filesystem::path(firstItem->toStdString()).lexically_normal().filename();
        model_.setError("\u201c" + name.string() + "\u201d isn't a Quellcast recording.");
        model_.showStartWindow();
    }
}

void AppDelegate::open(const std::filesystem::path& path, RecordingWindow* window)
{
    // Standardized before the comparison with the windows' folders below, since two spellings of
    // one path wouldn't be equal.
    const auto folder = RecordingsFolder::standardized(path);
    if (!RecordingProject::opens(folder)) {
        model_.setError("\u201c" + recordingTitle(folder) +
                        "\u201d isn't a Quellcast recording (it has no screen video and cursor data).");
        model_.showStartWindow();
        return;
    }
    // Comes before a window is chosen, so a recording already shown is brought back even if the
    // caller passed another window, which is then left as it was.
    for (auto* shown : windows()) {
        if (shown->folder() == folder) {
            shown->bringBack();
            return;
        }
    }
    if (!window) {
        // The cast gives null when there is no active session or it isn't a recording window; a
        // new window is made then.
        auto* active = dynamic_cast<RecordingWindow*>(model_.activeSession());
        if (active && !active->hasEditor())
            window = active;
    }
    if (!window) {
        window = new RecordingWindow(model_, *this, std::nullopt);
        windows_.emplace_back(window);
    }
    load(*window, folder);
}

void AppDelegate::load(RecordingWindow& window, const std::filesystem::path& folder)
{
    // Upgraded before the checks below and the window read the folder.
    RecordingProject::upgradeFiles(folder);
    auto notice = model_.takeNotice(folder);
    // A take that never ended (a crash, a kill, its display gone) opens saying so, once.
    if (auto ended = RecordingProject::endedEarly(folder))
        notice = std::move(ended);
    // A take whose record could not be saved yet opens from its journal; its window says so,
    // before any other notice of the take, which assumed a whole recording.
    if (auto unfinished = RecordingProject::unfinished(folder))
        notice = std::move(unfinished);
    if (notice)
        Log::write("app: opened " + folder.filename().string() + ": " + *notice);
    window.show(folder);
    window.showNotice(notice);
    model_.setError(std::nullopt);
    // During a take the capture bar stays open.
    if (model_.phase().is(AppModel::Phase::Kind::idle))
        model_.sessionWindows().closeCaptureBar();
    window.bringBack();
    markOpened(folder, now());
}

std::optional<std::string> AppDelegate::rename(RecordingWindow& window, const std::string& name)
{
    if (!window.folder())
        return std::nullopt;
    auto renamed = renameRecording(*window.folder(), name, now());
    if (!renamed)
        return renamed.error();
    // Shows the folder under its new path, which open and busyFolders compare against from then
    // on.
    window.show(renamed.value());
    return std::nullopt;
}

std::set<std::filesystem::path> AppDelegate::busyFolders() const
{
    std::set<std::filesystem::path> busy;
    for (auto* window : windows())
        if (window->folder())
            busy.insert(*window->folder());
    if (!model_.phase().is(AppModel::Phase::Kind::idle) && model_.project())
        busy.insert(RecordingsFolder::standardized(model_.project()->folder));
    return busy;
}

int AppDelegate::moveToTrash(const std::vector<std::filesystem::path>& folders)
{
    return moveRecordingsToTrash(folders, busyFolders(), files::moveToTrash);
}

void AppDelegate::quit()
{
    if (model_.phase().is(AppModel::Phase::Kind::idle)) {
        QApplication::quit();
        return;
    }
    // A second request while the take settles is dropped, so only one coroutine waits for it.
    if (quitting_)
        return;
    quitting_ = true;
    Log::write("quit while recording: saving the take first");
    // Not awaited: a QCoro task starts at once and runs on after its Task object is dropped.
    settleThenQuit(&model_);
}

void AppDelegate::showShortcuts(const QWidget* asker)
{
    // Closing the window deletes it and clears the QPointer, so the next call builds a new one.
    if (!shortcuts_) {
        shortcuts_ = new editorui::ShortcutsWindow;
        shortcuts_->setAttribute(Qt::WA_DeleteOnClose);
    }
    shortcuts_->openOver(asker);
}

std::vector<RecordingWindow*> AppDelegate::windows() const
{
    std::vector<RecordingWindow*> open;
    for (const auto& window : windows_)
        if (window)
            open.push_back(window.data());
    return open;
}

} // namespace qc::shell
