#include "session/model/AppEngines.h"

#include "agentsetup/ClaudeIntegration.h"
#include "session/take/CursorTrackerEngine.h"
#include "session/take/DesktopInputDevices.h"
#include "session/take/ScreenRecorderEngine.h"
#include "session/take/StandInEngines.h"
#include "session/take/X11ContentSource.h"
#include "permissions/LinuxPermissionBackend.h"
#include "platform/clock/HostClock.h"
#include "platform/files/Trash.h"

#include <QDateTime>

namespace qc {

AppEngines AppEngines::forDesktop()
{
    AppEngines engines;
    engines.content = std::make_unique<X11ContentSource>();
    // A factory, not an instance: each call hands its caller a new recorder to own.
    engines.makeScreen = [] { return std::make_unique<ScreenRecorderEngine>(); };
    engines.pointer = std::make_unique<CursorTrackerEngine>();
    engines.devices = std::make_unique<DesktopInputDevices>();
    engines.checks = std::make_unique<NoInputChecks>();
    engines.overlays = std::make_unique<NoOverlays>();
    engines.permissions = std::make_unique<LinuxPermissionBackend>();
    engines.watchActivity = watchDesktopActivity;
    engines.watchRoom = [](TakeFiles files, std::function<void(const RoomShortage&)> ranOut) {
        return watchTakeRoom(std::move(files), std::move(ranOut));
    };
    engines.moveToTrash = files::moveToTrash;
    engines.hostClock = HostClock::now;
    // Qt counts in milliseconds; dividing as double keeps the fraction, so 1500 ms becomes 1.5 s.
    engines.wallClock = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    engines.agentsNeedingUpdate = [] {
        // At launch, a copy moved or reinstalled elsewhere first takes over its old entries.
        agent::claude_integration::refreshMovedApp();
        return agent::claude_integration::needingUpdate();
    };
    return engines;
}

} // namespace qc
