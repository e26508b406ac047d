#include "capture/caret/WindowScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace qc {
namespace {

struct Case {
    const char* what;
    accessibility::ScreenRect told;
    std::vector<x11::Rect> frames;
    std::optional<double> scale;
};

TEST(WindowScale, TellsHowManyScreenPixelsAnApplicationLaysOutInOneOfItsUnits)
{
    const std::vector<Case> cases = {
        // GTK at GDK_SCALE=2 tells its frame, decorations included, in its own units.
        {"GTK at twice", {200, 150, 601, 313}, {{400, 300, 1202, 625}}, 2.0},
        {"pixels, frame told", {200, 150, 602, 325}, {{200, 150, 602, 325}}, 1.0},
        // Qt tells the client area: the window manager's border and title bar are around it.
        {"pixels, client told", {301, 320, 400, 120}, {{300, 300, 402, 145}}, 1.0},
        {"one and a half", {100, 100, 800, 500}, {{150, 150, 1200, 750}}, 1.5},
        {"the matching window of several", {200, 150, 601, 313},
         {{0, 0, 300, 200}, {400, 300, 1202, 625}, {400, 300, 601, 313}}, 2.0},
        {"no window there", {200, 150, 601, 313}, {{1000, 900, 500, 300}}, std::nullopt},
        {"no windows", {200, 150, 601, 313}, {}, std::nullopt},
        {"a told window without size", {200, 150, 0, 0}, {{400, 300, 1202, 625}}, std::nullopt},
        {"too large a ratio", {10, 10, 100, 100}, {{50, 50, 1000, 1000}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowScale(c.told, c.frames), c.scale) << c.what;
}

} // namespace
} // namespace qc
