/*
 * Answers permission questions on an X11 desktop by trying the display, the accessibility switch
 * and the devices at the time of asking. Nothing is stored between calls, so an answer can change
 * from one call to the next, and followChanges gives its caller an object that keeps the device
 * notices coming. Only accessibility can be switched on from here; for the other kinds the user is
 * led to a settings page or given a text to read.
 */
#include "permissions/LinuxPermissionBackend.h"

#include "platform/accessibility/AccessibilitySwitch.h"
#include "platform/permissions/DesktopSettings.h"
#include "platform/permissions/DeviceAccess.h"
#include "platform/permissions/DeviceChanges.h"
#include "platform/x11/Connection.h"

#include <QCoreApplication>

namespace qc {
namespace {

PermissionBackend::Access fromDevice(permissions::DeviceAccess access)
{
    switch (access) {
    case permissions::DeviceAccess::allowed: return PermissionBackend::Access::allowed;
    case permissions::DeviceAccess::refused: return PermissionBackend::Access::refused;
    case permissions::DeviceAccess::none: return PermissionBackend::Access::noDevice;
    case permissions::DeviceAccess::noServer: return PermissionBackend::Access::noServer;
    }
    // Reached only by a value outside the enum, which counts as refused.
    return PermissionBackend::Access::refused;
}

// Ties the watching to the object's life: destroying it through the base class, whose destructor
// is virtual, destroys the member too.
class DeviceNotices : public PermissionBackend::Notices {
public:
    explicit DeviceNotices(std::function<void()> changed) : changes_(std::move(changed)) {}

private:
    permissions::DeviceChanges changes_;
};

} // namespace

std::unique_ptr<PermissionBackend::Notices> LinuxPermissionBackend::followChanges(std::function<void()> changed)
{
    return std::make_unique<DeviceNotices>(std::move(changed));
}

PermissionBackend::Access LinuxPermissionBackend::access(RecordingPermission kind)
{
    switch (kind) {
    case RecordingPermission::screen:
        // The connection is opened just for this test and not kept.
        return x11::Connection::open() ? Access::allowed : Access::refused;
    case RecordingPermission::accessibility:
        // When the state of the switch can't be read, it counts as off.
        return accessibility::accessibilityEnabled().value_or(false) ? Access::allowed : Access::refused;
    case RecordingPermission::microphone:
        return fromDevice(permissions::microphoneAccess());
    case RecordingPermission::camera:
        return fromDevice(permissions::videoDeviceAccess());
    case RecordingPermission::speech:
        return Access::allowed;
    case RecordingPermission::dictation:
        return Access::refused;
    }
    return Access::refused;
}

void LinuxPermissionBackend::prompt(RecordingPermission kind)
{
    // The other kinds have nothing to ask here, so the call does nothing for them.
    if (kind == RecordingPermission::accessibility)
        accessibility::setAccessibilityEnabled(true);
}

std::optional<std::string> LinuxPermissionBackend::openSettings(RecordingPermission kind)
{
    using permissions::SettingsPage;
    // No text means that a settings page was opened or that the kind has none to offer. A text is
    // returned only where the user has to act without such a page, as for the screen, which has no
    // page to try.
    switch (kind) {
    case RecordingPermission::screen:
        return std::string("Quellcast records the screen of the X11 session it runs in. Start it in an X11 "
                           "session (not Wayland) of the same user.");
    case RecordingPermission::accessibility:
        if (permissions::openDesktopSettings(SettingsPage::accessibility))
            return std::nullopt;
        return std::string("Turn on the desktop's accessibility support (the assistive technologies switch), "
                           "then try again.");
    case RecordingPermission::microphone:
        if (permissions::openDesktopSettings(SettingsPage::sound))
            return std::nullopt;
        return std::string("Check in the sound settings that an input device is connected and not muted, "
                           "then try again.");
    case RecordingPermission::camera:
        if (permissions::openDesktopSettings(SettingsPage::camera))
            return std::nullopt;
        return std::string("Your user needs access to the camera's device (/dev/video*), usually by "
                           "belonging to the \"video\" group. Ask your administrator, log in again, "
                           "then try again.");
    case RecordingPermission::speech:
    case RecordingPermission::dictation:
        return std::nullopt;
    }
    return std::nullopt;
}

void LinuxPermissionBackend::relaunch()
{
    // The new start has to be arranged before quitting. quit() only tells the event loop to end,
    // so this function returns and the program closes down in its usual way.
    permissions::relaunchAfterExit(QCoreApplication::applicationFilePath().toStdString());
    QCoreApplication::quit();
}

} // namespace qc
