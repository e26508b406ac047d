#pragma once

#include "permissions/RecordingPermission.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc {

// The system's side of the permission kinds: what the desktop allows right now, how it is
// asked, and where the user changes it. One implementation per platform; tests use a fake.
// Main thread.
class PermissionBackend {
public:
    enum class Access {
        allowed,
        refused,
        noDevice, // nothing of the kind is connected (no camera, no microphone)
        noServer, // the microphone: no sound server is running to reach one through
    };

    // Held while the system's notices of changes are followed; they stop when it goes.
    class Notices {
    public:
        virtual ~Notices() = default;
    };

    virtual ~PermissionBackend() = default;

    // Read afresh at every call.
    virtual Access access(RecordingPermission kind) = 0;
    // Asks the system for the kind where it can be asked (accessibility: turns the
    // desktop's accessibility bus on); does nothing where it cannot.
    virtual void prompt(RecordingPermission kind) = 0;
    // Opens the desktop's own settings for the kind. When no settings program is known,
    // answers a short help text for the user instead.
    virtual std::optional<std::string> openSettings(RecordingPermission kind) = 0;
    // Calls `changed` on the main thread whenever an answer of `access` may have changed, for as
    // long as the result lives. None where the system gives no notices; the answers are then
    // read again twice a second.
    virtual std::unique_ptr<Notices> followChanges(std::function<void()> changed)
    {
        (void)changed;
        return nullptr;
    }
};

} // namespace qc
