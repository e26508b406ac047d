/*
 * Filters the window list down to what can be pointed at and finds the entry under a point. Both
 * functions keep the order of their input, and hoverHit returns the first match, so the list must
 * run from front to back.
 */
#include "captureui/windowpick/WindowStack.h"

namespace qc::windowpick {

std::vector<StackEntry> pickStack(const std::vector<x11::WindowInfo>& windows, std::int32_t ownPid,
                                  const IsCandidate& isCandidate)
{
    std::vector<StackEntry> stack;
    for (const x11::WindowInfo& w : windows) {
        if (!w.onScreen || w.id == 0)
            continue;
        // Own windows count only as candidates. A pid of 0 is never taken for our own.
        if (w.pid != 0 && w.pid == ownPid && !isCandidate(w.id))
            continue;
        if (w.layer != x11::Layer::normal && !isCandidate(w.id))
            continue;
        // A window without an alpha value stays in.
        if (w.alpha && *w.alpha <= 0)
            continue;
        stack.push_back(StackEntry{w.id, QRectF(w.frame.x, w.frame.y, w.frame.width, w.frame.height)});
    }
    return stack;
}

std::optional<StackEntry> hoverHit(const std::vector<StackEntry>& stack, const IsCandidate& isCandidate, QPointF point)
{
    for (const StackEntry& entry : stack) {
        if (!isCandidate(entry.id))
            continue;
        // Half-open like the window's own pixels: a window's right and bottom edges belong to
        // its neighbour.
        const QRectF& f = entry.frame;
        // A frame from x 0 with width 100 takes x 99 but not 100.
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() && point.y() < f.bottom())
            return entry;
    }
    return std::nullopt;
}

} // namespace qc::windowpick
