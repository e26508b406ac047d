/*
 * Decides at launch whether the setup window is needed, and turns off features whose access has
 * been refused. A background check for outdated agents races a timer, and whichever ends first
 * calls showSetup(), which weighs the phase, the permissions and the stored answers before it
 * opens anything. The shown flag is set before the check and cleared again if the moment is wrong,
 * so a later call can retry. dropRefusedFeatures() works apart from this, through the same setters
 * the user's switches use.
 */
#include "session/model/AppModel.h"

#include "base/jobs/BackgroundJobs.h"
#include "base/log/Log.h"
#include "session/model/SetupSettings.h"
#include "platform/settings/SettingsStore.h"

#include <QPointer>
#include <QTimer>

namespace qc {

namespace ss = setup_settings;

namespace {

// Shared by the two ways one check can open the window, so that only the first does.
struct ShownOnce {
    bool shown = false;
};

// On Linux a camera or microphone is either reachable or refused: one that is not plugged in
// is no refusal and keeps its switch.
bool deviceRefused(PermissionBackend& backend, RecordingPermission kind)
{
    return backend.access(kind) == PermissionBackend::Access::refused;
}

} // namespace

void AppModel::showSetupIfNeeded()
{
    if (setupShownThisLaunch_)
        return;
    // Set before the check begins, so a second call during the wait doesn't start another one.
    setupShownThisLaunch_ = true;
    if (!engines_.agentsNeedingUpdate) {
        showSetup({});
        return;
    }
    auto once = std::make_shared<ShownOnce>();
    inBackground(
        this, "AI agent check", [check = engines_.agentsNeedingUpdate] { return check(); },
        [this, once](std::vector<agent::AgentTarget> outdated) {
            // exchange() returns the old value: the first to arrive gets false and goes on, the
            // other gets true and stops.
            if (std::exchange(once->shown, true))
                return;
            showSetup(outdated);
        });
    QTimer::singleShot(engines_.agentCheckWait, this, [this, once] {
        if (std::exchange(once->shown, true))
            return;
        Log::write("setup: AI agent check still running after 5 s, showing without it");
        showSetup({});
    });
}

void AppModel::showSetup(std::vector<agent::AgentTarget> outdated)
{
    if (!phase_.is(Phase::Kind::idle) || ui_.permissionsWindowVisible()) {
        // A later check may try again.
        setupShownThisLaunch_ = false;
        return;
    }
    auto& store = SettingsStore::application();
    const bool shownBefore = store.get(ss::setupShown);
    // Taken before the list is moved into the window; the closing callback needs the names too.
    const std::string joined = agent::joinedNames(outdated);
    // The names passed over last time are compared as one string, so a different set of outdated
    // agents brings the window back.
    const bool agentsDealtWith = outdated.empty() || store.get(ss::agentUpdatePassed) == joined;
    auto& backend = *engines_.permissions;
    const bool accessPresent = permission::status(RecordingPermission::screen, backend) == PermissionStatus::granted &&
                               permission::status(RecordingPermission::accessibility, backend) ==
                                   PermissionStatus::granted;
    if (accessPresent && shownBefore && agentsDealtWith)
        return;
    store.set(ss::setupShown, true);
    QPointer<AppModel> self(this);
    ui_.openSetupWindow(
        std::move(outdated),
        [self] {
            if (self)
                self->connectAgent();
        },
        [joined](bool stillOutdated) {
            // Holds only a copy of the names, so it works even if the model has gone.
            if (stillOutdated)
                SettingsStore::application().set(ss::agentUpdatePassed, joined);
        });
}

void AppModel::connectAgent()
{
    SettingsStore::application().set(ss::settingsTab, "claude");
    ui_.activateApplication();
    ui_.openSettings();
}

void AppModel::dropRefusedFeatures()
{
    auto& backend = *engines_.permissions;
    if (recordCamera_ && deviceRefused(backend, RecordingPermission::camera))
        setRecordCamera(false);
    if (recordMicrophone_ && deviceRefused(backend, RecordingPermission::microphone))
        setRecordMicrophone(false);
    for (RecordingPermission kind : ui_.voicePermissions()) {
        bool granted = true;
        switch (kind) {
        case RecordingPermission::microphone:
        // A device that is merely absent passes here, while the kinds in the default branch must
        // be granted outright.
        case RecordingPermission::camera: granted = !deviceRefused(backend, kind); break;
        case RecordingPermission::dictation: granted = true; break;
        default: granted = permission::status(kind, backend) == PermissionStatus::granted; break;
        }
        if (!granted) {
            // One missing permission is enough to stop following the voice, so the rest needn't be
            // looked at.
            ui_.stopFollowingVoice();
            return;
        }
    }
}

} // namespace qc
