#pragma once

#include "editorui/window/EditorWindow.h"
#include "editorui/window/EditorWindowHost.h"
#include "session/take/TakeEngines.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

class QVBoxLayout;

namespace qc {
class AppModel;
}

namespace qc::shell {

class AppDelegate;

// A main window: the editor of the recording it shows (nothing while empty, or the sentence of
// why the recording can't be opened), the File, Edit, Playback, Timeline and Help menus, and the
// window's session with the application model. Closing it ends the session.
class RecordingWindow : public QWidget, public WindowSession, public editorui::EditorWindowHost {
    Q_OBJECT
public:
    RecordingWindow(AppModel& model, AppDelegate& delegate, std::optional<std::filesystem::path> folder,
                    QWidget* parent = nullptr);
    ~RecordingWindow() override;

    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    // Shows the recording in a fresh editor (or nothing); the editor shown before goes once the
    // current event is done, so a call from inside it (a rename) is safe.
    void show(const std::optional<std::filesystem::path>& folder);
    // The sentence that came with the recording (why its take ended by itself), shown above the
    // editor until another recording shows; none hides it.
    void showNotice(const std::optional<std::string>& notice);
    QLabel* notice() const { return notice_; }
    // The editor shown; none while empty or when the recording couldn't be opened.
    editorui::EditorWindow* editor() const { return editor_; }
    // Why the recording couldn't be opened.
    QLabel* problem() const { return problem_; }
    // Where the settings store keeps the last main window's place.
    static constexpr std::string_view kFrameKey = "QuellcastRecordingWindow";

    bool hasEditor() const override { return folder_.has_value(); }
    bool isExporting() const override;
    bool windowExists() const override { return true; }
    bool windowVisible() const override { return isVisible() && !isMinimized(); }
    bool windowIsActive() const override { return isActiveWindow(); }
    std::uint32_t windowId() const override { return static_cast<std::uint32_t>(winId()); }
    void minimise() override { showMinimized(); }
    void bringBack() override;

    // EditorWindowHost
    void newRecording() override;
    std::optional<std::string> rename(const std::string& name) override;
    void showShortcuts() override;
    void openSettings() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AppModel& model_;
    AppDelegate& delegate_;
    std::optional<std::filesystem::path> folder_;
    QVBoxLayout* layout_;
    QPointer<editorui::EditorWindow> editor_;
    QLabel* problem_;
    QLabel* notice_;
};

} // namespace qc::shell
