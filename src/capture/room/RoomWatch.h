#pragma once

#include "capture/room/TakeRoom.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace qc {

// The files of a running take that the room is measured for.
struct TakeFiles {
    std::filesystem::path folder;                // the package
    std::vector<std::filesystem::path> growing;  // the movies being written
    std::filesystem::path record;                // the pointer journal
};

// While it lives, looks at the room a running take has left several times a second, on a
// thread of its own, and calls its handler once, on that thread, as soon as the take must stop
// to end well (see TakeRoom); it looks no more then. The handler must hop to its own thread
// before doing anything that waits. Ending the watch waits for a look under way, never for the
// handler's own work.
class RoomWatch {
public:
    virtual ~RoomWatch() = default;
};

std::unique_ptr<RoomWatch> watchTakeRoom(TakeFiles files, std::function<void(const RoomShortage&)> ranOut,
                                         std::chrono::milliseconds every = std::chrono::milliseconds(100));

// One reading of the take's files now.
RoomReading readRoom(const TakeFiles& files);

} // namespace qc
