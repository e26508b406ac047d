#include "zoom/camera/Camera.h"

#include "motion/path/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace qc {
namespace {

using Edge = ZoomSegment::EdgeStyle;
constexpr double kTol = 1e-9;

ZoomSegment block(double start, double end, double scale = 2, double ease = 0.5)
{
    ZoomSegment z;
    z.start = start;
    z.end = end;
    z.scale = scale;
    z.ease = ease;
    return z;
}

ZoomSegment manual(double start, double end, double fx, double fy, Edge edges = Edge::stop)
{
    ZoomSegment z = block(start, end);
    z.followCursor = false;
    z.focusX = fx;
    z.focusY = fy;
    z.edges = edges;
    return z;
}

Camera::Inputs still(std::vector<ZoomSegment> zooms, double duration, PathPoint at = {0.5, 0.5})
{
    Camera::Inputs in;
    in.zooms = std::move(zooms);
    in.duration = duration;
    in.cursor = [at](double) { return at; };
    return in;
}

TEST(CameraTest, WithoutUsableZoomsTheCameraIsTheIdentity)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<ZoomSegment>> cases = {
        {},
        {block(3, 3)},
        {block(4, 2)},
        {block(nan, 2)},
        {block(1, std::numeric_limits<double>::infinity())},
    };
    for (const auto& zooms : cases) {
        Camera::Inputs in = still(zooms, 10);
        bool called = false;
        in.cursor = [&called](double) {
            called = true;
            return PathPoint{0.2, 0.2};
        };
        const Camera camera(in);
        EXPECT_TRUE(camera.isIdentity());
        EXPECT_FALSE(called) << "an identity camera reads no pointer";
        for (double t : {-1.0, 0.0, 5.0, 20.0, nan})
            EXPECT_EQ(camera.state(t), Camera::State{}) << t;
    }
}

TEST(CameraTest, ZoomInHoldAndOut)
{
    // A zoom over the whole timeline has no eases: magnified from the first sample to the last.
    const Camera whole(still({block(0, 10, 3)}, 10));
    EXPECT_FALSE(whole.isIdentity());
    for (double t : {0.0, 0.001, 5.0, 9.999, 10.0, 11.0})
        EXPECT_NEAR(whole.state(t).scale, 3, kTol) << t;

    // A block [2, 6] with ease 0.5: still for the first 6 % of each ease.
    const Camera camera(still({block(2, 6)}, 10));
    // Read at sample times: between samples the state is interpolated.
    const auto sample = [](double t) { return std::floor(t / Camera::dt + 1e-9) * Camera::dt; };
    const std::vector<std::pair<double, double>> scales = {
        {1.9, 1}, {2.0, 1}, {2.03, 1}, {2.5, 2}, {4.0, 2}, {5.5, 2}, {5.53, 2}, {6.0, 1}, {8.0, 1},
    };
    for (auto [t, scale] : scales)
        EXPECT_NEAR(camera.state(sample(t)).scale, scale, 1e-9) << t;
    const double mid = camera.state(2.25).scale;
    EXPECT_GT(mid, 1.2);
    EXPECT_LT(mid, 1.95);
    // Going in is steady about the framed point: the centre moves towards it in step with the
    // shrinking view. The pointer rests at the middle, so the view aims at (0.585, 0.495).
    const double k = (1 - 1 / mid) / (1 - 1 / 2.0);
    EXPECT_NEAR(camera.state(2.25).center.x, 0.5 + k * 0.085, 1e-9);
    EXPECT_NEAR(camera.state(4).center.x, 0.585, 1e-9);
}

TEST(CameraTest, FixedFocusAndTheScreenClamp)
{
    struct Case {
        Edge edges;
        PathPoint centre;
    };
    for (const Case& c : {Case{Edge::stop, {0.25, 0.25}}, Case{Edge::extend, {0.1, 0.1}}}) {
        const Camera camera(still({manual(1, 8, 0.1, 0.1, c.edges)}, 10));
        const Camera::State s = camera.state(4);
        EXPECT_NEAR(s.center.x, c.centre.x, kTol);
        EXPECT_NEAR(s.center.y, c.centre.y, kTol);
        EXPECT_EQ(s.edges, c.edges);
    }
}

