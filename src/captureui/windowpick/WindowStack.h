#pragma once

#include "platform/x11/WindowInfo.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qc::windowpick {

// One on-screen window as the picker tests the pointer against it; global points.
struct StackEntry {
    std::uint32_t id = 0;
    QRectF frame;
    friend bool operator==(const StackEntry&, const StackEntry&) = default;
};

using IsCandidate = std::function<bool(std::uint32_t id)>;

// The on-screen windows, front to back, that may block or take the pointer. This process's
// windows (the overlays among them) and windows above or below the normal layer stay only when
// they are candidates; windows that are fully transparent never stay. Pure; any thread.
std::vector<StackEntry> pickStack(const std::vector<x11::WindowInfo>& windows, std::int32_t ownPid,
                                  const IsCandidate& isCandidate);

// The frontmost candidate under the point. Windows that are not candidates never hide a
// candidate behind them.
std::optional<StackEntry> hoverHit(const std::vector<StackEntry>& stack, const IsCandidate& isCandidate, QPointF point);

} // namespace qc::windowpick
