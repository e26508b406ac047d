#pragma once

#include "agentsetup/AgentTargets.h"
#include "permissions/PermissionGate.h"
#include "session/take/TakeEngines.h"

#include <QCoroTask>
#include <QRectF>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qc {

// What the session asks of the windows: the capture bar, the recording windows, questions, the
// permissions and setup windows, settings, the teleprompter's voice following and the permission
// gate's alerts (the gate is the session's). The window
// layer implements all of it in one place, so a window the session needs cannot be left out
// without the build noticing. Main thread.
class SessionWindows : public PermissionAlerts {
public:
    virtual ~SessionWindows() = default;

    // Opens a recording in the session's window, or in a free or new window without one.
    virtual void openRecording(const std::filesystem::path& folder, WindowSession* session) = 0;

    virtual void openCaptureBar() = 0;
    virtual void closeCaptureBar() = 0;
    // Brings the capture bar forward, onto the screen under the pointer when asked to.
    virtual void bringCaptureBarForward(bool toMouseScreen) = 0;
    // Whether the capture bar exists but is hidden, or shows on a virtual desktop other than the
    // user's.
    virtual bool captureBarHidden() const = 0;
    // Where the capture bar lies on screen, in root-window pixels, while it shows: it is left
    // out of every recording, and so are presses on it. None when it is hidden.
    virtual std::optional<QRectF> captureBarFrame() const = 0;

    virtual void openSettings() = 0;
    // Brings the application to the front, before a question or a window it opens.
    virtual void activateApplication() = 0;

    // Asks a question; answers the index of the button chosen, or -1 when it was dismissed.
    virtual QCoro::Task<int> ask(Question question) = 0;

    // The permissions window for the kinds, with the title of its go-ahead action (none for a
    // take); `goAhead` runs when the user goes ahead.
    virtual void openPermissionsWindow(std::vector<RecordingPermission> kinds, std::optional<std::string> action,
                                       std::function<void()> goAhead) = 0;
    virtual bool permissionsWindowVisible() const = 0;
    virtual void closePermissionsWindow() = 0;
    // The setup window, with the agent applications needing an update; `closed` receives
    // whether some of them still needed it when the window went away.
    virtual void openSetupWindow(std::vector<agent::AgentTarget> outdated, std::function<void()> connectAgent,
                                 std::function<void(bool)> closed) = 0;

    // The teleprompter's voice following: the permissions it needs (none while it is off), and
    // switching it off.
    virtual std::vector<RecordingPermission> voicePermissions() const = 0;
    virtual void stopFollowingVoice() = 0;

    // The teleprompter around a take: the sentence that keeps a take from starting while the
    // speech model voice following needs is not ready (none when the take may start); showing
    // it from the top of the script when a take starts with it on; closing it when the take
    // ends; and the frame of its panel while the panel takes the mouse, where clicks are not
    // recorded.
    virtual std::optional<std::string> teleprompterHold() const = 0;
    virtual void showTeleprompter() = 0;
    virtual void closeTeleprompter() = 0;
    // Where clicks made at host-clock time `at` are the teleprompter's, not the take's.
    virtual std::optional<QRectF> teleprompterGrabbedFrame(double at) const = 0;
};

} // namespace qc