TEST(CameraTest, FollowTargetMovesOnlyWhenThePointerLeavesTheCalmZone)
{
    // The pointer rests at the middle, then glides across at 4 s and rests again. The view
    // entered at 1 s aims at (0.585, 0.495); where it ends up depends on where the pointer stops.
    struct Case {
        double to;
        double centreX;
    };
    const std::vector<Case> cases = {
        {0.55, 0.585}, // look-ahead stays in the middle of the view: the target never moves
        {0.75, 0.835}, // comes to rest near 0.83 across the view: re-aimed
        {0.95, 1.035}, // passes 0.88: chases to where the pointer comes to rest (speed below 0.08)
    };
    for (const Case& c : cases) {
        ZoomSegment z = block(1, 9, 2, 0.7);
        z.edges = Edge::extend;
        Camera::Inputs in = still({z}, 12);
        in.cursor = [to = c.to](double t) {
            return PathPoint{0.5 + (to - 0.5) * easeInOut((t - 4) / 0.5), 0.5};
        };
        const Camera camera(in);
        // Re-aiming happens once the pointer is slow, a hair short of its stop.
        EXPECT_NEAR(camera.state(7).center.x, c.centreX, 0.01) << c.to;
        EXPECT_NEAR(camera.state(7).center.y, 0.495, 1e-4) << c.to;
    }
}

TEST(CameraTest, CaretFollowingHoldsTheCaretAtTheAnchor)
{
    ZoomSegment z = block(1, 9, 2, 0.7);
    z.followCaret = true;
    z.edges = Edge::extend;
    Camera::Inputs in = still({z}, 12, {0.9, 0.9});
    in.caret = [](double t) -> std::optional<Camera::Caret> {
        if (t < 2)
            return std::nullopt;
        return Camera::Caret{{0.3 + 0.01 * std::floor(t - 2), 0.4}, 2 + std::floor(t - 2), true};
    };
    const Camera camera(in);
    // Anchor 0.6 across a view of half the screen: the caret sits 0.05 right of the centre.
    // At 7.9 s the caret has been at 0.35 across for 0.9 s.
    const Camera::State s = camera.state(7.9);
    EXPECT_NEAR(s.center.x, 0.35 - 0.05, 1e-3);
    EXPECT_NEAR(s.center.y, 0.4, 1e-3);
}

