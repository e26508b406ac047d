// The cameras and microphones: the lists, the choices, the preview, the microphone check and
// the confirmation asked before a take when an input looks dead.
#include "session/model/AppModel.h"

#include "session/model/CaptureSettings.h"
#include "platform/settings/SettingsStore.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qc {

namespace cs = capture_settings;

namespace {

// An absent id is in no list. refreshCameras() uses this to choose a first camera when none was
// chosen yet.
bool lists(const std::vector<InputDevice>& devices, const std::optional<std::string>& id)
{
    return id && std::any_of(devices.begin(), devices.end(), [&](const InputDevice& d) { return d.id == *id; });
}

// The fallback serves both an absent id and a device that has left the list since it was chosen.
std::string nameOf(const std::vector<InputDevice>& devices, const std::optional<std::string>& id,
                   const std::string& fallback)
{
    for (const auto& device : devices)
        if (id && device.id == *id)
            return device.name;
    return fallback;
}

} // namespace

void AppModel::refreshCameras()
{
    microphones_ = engines_.devices->microphones();
    announce(Field::microphones);
    // No id means the system's default microphone, so only a chosen device that has gone is reset.
    if (microphoneDeviceID_ && !lists(microphones_, microphoneDeviceID_))
        setMicrophoneDeviceID(std::nullopt);
    cameras_ = engines_.devices->cameras();
    announce(Field::cameras);
    // A camera, in contrast, has no default: a missing choice falls to the first one listed, or to
    // none when the list is empty.
    if (!lists(cameras_, cameraDeviceID_))
        setCameraDeviceID(cameras_.empty() ? std::nullopt : std::optional(cameras_.front().id));
}

bool AppModel::gateAllows(RecordingPermission kind, const char* feature, void (AppModel::*setter)(bool))
{
    // The setter runs again with true if the gate calls back. By then the switch is off again, so
    // that call passes through the gate once more.
    QPointer<AppModel> self(this);
    return gate_.allows({kind}, feature, [self, setter] {
        if (self)
            (self->*setter)(true);
    });
}

void AppModel::setRecordMicrophone(bool on)
{
    const bool old = recordMicrophone_;
    recordMicrophone_ = on;
    announce(Field::recordMicrophone);
    // Only a change from off to on asks the gate. On refusal the setter calls itself with false,
    // which skips this test and stores "off", so a refused "on" never reaches the settings.
    if (on && !old && !gateAllows(RecordingPermission::microphone, "The microphone", &AppModel::setRecordMicrophone)) {
        setRecordMicrophone(false);
        return;
    }
    SettingsStore::application().set(cs::recordMicrophone, on);
    updateInputMonitor();
}

void AppModel::setRecordCamera(bool on)
{
    const bool old = recordCamera_;
    recordCamera_ = on;
    announce(Field::recordCamera);
    if (on && !old && !gateAllows(RecordingPermission::camera, "The camera", &AppModel::setRecordCamera)) {
        setRecordCamera(false);
        return;
    }
    SettingsStore::application().set(cs::recordCamera, on);
    // The field is set directly instead of through setShowCameraPreview(), so the preview is
    // updated once, by the call at the end.
    if (on && !old && !showCameraPreview_) {
        showCameraPreview_ = true;
        announce(Field::showCameraPreview);
    }
    updateCameraPreview();
}

void AppModel::setCameraDeviceID(std::optional<std::string> id)
{
    const auto old = cameraDeviceID_;
    cameraDeviceID_ = std::move(id);
    announce(Field::cameraDeviceID);
    SettingsStore::application().set(cs::cameraDeviceID, cameraDeviceID_);
    // Choosing the same camera again leaves a running preview alone. For a new one the old preview
    // closes first, then the update opens the chosen device if the preview is wanted.
    if (cameraDeviceID_ != old) {
        stopPreviewSession();
        updateCameraPreview();
    }
}

void AppModel::setMicrophoneDeviceID(std::optional<std::string> id)
{
    microphoneDeviceID_ = std::move(id);
    announce(Field::microphoneDeviceID);
    SettingsStore::application().set(cs::microphoneDeviceID, microphoneDeviceID_);
    updateInputMonitor();
}

void AppModel::setInputPick(std::optional<InputPick> pick)
{
    inputPick_ = pick;
    announce(Field::inputPick);
    if (pick == InputPick::microphone) {
        // The check's end time has to be set before the monitor is updated, because
        // updateInputMonitor() reads it to decide whether to open the microphone.
        startMicCheck();
        updateInputMonitor();
    }
}

void AppModel::setShowCameraPreview(bool on)
{
    showCameraPreview_ = on;
    announce(Field::showCameraPreview);
    updateCameraPreview();
}

void AppModel::setMirrorCamera(bool on)
{
    mirrorCamera_ = on;
    announce(Field::mirrorCamera);
    SettingsStore::application().set(cs::mirrorCamera, on);
    // A running preview is shown again with the new setting; otherwise the next
    // updateCameraPreview() passes it on.
    if (previewRunning_) {
        if (auto device = previewDevice())
            engines_.checks->showCameraPreview(*device, mirrorCamera_);
    }
}

void AppModel::setCaptureBarVisible(bool visible)
{
    const bool changedValue = visible != captureBarVisible_;
    captureBarVisible_ = visible;
    announce(Field::captureBarVisible);
    if (changedValue)
        updateCameraPreview();
}

