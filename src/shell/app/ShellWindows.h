#pragma once

#include "session/model/SessionWindows.h"
#include "setuplink/AppModelSetupTarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qc {
class PermissionBackend;
}
namespace qc::bar {
class CaptureBar;
class Teleprompter;
}
namespace qc::teleprompter {
class TeleprompterModel;
class TeleprompterPanel;
}
namespace qc::permissionsui {
class PermissionsWindow;
}
namespace qc::settingsui {
class SettingsWindow;
}

namespace qc::shell {

class AppDelegate;

// The application's windows as the session and the setup link reach them: the recording
// windows through the delegate, the capture bar, the permissions and setup window, questions
// and permission alerts as dialogs, the settings, and the teleprompter. It is made before the
// session, which needs it from the start, and is told of each window as start-up makes it;
// until then a request for that window does nothing. Main thread.
class ShellWindows final : public SessionWindows, public setuplink::SetupLinkWindows {
public:
    ShellWindows(PermissionBackend& backend, bar::Teleprompter& teleprompter, std::function<void()> relaunch);
    ~ShellWindows() override;

    void setDelegate(AppDelegate* delegate) { delegate_ = delegate; }
    void setCaptureBar(bar::CaptureBar* bar);
    void setPermissionsWindow(permissionsui::PermissionsWindow* window) { permissions_ = window; }
    void setSettingsWindow(settingsui::SettingsWindow* window) { settings_ = window; }
    void setTeleprompter(teleprompter::TeleprompterModel* model, teleprompter::TeleprompterPanel* panel)
    {
        prompter_ = model;
        prompterPanel_ = panel;
    }
    // The settings window, once it was opened.
    QWidget* settingsWindow() const;

    // SessionWindows
    void openRecording(const std::filesystem::path& folder, WindowSession* session) override;
    void openCaptureBar() override;
    void closeCaptureBar() override;
    void bringCaptureBarForward(bool toMouseScreen) override;
    bool captureBarHidden() const override;
    std::optional<QRectF> captureBarFrame() const override;
    void openSettings() override;
    void activateApplication() override;
    QCoro::Task<int> ask(Question question) override;
    void openPermissionsWindow(std::vector<RecordingPermission> kinds, std::optional<std::string> action,
                               std::function<void()> goAhead) override;
    bool permissionsWindowVisible() const override;
    void closePermissionsWindow() override;
    void openSetupWindow(std::vector<agent::AgentTarget> outdated, std::function<void()> connectAgent,
                         std::function<void(bool)> closed) override;
    std::vector<RecordingPermission> voicePermissions() const override;
    void stopFollowingVoice() override;
    std::optional<std::string> teleprompterHold() const override;
    void showTeleprompter() override;
    void closeTeleprompter() override;
    std::optional<QRectF> teleprompterGrabbedFrame(double at) const override;
    bool presentAlert(const PermissionAlerts::Alert& alert) override;

    // SetupLinkWindows
    bool teleprompterOn() const override;
    bool followVoice() const override;
    bool teleprompterFrench() const override;
    void setTeleprompterOn(bool on) override;
    void setFollowVoice(bool on) override;
    void showSetupWindow(std::function<void()> connectAgent) override;

private:
    PermissionBackend& backend_;
    bar::Teleprompter& teleprompter_;
    std::function<void()> relaunch_;
    AppDelegate* delegate_ = nullptr;
    QPointer<bar::CaptureBar> bar_;
    permissionsui::PermissionsWindow* permissions_ = nullptr;
    settingsui::SettingsWindow* settings_ = nullptr;
    teleprompter::TeleprompterModel* prompter_ = nullptr;
    teleprompter::TeleprompterPanel* prompterPanel_ = nullptr;
};

} // namespace qc::shell
