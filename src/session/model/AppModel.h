#pragma once

#include "agentsetup/AgentTargets.h"
#include "session/model/AppEngines.h"
#include "session/model/SessionWindows.h"
#include "session/take/FinishedCapture.h"
#include "session/take/PauseBook.h"
#include "session/take/TakeTypes.h"
#include "capture/ratio/CaptureRatio.h"
#include "model/package/RecordingProject.h"
#include "permissions/PermissionGate.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/settings/Setting.h"

#include <QCoroTask>
#include <QObject>
#include <QRectF>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qc {

// The one session object of the application: the phase of the current take, the capture
// targets and input settings (most of them kept between launches), the pause bookkeeping, the
// main windows' sessions, and the engines and overlays a take uses. Every window binds to it;
// it holds no widget. The window side registers its sessions and provides the windows the
// session opens and asks through.
// Main thread only.
class AppModel : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { idle, starting, recording, finishing };
        Kind kind = Kind::idle;
        double since = 0; // wall-clock seconds when the take became live; recording only

        static Phase idle() { return {}; }
        static Phase starting() { return {Kind::starting, 0}; }
        static Phase recording(double since) { return {Kind::recording, since}; }
        static Phase finishing() { return {Kind::finishing, 0}; }
        bool is(Kind k) const { return kind == k; }
        // "idle", "starting", "recording", "finishing".
        std::string_view name() const;
        friend bool operator==(const Phase& a, const Phase& b)
        {
            return a.kind == b.kind && (a.kind != Kind::recording || a.since == b.since);
        }
    };

    enum class InputPick { camera, microphone };

    // The observed fields; `changed` names the one that changed.
    enum class Field {
        phase, displays, selectedDisplayID, captureMode, region, captureRatio, windows, selectedWindowID,
        areaWindowOnly, error, recordSystemAudio, recordMicrophone, recordCamera, cameraDeviceID,
        microphoneDeviceID, microphones, cameras, inputPick, showCameraPreview, mirrorCamera,
        captureBarVisible, showRecordingFrame, dimOutsideArea, pausedSince, pausedTotal, sessions,
    };

    AppModel(AppEngines engines, SessionWindows& windows, QObject* parent = nullptr);
    ~AppModel() override;

    // ---- Observed fields. Each setter runs the field's reaction. ----
    const Phase& phase() const { return phase_; }
    const std::vector<x11::DisplayInfo>& displays() const { return displays_; }
    std::optional<std::uint32_t> selectedDisplayID() const { return selectedDisplayID_; }
    void setSelectedDisplayID(std::optional<std::uint32_t> id);
    CaptureMode captureMode() const { return captureMode_; }
    void setCaptureMode(CaptureMode mode);
    const std::optional<QRectF>& region() const { return region_; }
    void setRegion(std::optional<QRectF> region);
    CaptureRatio captureRatio() const { return captureRatio_; }
    void setCaptureRatio(CaptureRatio ratio);
    const std::vector<x11::WindowInfo>& windows() const { return windows_; }
    std::optional<std::uint32_t> selectedWindowID() const { return selectedWindowID_; }
    void setSelectedWindowID(std::optional<std::uint32_t> id);
    bool areaWindowOnly() const { return areaWindowOnly_; }
    void setAreaWindowOnly(bool on);
    const std::optional<std::string>& error() const { return error_; }
    void setError(std::optional<std::string> error);
    bool recordSystemAudio() const { return recordSystemAudio_; }
    void setRecordSystemAudio(bool on);
    bool recordMicrophone() const { return recordMicrophone_; }
    void setRecordMicrophone(bool on);
    bool recordCamera() const { return recordCamera_; }
    void setRecordCamera(bool on);
    const std::optional<std::string>& cameraDeviceID() const { return cameraDeviceID_; }
    void setCameraDeviceID(std::optional<std::string> id);
    const std::optional<std::string>& microphoneDeviceID() const { return microphoneDeviceID_; }
    void setMicrophoneDeviceID(std::optional<std::string> id);
    const std::vector<InputDevice>& microphones() const { return microphones_; }
    const std::vector<InputDevice>& cameras() const { return cameras_; }
    std::optional<InputPick> inputPick() const { return inputPick_; }
    void setInputPick(std::optional<InputPick> pick);
    bool showCameraPreview() const { return showCameraPreview_; }
    void setShowCameraPreview(bool on);
    bool mirrorCamera() const { return mirrorCamera_; }
    void setMirrorCamera(bool on);
    bool captureBarVisible() const { return captureBarVisible_; }
    void setCaptureBarVisible(bool visible);
    bool showRecordingFrame() const { return showRecordingFrame_; }
    void setShowRecordingFrame(bool on);
    bool dimOutsideArea() const { return dimOutsideArea_; }
    void setDimOutsideArea(bool on);
    const PauseBook& pauseBook() const { return pauses_; }
    bool isPaused() const { return pauses_.isPaused(); }

    // ---- One-shot inputs for the next take, left by the "record" command. ----
    void setCountdownOverride(std::optional<int> seconds) { countdownOverride_ = seconds; }
    void setNextAreaSource(std::optional<AreaSource> source) { nextAreaSource_ = source; }

    // ---- Window sessions. ----
    void registerSession(WindowSession* session);
    void unregisterSession(WindowSession* session);
    WindowSession* activeSession() const;
    // The window side tells which session's window became the active one.
    void sessionBecameActive(WindowSession* session);
    const std::vector<WindowSession*>& sessions() const { return sessions_; }
    // A take runs or a window's editor is writing an export: what an update's hand-over waits for.
    bool isBusy() const;

    // ---- Capture targets. ----
    // Lists the cameras and microphones, then the displays and windows, keeping the choices
    // that still exist.
    void refreshDisplays();
    void updateWindowWatch();
    void scheduleWindowRefresh();
    bool windowWatchRunning() const { return windowWatch_ != nullptr; }
    bool windowRefreshPending() const { return windowRefresh_.isActive(); }
    std::vector<std::uint32_t> editorWindows(const ShareableContent& content) const;
    // The frontmost window of another application holding the whole area, from the windows on
    // screen now (not the picker's list, which leaves small windows out and may be old);
    // `match` is a window number or part of the application's name.
    std::optional<AreaWindow> windowContaining(const QRectF& area, const std::optional<std::string>& match) const;

    // ---- The area menu and the window resize menu. ----
    // The display of the area: the one holding most of it, else the selected display, else the
    // main one; none when no display is listed.
    std::optional<x11::DisplayInfo> areaScreen() const { return areaScreen(displays_); }
    void setAreaSize(QSizeF pixels);
    void setAreaRatio(CaptureRatio ratio);
    // Either a shape or exact pixels, never both.
    void resizeSelectedWindow(std::optional<CaptureRatio> ratio, std::optional<QSizeF> pixels);

    // ---- Inputs and their checks. ----
    void refreshCameras();
    void updateCameraPreview();
    void stopPreviewSession();
    void updateInputMonitor();
    void startMicCheck();
    // Asks what to do when the camera's picture is black or the microphone was never heard;
    // true means record.
    QCoro::Task<bool> confirmInputs();

    // ---- The take. ----
    QCoro::Task<> startRecording(WindowSession* from, bool permissionsChecked);
    void pickWindow();
    void pickRegion();
    void installStopShortcut();
    void removeStopShortcut();
    bool stopShortcutInstalled() const;
    // What the take's shortcuts do; returns at once, the work runs after.
    void handleShortcut(hotkeys::ShortcutAction action);

    void togglePause();
    double recordedDuration(double wallAt) const;
    QCoro::Task<> restartRecording();
    QCoro::Task<> discardRecording();
    // Stops the running take and saves it, as the stop shortcut does.
    QCoro::Task<> stopAndSave(std::optional<std::string> reason = std::nullopt);
    // For quitting: saves a running take and waits for a starting or finishing one to end.
    QCoro::Task<> settleBeforeQuit();

    QCoro::Task<std::optional<FinishedCapture>> finishCapture();
    // Writes the take's pointer record and opens it; true when the take was saved whole. A take
    // whose record could not be written still opens from its journal when it can.
    bool save(FinishedCapture capture, std::optional<std::string> reason);

    void showCaptureBar();
    void showStartWindow() { showCaptureBar(); }
    void moveCaptureBarHere();

    // The sentence waiting for a package's editor when it opens, taken out.
    std::optional<std::string> takeNotice(const std::filesystem::path& folder);

    // ---- The setup window. ----
    // Once per launch: opens the setup window on the first launch ever, whenever Screen
    // Recording or Accessibility is missing, and when an agent application's entry needs an
    // update the user has not dealt with yet. The agent check may take its time; after a few
    // seconds the window opens without it.
    void showSetupIfNeeded();
    // The decision and the opening, for the agent applications found needing an update.
    void showSetup(std::vector<agent::AgentTarget> outdated);
    // Switches off the camera, the microphone and voice following while a permission they
    // need is missing, so that no input shows as on that cannot work.
    void dropRefusedFeatures();
    bool setupShownThisLaunch() const { return setupShownThisLaunch_; }
    // What the setup window's agent action does: the AI agents page of the settings.
    void connectAgent();

    // The name of the system's default microphone, read now.
    std::optional<std::string> defaultMicrophoneName() const { return engines_.devices->defaultMicrophoneName(); }
    PermissionGate& gate() { return gate_; }
    PermissionBackend& permissionBackend() { return *engines_.permissions; }
    permission::TakeNeeds takeNeeds() const;
    const std::optional<RecordingProject>& project() const { return project_; }
    QRectF displayBounds() const { return displayBounds_; }

    // The windows the session opens and asks through.
    SessionWindows& sessionWindows() { return ui_; }

