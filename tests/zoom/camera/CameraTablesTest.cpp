#include "zoom/camera/Camera.h"
#include "zoom/camera/CameraTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace qc {
namespace {

using Edge = ZoomSegment::EdgeStyle;

// Zoom blocks `apart` seconds apart over `duration`, alternately with the edges `even` and `odd`,
// over a circling pointer: several stored stretches with the identity between them.
Camera::Inputs spaced(double duration, double apart, double shift = 0, Edge even = Edge::stop, Edge odd = Edge::mirror)
{
    Camera::Inputs in;
    in.duration = duration;
    int k = 0;
    for (double t = 1 + shift; t + 2 < duration; t += apart, ++k) {
        ZoomSegment z;
        z.start = t;
        z.end = t + 2;
        z.scale = 2 + 0.25 * (k % 3);
        z.ease = 0.5;
        z.edges = k % 2 ? odd : even;
        if (z.edges != Edge::stop)
            z.edgeTrim = 4;
        in.zooms.push_back(z);
    }
    in.cursor = [](double t) { return PathPoint{0.5 + 0.3 * std::cos(t), 0.5 + 0.3 * std::sin(t * 0.7)}; };
    return in;
}

struct Grid {
    std::vector<double> scales, cxs, cys, trims;
    std::vector<Edge> edges;
    bool operator==(const Grid&) const = default;
};

Grid grid(const Camera& camera)
{
    return {camera.scales(), camera.cxs(), camera.cys(), camera.edgeTrims(), camera.edgeStyles()};
}

TEST(CameraTablesTest, ReadingBetweenSamplesMatchesTheWholeGridAcrossStretchEnds)
{
    // At every sample and half-way between samples, the state is the whole grid's
    // interpolation: where a stored stretch begins and ends too, and on the identity between.
    const Camera camera(spaced(40, 7));
    const Grid g = grid(camera);
    ASSERT_GT(g.scales.size(), 30u * 240); // the grid stops a second after the last block
    int identity = 0, zoomed = 0;
    for (std::size_t j = 0; j + 1 < g.scales.size(); ++j) {
        for (double f : {0.0, 0.5, 0.25}) {
            const double t = (static_cast<double>(j) + f) * Camera::dt;
            const Camera::State s = camera.state(t);
            // The sample below t as the camera finds it (t / dt may round below j).
            const double x = t / Camera::dt;
            const auto i = static_cast<std::size_t>(x);
            const double at = x - static_cast<double>(i);
            const auto lerp = [at](double a, double b) { return a + (b - a) * at; };
            const std::size_t pick = at < 0.5 ? i : i + 1;
            ASSERT_EQ(s.scale, lerp(g.scales[i], g.scales[i + 1])) << t;
            ASSERT_EQ(s.center.x, lerp(g.cxs[i], g.cxs[i + 1])) << t;
            ASSERT_EQ(s.center.y, lerp(g.cys[i], g.cys[i + 1])) << t;
            ASSERT_EQ(s.edges, g.edges[pick]) << t;
            ASSERT_EQ(s.edgeTrim, g.trims[pick]) << t;
        }
        (g.scales[j] == 1 && g.cxs[j] == 0.5 ? identity : zoomed)++;
    }
    EXPECT_GT(identity, 240 * 10);
    EXPECT_GT(zoomed, 240 * 10);
    // Past the end, the last sample.
    EXPECT_EQ(camera.state(1e9).scale, g.scales.back());
}

TEST(CameraTablesTest, KeptTablesAreNeverSharedByLiveCamerasNorReadAfterReuse)
{
    // Reference grids, each built while every camera before it is still alive. The large camera's
    // edges are all mirrored, the small one's all stopped: a stopped edge is never written, so a
    // reused table that kept its old samples would show a mirror there.
    const Camera::Inputs big = spaced(120, 5, 0, Edge::mirror, Edge::mirror),
                         small = spaced(30, 9, 0.4, Edge::stop, Edge::stop), other = spaced(60, 6, 1.1);
    const Camera bigKept(big), smallKept(small), otherKept(other);
    const Grid bigGrid = grid(bigKept), smallGrid = grid(smallKept), otherGrid = grid(otherKept);

    auto first = std::make_unique<Camera>(big);
    auto copy = std::make_unique<Camera>(*first); // shares the first camera's tables
    ASSERT_EQ(grid(*first), bigGrid);
    // A camera made while the first lives writes its own memory, not the first one's.
    const Camera beside(other);
    EXPECT_EQ(grid(*first), bigGrid);
    EXPECT_EQ(grid(beside), otherGrid);

    // The first camera gone, its copy still holds the tables: nothing is given back, and a new
    // camera cannot take them (under the address checker a read of given-back tables fails).
    const std::size_t before = Camera::Tables::waiting();
    first.reset();
    EXPECT_EQ(Camera::Tables::waiting(), before);
    const Camera afterCopy(small);
    EXPECT_EQ(grid(*copy), bigGrid);
    EXPECT_EQ(grid(afterCopy), smallGrid);

    // Once every holder is gone the memory waits, and the next cameras take it: a smaller one
    // over the larger one's samples, then another, each equal to one built with memory of its
    // own, and the cameras alive meanwhile unchanged.
    const std::size_t waitingBefore = Camera::Tables::waiting();
    copy.reset();
    EXPECT_EQ(Camera::Tables::waiting(), std::min<std::size_t>(waitingBefore + 1, 4));
    const Camera reusedSmall(small);
    EXPECT_EQ(grid(reusedSmall), smallGrid);
    const Camera reusedOther(other);
    EXPECT_EQ(grid(reusedOther), otherGrid);
    EXPECT_EQ(grid(beside), otherGrid);
    EXPECT_EQ(grid(afterCopy), smallGrid);
}

} // namespace
} // namespace qc
