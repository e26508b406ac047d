// The pointer's motion blur over fast moves: one smear along the whole path the pointer takes
// through the exposure, never separate arrows.
#include "image/CpuImageOps.h"
#include "pointer/vector/VectorCursors.h"
#include "render/renderer/CursorRenderer.h"
#include "render/renderer/PointerImages.h"
#include "support/EditableRecord.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace qc::render::smear {
namespace {

constexpr int width = 640;
constexpr int height = 360;

// The built-in arrow, 28 × 40 points, hot spot (5, 5).
struct Arrow {
    test::TempDir folder;
    std::vector<CursorImageInfo> shapes{{0, "cursor-0.png", 28, 40, 5, 5}};
    Arrow()
    {
        const auto candidates = pointer::VectorCursors::candidatesFrom(QString());
        EXPECT_TRUE(pointer::VectorCursors::render(candidates->front(), 28, 40, 4)
                        .save(QString::fromStdString((folder.path() / "cursor-0.png").string())));
    }
};

// Where the pointer is at a time, for an exposure of a given length around 1.12 s.
using Path = std::function<PathPoint(double t, double exposure)>;

// Recorded as a take records a mouse: a position every 8 ms.
RendererInputs movingInputs(const Arrow& arrow, const Path& path, int frameRate, ShutterAngle shutter)
{
    const double exposure = qc::exposure(shutter) / frameRate;
    RendererInputs in;
    CursorTrack& record = test::editable(in.track);
    record.screenWidth = width;
    record.screenHeight = height;
    for (int i = 0; i * 0.008 <= 4; ++i) {
        const PathPoint p = path(i * 0.008, exposure);
        record.samples.push_back({i * 0.008, p.x, p.y, 0});
    }
    record.cursors = arrow.shapes;
    in.settings.size = 1;
    in.settings.smoothing = SmoothingPreset::off;
    in.settings.pathStyle = PathStyle::natural;
    in.settings.motionBlur = true;
    in.settings.shadow = false;
    in.settings.shutterAngle = shutter;
    in.canvas.frameRate = frameRate;
    in.videoSize = {width, height};
    in.duration = 4;
    in.pointerImages = PointerImages::read(arrow.shapes, arrow.folder.path(),
                                           QString::fromStdString((arrow.folder.path() / "no-theme").string()));
    return in;
}

bool drawnAt(const Image& image, int x, int y)
{
    const PixelBox& b = image.box();
    return x >= b.x && y >= b.y && x < b.right() && y < b.bottom() && image.pixel(x, y)[3] > 0;
}

// The 8-connected groups of drawn pixels.
int groups(const Image& image)
{
    const PixelBox& b = image.box();
    std::vector<char> seen(static_cast<std::size_t>(b.width) * b.height, 0);
    int count = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = b.y; y < b.bottom(); ++y)
        for (int x = b.x; x < b.right(); ++x) {
            const auto index = [&](int px, int py) { return static_cast<std::size_t>(py - b.y) * b.width + (px - b.x); };
            if (!drawnAt(image, x, y) || seen[index(x, y)])
                continue;
            ++count;
            stack = {{x, y}};
            seen[index(x, y)] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (drawnAt(image, cx + dx, cy + dy) && !seen[index(cx + dx, cy + dy)]) {
                            seen[index(cx + dx, cy + dy)] = 1;
                            stack.push_back({cx + dx, cy + dy});
                        }
            }
        }
    return count;
}

double triangle(double u)
{
    const double f = u - std::floor(u);
    return f < 0.5 ? 2 * f : 2 - 2 * f;
}

// Straight across, around a small circle, back and forth, and a dash that stops: at each frame
// rate and exposure the blurred pointer is one smear, and it covers the pointer's whole path
// through the exposure (a point just inside the arrow's tip, at 256 moments of it).
TEST(PointerSmearTest, AFastMoveIsOneSmearAlongItsWholePath)
{
    const Arrow arrow;
    auto ops = std::make_shared<const CpuImageOps>();
    struct Move {
        const char* name;
        Path path;
    };
    // Moves timed to the exposure: the circle turns once and the back-and-forth goes and comes
    // back within it, so that its ends say nothing of the ground covered.
    const Move moves[] = {
        {"straight across", [](double t, double) { return PathPoint{std::clamp(0.1 + (t - 1) * 3, 0.1, 0.9), 0.5}; }},
        {"a small circle",
         [](double t, double e) {
             const double a = 2 * M_PI * (t - 1.12) / e;
             return PathPoint{0.5 + 0.05 * std::cos(a), 0.5 + 0.05 * 16 / 9 * std::sin(a)};
         }},
        {"back and forth", [](double t, double e) { return PathPoint{0.4 + 0.2 * triangle((t - 1.12) / e + 0.5), 0.5}; }},
        {"a dash that stops",
         [](double t, double e) { return PathPoint{std::clamp(0.1 + (t - 1.12 + e / 2) / e * 0.6, 0.1, 0.4), 0.5}; }},
    };
    for (const Move& move : moves)
        for (const int rate : {24, 30, 60})
            for (const ShutterAngle shutter : {ShutterAngle::deg180, ShutterAngle::deg360, ShutterAngle::deg720}) {
                SCOPED_TRACE(std::string(move.name) + " at " + std::to_string(rate) + " fps, " + label(shutter));
                const CursorRenderer renderer(movingInputs(arrow, move.path, rate, shutter), ops);
                const double t = 1.12;
                const Image drawn = renderer.pointerLayersAt(t).pointer;
                ASSERT_FALSE(drawn.empty());
                EXPECT_EQ(groups(drawn), 1) << "one smear";
                const double exposure = renderer.frameDuration() * qc::exposure(shutter);
                int uncovered = 0;
                for (int i = 0; i <= 256; ++i) {
                    const PointF p = renderer.pointerLayer().point(renderer, t - exposure / 2 + exposure * i / 256, 0);
                    if (!drawnAt(drawn, int(std::floor(p.x)) + 2, int(std::floor(p.y)) + 6))
                        ++uncovered;
                }
                EXPECT_EQ(uncovered, 0) << "moments of the path the smear leaves out";
            }
}

} // namespace
} // namespace qc::render::smear
