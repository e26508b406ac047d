#pragma once

#include <cstdint>

namespace qc::input {

// The host-clock time of an event stamped by the X server. A local server stamps events with the
// same monotonic clock, in milliseconds wrapped to 32 bits; an event stamped that way is placed at
// its own time. An event whose stamp can't be that clock (a remote server, or a stamp from the
// future) is placed at `receivedAt`, the host clock when it was read.
double eventHostTime(std::uint32_t serverMilliseconds, double receivedAt);

// The button number the pointer record uses for an X button, or -1 for the wheel buttons (4 to
// 7), which are not clicks: X numbers left, middle, right as 1, 2, 3 and the side buttons from 8.
int recordedButton(int xButton);

} // namespace qc::input
