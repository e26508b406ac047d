#pragma once

#include "session/take/ShareableContent.h"
#include "session/take/TakeTypes.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qc {

// The windows offered for a window take, front to back: normal, on screen, at least 120 by 80,
// with an application name; of our own process only the editor windows in `editors`.
std::vector<x11::WindowInfo> recordableWindows(const std::vector<x11::WindowInfo>& windows,
                                               const std::set<std::uint32_t>& editors, std::int32_t ownPid);

// The frontmost normal, visible window of another process whose frame, grown by half a pixel
// on every side, holds the whole area. `match`, when given, is a window number (digits only)
// or part of the application's name, in any letter case.
std::optional<AreaWindow> windowContaining(const QRectF& area, const std::vector<x11::WindowInfo>& windows,
                                           std::int32_t ownPid, const std::optional<std::string>& match = {});

// The frame of the display sharing the largest area with the rectangle (the earlier one on a
// tie; the first when it meets none); none without displays.
std::optional<QRectF> screenFrame(const QRectF& rect, const std::vector<x11::DisplayInfo>& displays);

// The smallest rectangle with whole-number edges that holds `rect`.
QRectF integral(const QRectF& rect);

} // namespace qc
