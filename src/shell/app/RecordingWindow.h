#pragma once

#include "session/take/TakeEngines.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

namespace qc {
class AppModel;
}

namespace qc::shell {

class AppDelegate;

// A main window: the recording it shows (absent while empty) under the recording's name, which
// the user can edit to rename the recording, the File and Edit menus, and the window's session
// with the application model. Closing it ends the session.
class RecordingWindow : public QWidget, public WindowSession {
    Q_OBJECT
public:
    RecordingWindow(AppModel& model, AppDelegate& delegate, std::optional<std::filesystem::path> folder,
                    QWidget* parent = nullptr);
    ~RecordingWindow() override;

    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    void show(const std::optional<std::filesystem::path>& folder);
    // The sentence that came with the recording (why its take ended by itself), shown above its
    // name until another recording shows; none hides it.
    void showNotice(const std::optional<std::string>& notice);
    QLabel* notice() const { return notice_; }

    bool hasEditor() const override { return folder_.has_value(); }
    bool windowExists() const override { return true; }
    bool windowVisible() const override { return isVisible() && !isMinimized(); }
    bool windowIsActive() const override { return isActiveWindow(); }
    std::uint32_t windowId() const override { return static_cast<std::uint32_t>(winId()); }
    void minimise() override { showMinimized(); }
    void bringBack() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rename();

    AppModel& model_;
    AppDelegate& delegate_;
    std::optional<std::filesystem::path> folder_;
    QLineEdit* name_;
    QLabel* problem_;
    QLabel* notice_;
};

} // namespace qc::shell
