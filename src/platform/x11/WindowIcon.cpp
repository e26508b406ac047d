/*
 * Fetches a window's icon property and copies one picture out of it. windowIcon does the X
 * requests under an error trap and passes the raw longs on; pickIcon makes no X calls, walks the
 * pictures once noting where the best one starts, and copies pixels only at the end.
 */
#include "platform/x11/WindowIcon.h"

#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Properties.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace qc::x11 {

std::optional<WindowIcon> pickIcon(const std::vector<unsigned long>& property, int size)
{
    // Larger than any screen shows as an icon; a stated size beyond it is taken as damage.
    constexpr unsigned long kMaxSide = 4096;
    std::size_t best = 0, bestW = 0, bestH = 0;
    bool found = false;
    auto better = [&](unsigned long w, unsigned long h) {
        if (!found)
            return true;
        const unsigned long side = std::max(w, h), bestSide = std::max(bestW, bestH);
        const bool bigEnough = side >= unsigned(size), bestBigEnough = bestSide >= unsigned(size);
        if (bigEnough != bestBigEnough)
            return bigEnough;
        // For size 48 and sides 16, 32, 64, 128 the choice goes 16, 32, 64 and stays there. Strict
        // comparisons keep the earlier of two equal sides.
        return bigEnough ? side < bestSide : side > bestSide;
    };
    std::size_t at = 0;
    while (property.size() - at >= 2) {
        const unsigned long w = property[at] & 0xFFFFFFFFul, h = property[at + 1] & 0xFFFFFFFFul;
        // The side limit comes first so that w * h stays at or below 4096 * 4096 and cannot
        // overflow. The fit test keeps `at` within the property, so the unsigned subtraction in
        // the loop condition cannot wrap.
        if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || w * h > property.size() - at - 2)
            break;
        if (better(w, h)) {
            best = at;
            bestW = w;
            bestH = h;
            found = true;
        }
        at += 2 + w * h;
    }
    if (!found)
        return std::nullopt;
    WindowIcon icon;
    icon.width = int(bestW);
    icon.height = int(bestH);
    icon.argb.reserve(bestW * bestH);
    for (std::size_t i = 0; i < bestW * bestH; ++i)
        icon.argb.push_back(std::uint32_t(property[best + 2 + i] & 0xFFFFFFFFul));
    return icon;
}

std::optional<WindowIcon> windowIcon(::Display* display, std::uint32_t window, int size)
{
    ErrorTrap trap(display);
    const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    const auto property = detail::longs(display, Window(window), netWmIcon, XA_CARDINAL);
    if (trap.failed())
        return std::nullopt;
    return pickIcon(property, size);
}

} // namespace qc::x11
