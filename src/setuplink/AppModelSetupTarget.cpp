#include "setuplink/AppModelSetupTarget.h"

#include "session/model/AppModel.h"

#include <filesystem>

namespace qc::setuplink {

AppModelSetupTarget::AppModelSetupTarget(AppModel& model, Hooks hooks) : model_(model), hooks_(std::move(hooks)) {}

std::string AppModelSetupTarget::appName() const
{
    std::error_code error;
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
    return hooks_.defaultMicrophoneName ? hooks_.defaultMicrophoneName() : std::nullopt;
}

std::optional<std::string> AppModelSetupTarget::cameraDeviceID() const { return model_.cameraDeviceID(); }
std::optional<std::string> AppModelSetupTarget::microphoneDeviceID() const { return model_.microphoneDeviceID(); }
void AppModelSetupTarget::setCameraDeviceID(std::optional<std::string> id) { model_.setCameraDeviceID(std::move(id)); }
void AppModelSetupTarget::setMicrophoneDeviceID(std::optional<std::string> id) { model_.setMicrophoneDeviceID(std::move(id)); }
bool AppModelSetupTarget::recordCamera() const { return model_.recordCamera(); }
bool AppModelSetupTarget::recordMicrophone() const { return model_.recordMicrophone(); }
bool AppModelSetupTarget::recordSystemAudio() const { return model_.recordSystemAudio(); }
void AppModelSetupTarget::setRecordCamera(bool on) { model_.setRecordCamera(on); }
void AppModelSetupTarget::setRecordMicrophone(bool on) { model_.setRecordMicrophone(on); }
void AppModelSetupTarget::setRecordSystemAudio(bool on) { model_.setRecordSystemAudio(on); }
bool AppModelSetupTarget::teleprompterOn() const { return hooks_.teleprompterOn && hooks_.teleprompterOn(); }
bool AppModelSetupTarget::followVoice() const { return hooks_.followVoice && hooks_.followVoice(); }
bool AppModelSetupTarget::teleprompterFrench() const { return hooks_.teleprompterFrench && hooks_.teleprompterFrench(); }

void AppModelSetupTarget::setTeleprompterOn(bool on)
{
    if (hooks_.setTeleprompterOn)
        hooks_.setTeleprompterOn(on);
}

void AppModelSetupTarget::setFollowVoice(bool on)
{
    if (hooks_.setFollowVoice)
        hooks_.setFollowVoice(on);
}

PermissionStatus AppModelSetupTarget::permissionStatus(RecordingPermission kind) const
{
    return permission::status(kind, model_.permissionBackend());
}

void AppModelSetupTarget::openSetupWindow()
{
    if (hooks_.showSetupWindow) {
        AppModel* model = &model_;
        hooks_.showSetupWindow([model] { model->connectAgent(); });
    }
    if (model_.activateApplication)
        model_.activateApplication();
}

} // namespace qc::setuplink
