#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qc {
class AppModel;
}

namespace qc::editorui {
class ShortcutsWindow;
}

namespace qc::shell {

class RecordingWindow;

// The decisions that belong to the process as a whole: where handed-in URLs and folders go,
// which window a recording opens in (never two windows for one recording), and quitting during
// a take, which saves the take first. Main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(AppModel& model, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The arguments of this or a later copy: "quellcast:" URLs become commands, everything else
    // is tried as a recording folder (a file inside a recording opens the recording). Switches
    // ("--...") are skipped; relative paths are taken from `workingFolder`.
    void openArguments(const QStringList& arguments, const QString& workingFolder);

    // Opens the recording in `window`, in an empty active window, or in a new window; brings
    // forward the window that already shows it instead.
    void open(const std::filesystem::path& folder, RecordingWindow* window = nullptr);

    // Renames the recording the window shows; the sentence that says what is wrong, or none.
    std::optional<std::string> rename(RecordingWindow& window, const std::string& name);

    // Moves recordings to the Trash, sparing those open in a window or being recorded.
    int moveToTrash(const std::vector<std::filesystem::path>& folders);
    std::set<std::filesystem::path> busyFolders() const;

    // Quits now while idle; otherwise saves a running take (or waits, at most 20 s, for a
    // starting or finishing one) and quits after.
    void quit();

    std::vector<RecordingWindow*> windows() const;

    // Opens the keyboard shortcuts window over `asker` (the window it was asked from), or brings
    // the one open forward.
    void showShortcuts(const QWidget* asker);

private:
    void load(RecordingWindow& window, const std::filesystem::path& folder);

    AppModel& model_;
    std::vector<QPointer<RecordingWindow>> windows_;
    bool quitting_ = false;
    QPointer<editorui::ShortcutsWindow> shortcuts_;
};

} // namespace qc::shell
