#pragma once

#include "agentsetup/AgentTargets.h"
#include "session/take/ActivityWatch.h"
#include "session/take/ShareableContent.h"
#include "session/take/TakeEngines.h"
#include "base/Result.h"
#include "capture/room/RoomWatch.h"
#include "permissions/PermissionBackend.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace qc {

// Everything the session drives that lies outside it: the engines of a take, the system's
// lists, the permission backend, the clocks and the trash. The application passes the real
// ones (`forDesktop`); tests pass fakes.
struct AppEngines {
    std::unique_ptr<ContentSource> content;
    std::function<std::unique_ptr<ScreenEngine>()> makeScreen;
    std::unique_ptr<PointerEngine> pointer;
    std::unique_ptr<InputDevices> devices;
    std::unique_ptr<InputChecks> checks;
    std::unique_ptr<TakeOverlays> overlays;
    std::unique_ptr<PermissionBackend> permissions;
    std::function<std::unique_ptr<ActivityWatch>(std::function<void()>)> watchActivity;
    // Watches the room a running take has left on its disk, and calls back once, on any thread,
    // when the take must stop to end well. Unset: takes run until a write fails.
    std::function<std::unique_ptr<RoomWatch>(TakeFiles, std::function<void(const RoomShortage&)>)> watchRoom;
    // Whether the take's shortcuts are grabbed on the display; off for tests without one.
    bool globalShortcuts = true;
    std::function<Result<void, std::string>(const std::filesystem::path&)> moveToTrash;
    std::function<double()> hostClock; // seconds, the clock the engines stamp with
    std::function<double()> wallClock; // seconds since 1970
    // The agent applications whose entry for our agent server needs an update, asked once at
    // launch (the desktop's first points the entries of a moved copy here). Blocking: run off
    // the main thread. Unset: none.
    std::function<std::vector<agent::AgentTarget>()> agentsNeedingUpdate;
    // How long the setup window waits for that answer before it opens without it.
    std::chrono::milliseconds agentCheckWait{5000};

    // The engines of this desktop: X11 and PulseAudio, with stand-ins for the webcam, the input
    // monitor and the overlays until those are joined.
    static AppEngines forDesktop();
};

} // namespace qc
