#pragma once

#include "permissions/PermissionBackend.h"

namespace qc {

// The permission kinds as an X11 desktop has them: the screen can be recorded whenever the
// display answers; accessibility is the desktop's accessibility bus being on (asking turns it
// on); the microphone is the sound server's default input opening; the camera is a video
// device opening. Speech needs nothing, dictation does not exist here. Main thread.
class LinuxPermissionBackend : public PermissionBackend {
public:
    Access access(RecordingPermission kind) override;
    void prompt(RecordingPermission kind) override;
    std::optional<std::string> openSettings(RecordingPermission kind) override;
    // The devices folder, the sound server's and the accessibility switch's own notices. The
    // display answers for as long as this program runs on it.
    std::unique_ptr<Notices> followChanges(std::function<void()> changed) override;

    // Starts a new copy of this program once this one has ended, then quits.
    static void relaunch();
};

} // namespace qc