signals:
    void changed(qc::AppModel::Field field);

private:
    void setPhase(Phase phase);
    void announce(Field field) { emit changed(field); }
    // Stores a kept switch, announces it and writes it to the settings.
    void storeSwitch(bool& member, Field field, const BoolSetting& setting, bool on);
    // Asks the gate when an input is switched on; false when it stays off for now (`setter`
    // turns it on once the permission arrives).
    bool gateAllows(RecordingPermission kind, const char* feature, void (AppModel::*setter)(bool));
    // Stops the take and asks what to do with it; the answer is -1 when the take could not be
    // stopped, and then nothing is returned.
    QCoro::Task<std::pair<std::optional<FinishedCapture>, int>> stopAndAsk(Question question);
    void pauseRecording();
    void endPause();
    void bringWindowBack();
    void closeTakeOverlays();
    QCoro::Task<> runWindowRefresh();
    void pickedWindow(const x11::WindowInfo& window);
    std::optional<x11::DisplayInfo> areaScreen(const std::vector<x11::DisplayInfo>& displays) const;
    std::optional<InputDevice> previewDevice() const;
    QCoro::Task<int> askUser(Question question);
    QCoro::Task<> unexpectedStop(RecorderError why);
    // The take's disk (or its file-size limit) leaves just the room to finish it.
    QCoro::Task<> roomRanOut(RoomShortage shortage);
    // Ends a take that has no room to go on (a full disk, a file-size limit) with the sentence
    // that says why: logged, the editor's notice, and the bar's warning once the take is saved.
    QCoro::Task<> stopForWantOfRoom(std::string sentence);
    // Stops the take and saves it; true when it was saved whole, so that the reason, which
    // says everything is kept, is true.
    QCoro::Task<bool> stopAndSaveWhole(std::optional<std::string> reason);
    // Opens a finished take, in the window it was started from when that one shows nothing.
    void openTake(const std::filesystem::path& folder);
    QCoro::Task<> startTake(WindowSession* from);
    std::string formattedLength(double seconds) const;

    AppEngines engines_;
    SessionWindows& ui_;
    PermissionGate gate_;

    Phase phase_;
    std::vector<x11::DisplayInfo> displays_;
    std::optional<std::uint32_t> selectedDisplayID_;
    CaptureMode captureMode_ = CaptureMode::display;
    std::optional<QRectF> region_;
    CaptureRatio captureRatio_;
    std::vector<x11::WindowInfo> windows_;
    std::optional<std::uint32_t> selectedWindowID_;
    bool areaWindowOnly_ = false;
    std::optional<std::string> error_;
    bool recordSystemAudio_ = true;
    bool recordMicrophone_ = false;
    bool recordCamera_ = false;
    std::optional<std::string> cameraDeviceID_;
    std::optional<std::string> microphoneDeviceID_;
    std::vector<InputDevice> microphones_;
    std::vector<InputDevice> cameras_;
    std::optional<InputPick> inputPick_;
    bool showCameraPreview_ = true;
    bool mirrorCamera_ = true;
    bool captureBarVisible_ = false;
    bool showRecordingFrame_ = true;
    bool dimOutsideArea_ = false;
    PauseBook pauses_;

    std::unique_ptr<ActivityWatch> windowWatch_;
    QTimer windowRefresh_;
    std::optional<AreaSource> nextAreaSource_;
    std::optional<int> countdownOverride_;
    std::unique_ptr<ScreenEngine> recorder_;
    std::unique_ptr<CameraEngine> cameraRecorder_;
    std::optional<RecordingProject> project_;
    // The running take's pointer record as it is made; none when it could not be created.
    std::shared_ptr<PointerJournal> journal_;
    // Stops the running take while its disk still has room to finish it.
    std::unique_ptr<RoomWatch> roomWatch_;
    QRectF displayBounds_;
    bool previewRunning_ = false;
    bool confirmingInputs_ = false;
    bool setupShownThisLaunch_ = false;
    std::optional<double> micCheckUntil_;
    std::string micCheckKey_;
    std::map<std::string, std::string> openNotices_;
    std::vector<WindowSession*> sessions_;
    WindowSession* lastActive_ = nullptr;
    WindowSession* recordingSession_ = nullptr;
    std::unique_ptr<hotkeys::GlobalShortcuts> shortcuts_;
    // Told to every callback handed out, so none acts on a model that is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qc