TEST(CameraTest, HandOvers)
{
    // Scales blend in log space: half-way from 2 to 4 is 2√2.
    const Camera scales(still({block(0, 5, 2), block(5, 10, 4)}, 10));
    EXPECT_NEAR(scales.state(5).scale, 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(scales.state(4.6).scale, 2, 1e-9);
    EXPECT_NEAR(scales.state(5.4).scale, 4, 1e-9);

    // A continuous transition over [3.8, 4.25] moves the junction to its middle and makes the
    // hand-over span exactly the transition.
    Camera::Inputs in = still({manual(1, 4, 0.3, 0.5, Edge::extend), manual(4, 8, 0.7, 0.5, Edge::extend)}, 10);
    in.continuousCuts = {{3.8, 4.25}};
    const Camera cut(in);
    EXPECT_NEAR(cut.state(3.79).center.x, 0.3, 1e-9);
    EXPECT_NEAR(cut.state(4.025).center.x, 0.5, 1e-9);
    EXPECT_NEAR(cut.state(4.26).center.x, 0.7, 1e-9);
    in.continuousCuts.clear();
    EXPECT_NEAR(Camera(in).state(4.0).center.x, 0.5, 1e-9) << "without the cut the junction stays at 4";
}

TEST(CameraTest, EdgeStyleAcrossAHandOver)
{
    // Hand-over window [4.75, 5.25]; M is the eased progress through it.
    const auto styleAt = [](Edge from, Edge to, double m) {
        const Camera camera(still({manual(0, 5, 0.5, 0.5, from), manual(5, 10, 0.5, 0.5, to)}, 10));
        const std::vector<Edge> styles = camera.edgeStyles();
        // Find the first sample whose eased progress reaches m.
        for (std::size_t i = 0; i < styles.size(); ++i) {
            const double t = static_cast<double>(i) * Camera::dt;
            if (easeInOut((t - 4.75) / 0.5) >= m)
                return styles[i];
        }
        return Edge::stop;
    };
    EXPECT_EQ(styleAt(Edge::stop, Edge::mirror, 0.0), Edge::stop);
    EXPECT_EQ(styleAt(Edge::stop, Edge::mirror, 0.002), Edge::mirror);
    EXPECT_EQ(styleAt(Edge::mirror, Edge::stop, 0.99), Edge::mirror);
    EXPECT_EQ(styleAt(Edge::mirror, Edge::stop, 0.9995), Edge::stop);
    EXPECT_EQ(styleAt(Edge::mirror, Edge::extend, 0.45), Edge::mirror);
    EXPECT_EQ(styleAt(Edge::mirror, Edge::extend, 0.5), Edge::extend);

    // Reading: an exact sample time gives that sample; half-way, the later sample's style.
    const Camera camera(still({manual(0, 5, 0.5, 0.5, Edge::mirror), manual(5, 10, 0.5, 0.5, Edge::extend)}, 10));
    const std::vector<Edge> styles = camera.edgeStyles();
    std::size_t j = 0;
    while (styles[j + 1] == styles[j])
        ++j;
    EXPECT_EQ(camera.state(static_cast<double>(j) * Camera::dt).edges, Edge::mirror);
    EXPECT_EQ(camera.state((static_cast<double>(j) + 0.5) * Camera::dt).edges, Edge::extend);
    const double t = 4.9;
    const auto k = static_cast<std::size_t>(t / Camera::dt);
    EXPECT_EQ(camera.state(static_cast<double>(k) * Camera::dt).scale, camera.scales()[k]);
}

// A cluster of zooms that reaches into every corner of the construction: a block too short for
// its hand-over to stay inside the run, a continuous transition straddling the run's start and one
// on a hand-over, a tight block, a typing block that opens on its first character, and a caret
// that sits untyped between bursts of typing.
std::vector<ZoomSegment> awkwardCluster(double at)
{
    ZoomSegment tiny = block(at, at + 0.15, 2.5, 0.3);
    ZoomSegment gentle = block(at + 0.15, at + 3, 3, 0.6);
    gentle.edges = Edge::mirror;
    ZoomSegment tight = block(at + 3, at + 4.5, 2);
    tight.tightFollow = true;
    ZoomSegment typing = block(at + 4.5, at + 8, 2.2, 0.9);
    typing.followCaret = true;
    typing.edges = Edge::extend;
    return {tiny, gentle, tight, typing};
}

Camera::Inputs awkwardInputs(const std::vector<double>& clusters, double duration)
{
    Camera::Inputs in;
    in.duration = duration;
    for (double at : clusters) {
        for (const ZoomSegment& z : awkwardCluster(at))
            in.zooms.push_back(z);
        in.continuousCuts.push_back({at - 0.2, at + 0.1});
        in.continuousCuts.push_back({at + 2.8, at + 3.2});
        in.clicks.push_back(at + 4.4);
    }
    in.cursor = [](double t) {
        return PathPoint{0.5 + 0.4 * std::sin(t * 0.9), 0.5 + 0.35 * std::sin(t * 1.3 + 1)};
    };
    in.caret = [](double t) -> std::optional<Camera::Caret> {
        const double local = std::fmod(t, 40.0);
        const bool typing = local > 33.5 && local < 36;
        const double typed = typing ? std::floor((local - 33.5) / 0.2) : 0;
        return Camera::Caret{{0.3 + 0.01 * typed, 0.55}, t - local + 33.5 + typed * 0.2, typing};
    };
    return in;
}

TEST(CameraTest, AZoomClusterGivesTheSameCameraWhateverHappensFarFromIt)
{
    // The cluster at 29 s alone, then with clusters 40 s before and after it: around the cluster
    // the camera agrees with the one built without the others to the doubles' resolution, and
    // every sample stays finite and in range.
    const Camera alone(awkwardInputs({29}, 120));
    const Camera crowded(awkwardInputs({-11, 29, 69, 109}, 120));
    const Camera again(awkwardInputs({-11, 29, 69, 109}, 120));
    EXPECT_EQ(crowded.cxs(), again.cxs());
    EXPECT_FALSE(alone.isIdentity());
    int zoomed = 0;
    for (double t = 26; t < 40; t += 1 / 60.0) {
        const Camera::State a = alone.state(t), c = crowded.state(t);
        ASSERT_NEAR(a.scale, c.scale, 1e-12) << t;
        ASSERT_NEAR(a.center.x, c.center.x, 1e-12) << t;
        ASSERT_NEAR(a.center.y, c.center.y, 1e-12) << t;
        ASSERT_EQ(a.edges, c.edges) << t;
        zoomed += a.scale > 1.5;
    }
    EXPECT_GT(zoomed, 60 * 6);
    const std::vector<double> scales = crowded.scales(), cxs = crowded.cxs(), cys = crowded.cys();
    for (std::size_t i = 0; i < scales.size(); ++i) {
        ASSERT_TRUE(scales[i] >= 1 && scales[i] <= 3 + 1e-12) << i;
        ASSERT_TRUE(cxs[i] > -1 && cxs[i] < 2) << i;
        ASSERT_TRUE(cys[i] > -1 && cys[i] < 2) << i;
    }
}

TEST(CameraTest, BuildingOnSeveralThreadsGivesTheSameBits)
{
    // Clusters of every kind of block with continuous cuts, a view span that changes with time,
    // a block that stays to the end: one thread and several agree to the last bit.
    Camera::Inputs in = awkwardInputs({-11, 29, 69, 109, 149, 189, 229}, 280);
    in.viewSpan = [](double k, double t) {
        return std::pair{1 / k, (1 - 0.2 * (t > 100 && t < 160)) / k};
    };
    ZoomSegment toEnd = block(250, 280, 2.5, 0.8);
    toEnd.followCaret = true;
    in.zooms.push_back(toEnd);
    const Camera serial(in, 1);
    for (unsigned threads : {2u, 3u, 8u}) {
        const Camera parallel(in, threads);
        EXPECT_EQ(serial.scales(), parallel.scales()) << threads;
        EXPECT_EQ(serial.cxs(), parallel.cxs()) << threads;
        EXPECT_EQ(serial.cys(), parallel.cys()) << threads;
        EXPECT_EQ(serial.edgeStyles(), parallel.edgeStyles()) << threads;
        EXPECT_EQ(serial.edgeTrims(), parallel.edgeTrims()) << threads;
    }
    EXPECT_FALSE(serial.isIdentity());
}

TEST(CameraTest, BadInputGivesDefinedClampedResults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ZoomSegment badScale = block(1, 3, nan);
    ZoomSegment hugeScale = block(3, 5, 1e300);
    ZoomSegment badEase = block(6, 7, 2, inf);
    ZoomSegment badFocus = manual(7.5, 8, nan, -4);
    ZoomSegment overlapping = block(2, 9, 0.2, -1);
    ZoomSegment badAnchor = block(0.5, 2, 2);
    badAnchor.followCaret = true;
    badAnchor.caretAnchorX = inf;
    badAnchor.edgeTrim = nan;

    for (double duration : {10.0, -5.0, nan, 1e300}) {
        Camera::Inputs in = still({badScale, hugeScale, badEase, badFocus, overlapping, badAnchor}, duration);
        in.cursor = [=](double t) { return t > 4 ? PathPoint{nan, inf} : PathPoint{0.4, 0.6}; };
        in.continuousCuts = {{nan, 3}, {5, 4}, {6.5, 6.6}};
        in.clicks = {nan, 1, inf};
        in.viewSpan = [=](double, double) { return std::pair{nan, -1.0}; };
        const Camera camera(in);
        EXPECT_LE(camera.scales().size(), static_cast<std::size_t>(Camera::maxDuration / Camera::dt) + 2);
        for (double t : {0.0, 1.5, 2.5, 4.0, 6.5, 7.8, 1e9}) {
            const Camera::State s = camera.state(t);
            EXPECT_TRUE(std::isfinite(s.scale) && std::isfinite(s.center.x) && std::isfinite(s.center.y)) << t;
            EXPECT_GE(s.scale, 1.0);
            EXPECT_LE(s.scale, Camera::maxScale * (1 + 1e-12));
            EXPECT_TRUE(std::isfinite(s.edgeTrim));
        }
    }
}

} // namespace
} // namespace qc
