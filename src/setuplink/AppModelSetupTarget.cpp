/*
 * Answers the setup link's reads and writes by forwarding them to two objects held by reference:
 * the session model, and the window side for the teleprompter and the setup window. It keeps no
 * copy of their state, so a read after a write goes back to those objects. Both must outlive this
 * adapter.
 */
#include "setuplink/AppModelSetupTarget.h"

#include "session/model/AppModel.h"

#include <filesystem>

namespace qc::setuplink {

AppModelSetupTarget::AppModelSetupTarget(AppModel& model, SetupLinkWindows& windows) : model_(model), windows_(windows) {}

std::string AppModelSetupTarget::appName() const
{
    std::error_code error;
    // /proc/self/exe links to the running program's file, so a binary at /opt/demo/bin/tool gives
    // "tool". The error_code overload keeps a failed read from throwing and leads to the fixed
    // name instead.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("quellcast") : path.filename().string();
}

bool AppModelSetupTarget::idle() const { return model_.phase().is(AppModel::Phase::Kind::idle); }
CaptureMode AppModelSetupTarget::captureMode() const { return model_.captureMode(); }
void AppModelSetupTarget::refreshDevices() { model_.refreshCameras(); }
std::vector<InputDevice> AppModelSetupTarget::cameras() const { return model_.cameras(); }
std::vector<InputDevice> AppModelSetupTarget::microphones() const { return model_.microphones(); }

std::optional<std::string> AppModelSetupTarget::defaultMicrophoneName() const
{
    return model_.defaultMicrophoneName();
}

std::optional<std::string> AppModelSetupTarget::cameraDeviceID() const { return model_.cameraDeviceID(); }
std::optional<std::string> AppModelSetupTarget::microphoneDeviceID() const { return model_.microphoneDeviceID(); }
void AppModelSetupTarget::setCameraDeviceID(std::optional<std::string> id) { model_.setCameraDeviceID(std::move(id)); }
// No id selects the system default microphone; SetupHandler passes that for the word "default".
void AppModelSetupTarget::setMicrophoneDeviceID(std::optional<std::string> id) { model_.setMicrophoneDeviceID(std::move(id)); }
bool AppModelSetupTarget::recordCamera() const { return model_.recordCamera(); }
bool AppModelSetupTarget::recordMicrophone() const { return model_.recordMicrophone(); }
bool AppModelSetupTarget::recordSystemAudio() const { return model_.recordSystemAudio(); }
void AppModelSetupTarget::setRecordCamera(bool on) { model_.setRecordCamera(on); }
void AppModelSetupTarget::setRecordMicrophone(bool on) { model_.setRecordMicrophone(on); }
void AppModelSetupTarget::setRecordSystemAudio(bool on) { model_.setRecordSystemAudio(on); }
bool AppModelSetupTarget::teleprompterOn() const { return windows_.teleprompterOn(); }
bool AppModelSetupTarget::followVoice() const { return windows_.followVoice(); }
bool AppModelSetupTarget::teleprompterFrench() const { return windows_.teleprompterFrench(); }
void AppModelSetupTarget::setTeleprompterOn(bool on) { windows_.setTeleprompterOn(on); }
void AppModelSetupTarget::setFollowVoice(bool on) { windows_.setFollowVoice(on); }

PermissionStatus AppModelSetupTarget::permissionStatus(RecordingPermission kind) const
{
    return permission::status(kind, model_.permissionBackend());
}

void AppModelSetupTarget::openSetupWindow()
{
    // The callback captures the model's pointer rather than this, so it doesn't depend on the
    // adapter still existing when it runs; the model must still exist then.
    AppModel* model = &model_;
    windows_.showSetupWindow([model] { model->connectAgent(); });
    model_.sessionWindows().activateApplication();
}

} // namespace qc::setuplink
