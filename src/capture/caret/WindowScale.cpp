#include "capture/caret/WindowScale.h"

#include <cmath>

namespace qc {
namespace {

// What a window manager's border and title bar may add to a window, in pixels: a toolkit may
// tell its window with them or without.
constexpr double kDecorations = 64;

} // namespace

std::optional<double> windowScale(const accessibility::ScreenRect& told, std::span<const x11::Rect> frames)
{
    if (!(told.width >= 16) || !(told.height >= 16))
        return std::nullopt;
    std::optional<double> best;
    double bestMiss = 0;
    for (const x11::Rect& frame : frames) {
        if (frame.width <= 0 || frame.height <= 0)
            continue;
        // The width tells the scale best: decorations add the least to it.
        const double scale = std::round(4 * frame.width / told.width) / 4;
        if (scale < 0.5 || scale > 4)
            continue;
        const double misses[] = {
            std::abs(frame.x - scale * told.x),
            std::abs(frame.y - scale * told.y),
            std::abs(frame.width - scale * told.width),
            std::abs(frame.height - scale * told.height),
        };
        double miss = 0;
        bool fits = true;
        for (double m : misses) {
            fits = fits && m <= kDecorations;
            miss += m;
        }
        if (fits && (!best || miss < bestMiss)) {
            best = scale;
            bestMiss = miss;
        }
    }
    return best;
}

} // namespace qc