// Asks the engine for the present list rather than using the cached one, so a camera just
// unplugged isn't returned. startTake() chooses its camera here too, so preview and recording
// follow the same rule.
std::optional<InputDevice> AppModel::previewDevice() const
{
    const auto devices = engines_.devices->cameras();
    for (const auto& device : devices)
        if (cameraDeviceID_ && device.id == *cameraDeviceID_)
            return device;
    if (!devices.empty())
        return devices.front();
    return std::nullopt;
}

void AppModel::updateCameraPreview()
{
    updateInputMonitor();
    // Outside idle the camera belongs to the take, and startTake() feeds the preview from the
    // recorder. The microphone monitor above is still updated, since it also runs during a take.
    if (!phase_.is(Phase::Kind::idle))
        return;
    const bool allowed = permission::status(RecordingPermission::camera, *engines_.permissions)
        == PermissionStatus::granted;
    std::optional<InputDevice> device;
    if (recordCamera_ && showCameraPreview_ && captureBarVisible_ && allowed)
        device = previewDevice();
    if (device) {
        engines_.checks->showCameraPreview(*device, mirrorCamera_);
        previewRunning_ = true;
        return;
    }
    stopPreviewSession();
    // Closed even if no preview session was running, because a preview fed by a recorder doesn't
    // set that flag.
    engines_.checks->closeCameraPreview();
}

void AppModel::stopPreviewSession()
{
    if (!previewRunning_)
        return;
    previewRunning_ = false;
    engines_.checks->closeCameraPreview();
}

void AppModel::updateInputMonitor()
{
    const bool micOn = recordMicrophone_
        && permission::status(RecordingPermission::microphone, *engines_.permissions) == PermissionStatus::granted;
    // A check starts only when one of these three parts changes, for example from
    // "true|false|default" to "true|true|default" when the bar appears. Other updates with the
    // same key don't prolong it.
    const std::string key = std::string(micOn ? "true" : "false") + "|" + (captureBarVisible_ ? "true" : "false")
        + "|" + microphoneDeviceID_.value_or("default");
    if (key != micCheckKey_) {
        micCheckKey_ = key;
        if (micOn && captureBarVisible_)
            startMicCheck();
    }
    const bool checking = micCheckUntil_ && *micCheckUntil_ > engines_.wallClock();
    // The microphone is open during a take, or for the length of a check while the bar is visible,
    // and closed the rest of the time.
    const bool wanted = micOn && (!phase_.is(Phase::Kind::idle) || (checking && captureBarVisible_));
    engines_.checks->monitorMic(wanted, microphoneDeviceID_, micOn && captureBarVisible_);
}

void AppModel::startMicCheck()
{
    // The check lasts 5.0 s and the timer comes at 5.1 s, when the end has surely passed. If a
    // second check starts at 3 s, the first timer finds the end moved to 8 s and leaves the
    // microphone open; the second closes it at 8.1 s.
    micCheckUntil_ = engines_.wallClock() + 5.0;
    QPointer<AppModel> self(this);
    // Precise: a coarse timer may fire up to 5 % early, before the check's end, and nothing
    // would close the microphone afterwards.
    QTimer::singleShot(5100, Qt::PreciseTimer, this, [self] {
        if (self)
            self->updateInputMonitor();
    });
}

QCoro::Task<bool> AppModel::confirmInputs()
{
    // An input that won't be recorded is not questioned, and with no doubt at all the take goes on
    // without a question.
    const bool cameraBlack = recordCamera_ && engines_.checks->cameraBlack();
    const bool micDead = recordMicrophone_ && engines_.checks->micSeemsDead();
    if (!cameraBlack && !micDead)
        co_return true;
    // With no microphone chosen the system's default one records: it is named as the user knows it.
    const std::string mic = microphoneDeviceID_
        ? nameOf(microphones_, microphoneDeviceID_, "the microphone")
        : engines_.devices->defaultMicrophoneName().value_or("the microphone");
    const std::string camera = nameOf(cameras_, cameraDeviceID_, "the camera");
    Question question;
    std::string third;
    if (cameraBlack && !micDead) {
        question.message = "The camera's picture is black";
        question.informative = camera + " shows nothing: is the lens covered, its shutter closed, or the device "
                                        "asleep? Right-click the camera in the bar to pick another.";
        third = "Choose Another Camera…";
    } else if (cameraBlack) {
        question.message = "The camera and microphone don't seem to work";
        question.informative = camera + "'s picture is black and " + mic
            + " hasn't picked up any sound. Right-click them in the bar to pick others.";
        third = "Choose Others…";
    } else {
        question.message = "No sound from the microphone";
        question.informative = mic + " didn't pick up any sound while it was checked: is it muted, or the wrong "
                                     "input? Choose Another Mic… listens again while you pick.";
        third = "Choose Another Mic…";
    }
    // The order fixes the answers read below: 0 cancels, 1 records, 2 leads to another choice.
    // Anything but 1 keeps the take from starting.
    question.buttons = {"Cancel", "Record Anyway", third};
    QPointer<AppModel> self(this);
    const int answer = co_await askUser(question);
    if (!self)
        co_return false;
    if (answer == 1)
        co_return true;
    if (answer == 2) {
        showCaptureBar();
        QTimer::singleShot(200, this, [self, cameraBlack] {
            // When both inputs look dead the camera is picked first. Picking the microphone also
            // starts a new check.
            if (self)
                self->setInputPick(cameraBlack ? InputPick::camera : InputPick::microphone);
        });
    }
    co_return false;
}

} // namespace qc
