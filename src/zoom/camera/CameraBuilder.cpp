#include "zoom/camera/Camera.h"

#include "motion/path/Easing.h"
#include "motion/path/Spring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qc {

namespace {

using Edge = ZoomSegment::EdgeStyle;

constexpr double kSlow = 0.08;          // screen fractions per second below which the pointer rests
// Both springs are critically damped: the calm pointer follow and the stiffer caret follow.
constexpr Spring kFollow{92, 19.183326093250876}; // damping 2·√92
constexpr Spring kCaret{400, 40};
constexpr int kSmoothRadius = 72; // taps either side; σ = 24 samples

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// One 1/240 s step of a spring towards a target, per axis.
void step(const Spring& spring, PathPoint target, PathPoint& position, PathPoint& velocity)
{
    velocity.x += ((target.x - position.x) * spring.stiffness - velocity.x * spring.damping) * Camera::dt;
    velocity.y += ((target.y - position.y) * spring.stiffness - velocity.y * spring.damping) * Camera::dt;
    position.x += velocity.x * Camera::dt;
    position.y += velocity.y * Camera::dt;
}

double distance(PathPoint a, PathPoint b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

PathPoint finitePoint(PathPoint p)
{
    return {finiteOr(p.x, 0.5), finiteOr(p.y, 0.5)};
}

// The zoom-in and zoom-out curve: still for the first 6 %, then a critically damped rise that
// reaches exactly 1 at p = 1.
double settle(double p)
{
    const double q = std::max(p - 0.06, 0.0);
    return std::min(1.0, (1 - (1 + 7.06 * q) * std::exp(-7.06 * q)) / 0.9899830208624756);
}

// A segment with every number made usable: non-finite values take the record's defaults,
// fractions are held to 0...1, scales to 1...maxScale, eases are not negative.
ZoomSegment sanitized(ZoomSegment z)
{
    const ZoomSegment defaults;
    z.scale = std::clamp(finiteOr(z.scale, 1.0), 1.0, Camera::maxScale);
    z.ease = std::clamp(finiteOr(z.ease, defaults.ease), 0.0, Camera::maxDuration);
    z.caretAnchorX = std::clamp(finiteOr(z.caretAnchorX, defaults.caretAnchorX), 0.0, 1.0);
    z.caretAnchorY = std::clamp(finiteOr(z.caretAnchorY, defaults.caretAnchorY), 0.0, 1.0);
    z.focusX = std::clamp(finiteOr(z.focusX, defaults.focusX), 0.0, 1.0);
    z.focusY = std::clamp(finiteOr(z.focusY, defaults.focusY), 0.0, 1.0);
    z.edgeTrim = finiteOr(z.edgeTrim, 0.0);
    return z;
}

struct Framing {
    double logScale = 0;
    double x = 0.5, y = 0.5;
    double stop = 1;
    int fill = -1; // block index, -1 for none
};

struct Rest {
    double time = 0;
    PathPoint point;
};

} // namespace

// Works out a camera from its inputs; lives only for the construction.
class CameraBuilder {
public:
    explicit CameraBuilder(const Camera::Inputs& in) : in_(in) {}

    void build(Camera& camera);

private:
    const Camera::Inputs& in_;
    std::vector<ZoomSegment> blocks_;            // output time, flattened run after run
    std::vector<std::pair<int, int>> runs_;      // [first, last] block index per run
    std::vector<Camera::Span> runSpans_;
    std::vector<int> runFirstOf_;                // per block: first block of its run
    std::vector<Camera::Span> cuts_;             // continuous spans with start < end
    std::vector<int> cutAt_;                     // per sample: first cut strictly around it, -1
    double maxHalfEase_ = 0;
    std::size_t n_ = 0;

    std::vector<double> rawX_, rawY_, followX_, followY_, caretX_, caretY_;

    double toSource(double t) const { return in_.toSource ? in_.toSource(t) : t; }
    double toOutput(double t) const { return in_.toOutput ? in_.toOutput(t) : t; }

    PathPoint pointer(double t) const
    {
        if (in_.cursorAtOutput)
            return finitePoint(in_.cursorAtOutput(t));
        if (in_.cursor)
            return finitePoint(in_.cursor(toSource(t)));
        return {0.5, 0.5};
    }

    std::pair<double, double> span(double s, double t) const
    {
        if (!in_.viewSpan)
            return {1 / s, 1 / s};
        auto [w, h] = in_.viewSpan(s, t);
        return {std::clamp(finiteOr(w, 1 / s), 0.01, 1.0), std::clamp(finiteOr(h, 1 / s), 0.01, 1.0)};
    }

    static PathPoint screenClamp(PathPoint p, double w, double h)
    {
        return {std::clamp(p.x, w / 2, 1 - w / 2), std::clamp(p.y, h / 2, 1 - h / 2)};
    }

    static PathPoint aim(PathPoint p, double w, double h, bool stops)
    {
        PathPoint target{p.x + 0.17 * w, p.y - 0.01 * h};
        return stops ? screenClamp(target, w, h) : target;
    }

    double sampleTime(std::size_t i) const { return static_cast<double>(i) * Camera::dt; }
    std::size_t clampIndex(double i) const
    {
        if (!(i > 0))
            return 0;
        return static_cast<std::size_t>(std::min(i, static_cast<double>(n_ - 1)));
    }

    // The blocks around a time, kept up to date as the per-sample pass walks forward: those in
    // [lo, hi) are all that may satisfy `start − ease/2 ≤ t < end` (blocks of earlier runs end
    // before t); `started` counts the blocks with start ≤ t.
    struct Window {
        int lo = 0, hi = 0, started = 0;

        void advance(const std::vector<ZoomSegment>& blocks, const std::vector<int>& runFirstOf, double maxHalfEase,
                     double t)
        {
            const int count = static_cast<int>(blocks.size());
            while (hi < count && blocks[static_cast<std::size_t>(hi)].start - maxHalfEase <= t)
                ++hi;
            while (started < count && blocks[static_cast<std::size_t>(started)].start <= t)
                ++started;
            lo = started > 0 ? runFirstOf[static_cast<std::size_t>(started - 1)] : 0;
        }
    };

    // The last block containing t, else the first block starting after t, else -1.
    int currentBlock(double t, const Window& window) const
    {
        const auto [lo, hi, started] = window;
        for (int j = hi - 1; j >= lo; --j) {
            const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
            if (z.start <= t && t < z.end)
                return j;
        }
        return started < static_cast<int>(blocks_.size()) ? started : -1;
    }

    struct Anchored {
        PathPoint center;
        double w = 0.5, h = 0.5;
    };

    // Where the view centre goes to hold the caret point p at the caret anchor of the block
    // that governs time t.
    Anchored anchored(PathPoint p, double t, const Window& window) const
    {
        const auto [lo, hi, started] = window;
        int governing = -1;
        for (int j = hi - 1; j >= lo && governing < 0; --j) {
            const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
            if (z.followCursor && z.followCaret && z.start - z.ease / 2 <= t && t < z.end)
                governing = j;
        }
        for (int j = hi - 1; j >= lo && governing < 0; --j) {
            const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
            if (z.start <= t && t < z.end)
                governing = j;
        }
        double s = 2, ax = 0.6, ay = 0.5;
        if (governing >= 0) {
            const ZoomSegment& z = blocks_[static_cast<std::size_t>(governing)];
            s = std::max(z.scale, 1.0);
            ax = z.caretAnchorX;
            ay = z.caretAnchorY;
        }
        const auto [w, h] = span(s, t);
        return {{p.x + w * (0.5 - ax), p.y + h * (0.5 - ay)}, w, h};
    }

    std::optional<Rest> nextRest(double a) const
    {
        for (int k = 0; k <= 45; ++k) {
            const double tau = a + k / 30.0;
            const PathPoint p = pointer(tau);
            const PathPoint q = pointer(tau + 0.1);
            if (distance(p, q) / 0.1 < kSlow)
                return Rest{tau, p};
        }
        return std::nullopt;
    }

    void prepareBlocks();
    void tracePaths();
    void smoothFollowPath();
    PathPoint blockFocus(const ZoomSegment& z, std::size_t k) const;
    PathPoint clampedFocus(const ZoomSegment& z, std::size_t k) const;
    Framing framing(int block, std::size_t k) const;
    Framing runFraming(int run, std::size_t i) const;
};

void CameraBuilder::prepareBlocks()
{
    for (const ZoomSegment& segment : in_.zooms) {
        ZoomSegment z = sanitized(segment);
        z.start = toOutput(z.start);
        z.end = toOutput(z.end);
        if (std::isfinite(z.start) && std::isfinite(z.end) && z.end > z.start)
            blocks_.push_back(std::move(z));
    }
    std::stable_sort(blocks_.begin(), blocks_.end(),
                     [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });

    for (const Camera::Span& cut : in_.continuousCuts) {
        if (!(std::isfinite(cut.start) && std::isfinite(cut.end) && cut.start < cut.end))
            continue;
        cuts_.push_back(cut);
        const double m = (cut.start + cut.end) / 2;
        for (std::size_t j = 1; j < blocks_.size(); ++j) {
            ZoomSegment& prev = blocks_[j - 1];
            ZoomSegment& cur = blocks_[j];
            if (std::abs(prev.end - cur.start) <= 0.01 &&
                std::abs(cur.start - m) < (cut.end - cut.start) / 2 + cur.ease / 2 + 0.05 && prev.start < m - 0.05 &&
                m + 0.05 < cur.end) {
                prev.end = m;
                cur.start = m;
                cur.ease = cut.end - cut.start;
            }
        }
    }

    std::vector<ZoomSegment> flat;
    for (auto& run : ZoomSegment::runs(std::move(blocks_))) {
        const int first = static_cast<int>(flat.size());
        double end = run.front().end;
        for (ZoomSegment& z : run) {
            end = std::max(end, z.end);
            runFirstOf_.push_back(first);
            maxHalfEase_ = std::max(maxHalfEase_, z.ease / 2);
            flat.push_back(std::move(z));
        }
        runs_.emplace_back(first, static_cast<int>(flat.size()) - 1);
        runSpans_.push_back({flat[static_cast<std::size_t>(first)].start, end});
    }
    blocks_ = std::move(flat);
}

void CameraBuilder::build(Camera& camera)
{
    prepareBlocks();
    if (runs_.empty()) {
        camera = Camera();
        return;
    }
    const double duration = std::clamp(finiteOr(in_.duration, 0.0), 0.0, Camera::maxDuration);
    // After the last block (and transition) nothing but the initial values follows, which is
    // also what reading past the grid gives: the grid stops a second later.
    double lastEnd = 0;
    for (const ZoomSegment& z : blocks_)
        lastEnd = std::max(lastEnd, z.end);
    for (const Camera::Span& cut : cuts_)
        lastEnd = std::max(lastEnd, cut.end);
    n_ = static_cast<std::size_t>(std::min(duration, lastEnd + 1) / Camera::dt) + 2;

    cutAt_.assign(n_, -1);
    for (int c = static_cast<int>(cuts_.size()) - 1; c >= 0; --c) {
        const Camera::Span cut = cuts_[static_cast<std::size_t>(c)];
        for (std::size_t k = clampIndex(std::floor(cut.start / Camera::dt)); k < n_; ++k) {
            const double t = sampleTime(k);
            if (t >= cut.end)
                break;
            if (cut.start < t)
                cutAt_[k] = c;
        }
    }

    tracePaths();
    smoothFollowPath();

    camera.scales_.assign(n_, 1.0);
    camera.cxs_.assign(n_, 0.5);
    camera.cys_.assign(n_, 0.5);
    camera.edgeStyles_.assign(n_, Edge::stop);
    camera.edgeTrims_.assign(n_, 0.0);
    camera.isIdentity_ = false;

    std::vector<ZoomSegment::RunEases> eases;
    std::vector<int> reachEnd; // runs without an ease out stay present after their end
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const auto [first, last] = runs_[r];
        const std::vector<ZoomSegment> run(blocks_.begin() + first, blocks_.begin() + last + 1);
        eases.push_back(ZoomSegment::runEases(run, duration));
        if (eases.back().easeOut == 0)
            reachEnd.push_back(static_cast<int>(r));
    }

    std::vector<int> present;
    std::size_t started = 0; // runs that start at or before t
    for (std::size_t i = 0; i < n_; ++i) {
        const double t = sampleTime(i);
        present.clear();
        while (started < eases.size() && eases[started].start <= t)
            ++started;
        const int spanning = static_cast<int>(started) - 1;
        for (int r : reachEnd)
            if (r < spanning)
                present.push_back(r);
        if (spanning >= 0)
            present.push_back(spanning);

        int winner = -1;
        double best = 0;
        for (int r : present) {
            const ZoomSegment::RunEases& e = eases[static_cast<std::size_t>(r)];
            const bool afterStart = e.easeIn == 0 ? t >= e.start : t > e.start;
            const bool beforeEnd = e.easeOut == 0 || t < e.end;
            if (!afterStart || !beforeEnd)
                continue;
            const double a = e.easeIn == 0 ? 1.0 : settle((t - e.start) / e.easeIn);
            double weight = std::min(a, 1.0);
            if (e.easeOut > 0)
                weight = std::min(a, 1 - settle(1 - (e.end - t) / e.easeOut));
            if (weight > best) {
                best = weight;
                winner = r;
            }
        }
        if (winner < 0)
            continue;

        Framing f = runFraming(winner, i);
        const double bigS = std::exp(f.logScale);
        const double scale = std::exp(best * f.logScale);
        const double k = bigS > 1 ? (1 - 1 / scale) / (1 - 1 / bigS) : 0.0;
        const auto [w, h] = span(bigS, t);
        const double clampedX = std::clamp(f.x, w / 2, 1 - w / 2);
        const double clampedY = std::clamp(f.y, h / 2, 1 - h / 2);
        camera.scales_[i] = scale;
        camera.cxs_[i] = 0.5 + k * (f.x + f.stop * (clampedX - f.x) - 0.5);
        camera.cys_[i] = 0.5 + k * (f.y + f.stop * (clampedY - f.y) - 0.5);
        if (f.stop >= 0.999)
            f.fill = -1;
        if (f.fill >= 0) {
            const ZoomSegment& z = blocks_[static_cast<std::size_t>(f.fill)];
            camera.edgeStyles_[i] = z.edges;
            camera.edgeTrims_[i] = z.edgeTrim;
        }
    }
}

void CameraBuilder::tracePaths()
{
    const double dt = Camera::dt;
    const PathPoint origin = pointer(0);

    // Caret samples and, for each sample, the nearest sample at or after it with a caret.
    std::vector<std::optional<Camera::Caret>> carets(n_);
    if (in_.caret)
        for (std::size_t i = 0; i < n_; ++i) {
            auto c = in_.caret(toSource(sampleTime(i)));
            if (c && std::isfinite(c->point.x) && std::isfinite(c->point.y) && std::isfinite(c->seen))
                carets[i] = c;
        }
    std::vector<std::int64_t> nextCaret(n_, -1);
    for (std::size_t i = n_; i-- > 0;)
        nextCaret[i] = carets[i] ? static_cast<std::int64_t>(i) : (i + 1 < n_ ? nextCaret[i + 1] : -1);

    std::vector<double> clicks;
    for (double c : in_.clicks)
        if (std::isfinite(c))
            clicks.push_back(c);
    std::sort(clicks.begin(), clicks.end());

    // Caret-following blocks that open on the place of the first typed character.
    struct Opening {
        int block = -1;
        std::size_t firstTyped = 0;
        PathPoint anchor;
        std::optional<double> click;
    };
    std::vector<Opening> openings;
    for (std::size_t j = 0; j < blocks_.size(); ++j) {
        const ZoomSegment& z = blocks_[j];
        if (!(z.followCursor && z.followCaret && z.opensOnFirstCharacter))
            continue;
        const std::size_t i0 = clampIndex(std::floor((z.start - z.ease / 2) / dt));
        const std::size_t i1 = clampIndex(std::floor(z.end / dt));
        if (z.end < 0 || i1 < i0)
            continue;
        std::optional<double> previousSeen;
        if (i0 >= 1 && carets[i0 - 1])
            previousSeen = carets[i0 - 1]->seen;
        const double opensAt = toSource(z.start) - 0.5;
        std::optional<std::size_t> found;
        for (std::size_t k = i0; k <= i1 && !found; ++k) {
            const auto& c = carets[k];
            if (c && c->typed && c->seen >= opensAt && (!previousSeen || c->seen != *previousSeen))
                found = k;
        }
        if (!found)
            continue;
        const Camera::Caret first = *carets[*found];
        Opening opening{static_cast<int>(j), *found, first.point, std::nullopt};
        const auto after = std::upper_bound(clicks.begin(), clicks.end(), first.seen);
        if (after != clicks.begin() && *(after - 1) >= first.seen - 3) {
            const double c = *(after - 1);
            if (std::abs(toSource(toOutput(c)) - c) < 0.02)
                opening.click = toOutput(c);
        }
        if (in_.textStart) {
            opening.anchor = finitePoint(in_.textStart(first.point, first.seen));
        } else {
            for (std::size_t k = *found; k-- > i0;) {
                const auto& c = carets[k];
                if (!c || std::abs(c->point.y - first.point.y) >= 0.01)
                    break;
                const double left = first.point.x - c->point.x;
                if (!(left >= 0 && left <= 0.03))
                    break;
                opening.anchor = c->point;
            }
        }
        openings.push_back(opening);
    }
    // Per sample, the first opening (block order) still before its first typed character.
    std::vector<int> openingAt(n_, -1);
    for (int o = static_cast<int>(openings.size()) - 1; o >= 0; --o) {
        const Opening& opening = openings[static_cast<std::size_t>(o)];
        const ZoomSegment& z = blocks_[static_cast<std::size_t>(opening.block)];
        for (std::size_t i = clampIndex(std::floor((z.start - z.ease / 2) / dt)); i < opening.firstTyped; ++i) {
            const double t = sampleTime(i);
            if (z.start - z.ease / 2 <= t && t < z.end)
                openingAt[i] = o;
        }
    }

    rawX_.resize(n_), rawY_.resize(n_), followX_.resize(n_), followY_.resize(n_), caretX_.resize(n_), caretY_.resize(n_);

    PathPoint followTarget = origin, followPos = origin, followVel{0, 0};
    PathPoint caretTarget = origin, caretPos = origin, caretVel{0, 0};
    bool chasing = false;
    std::optional<Rest> pending;
    bool wasInRun = false;
    std::size_t runCursor = 0;
    Window window;

    for (std::size_t i = 0; i < n_; ++i) {
        const double t = sampleTime(i);
        const PathPoint raw = pointer(t);
        rawX_[i] = raw.x;
        rawY_[i] = raw.y;

        window.advance(blocks_, runFirstOf_, maxHalfEase_, t);
        const int current = currentBlock(t, window);
        const double s = current >= 0 ? blocks_[static_cast<std::size_t>(current)].scale : 2.0;
        const auto [w, h] = span(s, t);
        const bool stops = current < 0 || blocks_[static_cast<std::size_t>(current)].edges == Edge::stop;

        const PathPoint look = pointer(t + 0.2);
        const PathPoint further = pointer(t + 0.3);
        const double speed = distance(look, further) / 0.1;

        while (runCursor < runSpans_.size() && runSpans_[runCursor].end <= t)
            ++runCursor;
        const bool inRun = runCursor < runSpans_.size() && runSpans_[runCursor].start <= t;

        if (!inRun) {
            followTarget = aim(look, w, h, stops);
        } else if (!wasInRun || i == 0) {
            followTarget = aim(further, w, h, stops);
            // Keep the pointer's next 1.85 s in view when they fit.
            double left = raw.x, right = raw.x, top = raw.y, bottom = raw.y;
            for (int k = 1; k <= 55; ++k) {
                const PathPoint p = pointer(t + k / 30.0);
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
            if (right - left <= 2 * 0.38 * w)
                followTarget.x = std::clamp(followTarget.x, right - 0.38 * w, left + 0.38 * w);
            if (bottom - top <= 2 * 0.38 * h)
                followTarget.y = std::clamp(followTarget.y, bottom - 0.38 * h, top + 0.38 * h);
            if (stops)
                followTarget = screenClamp(followTarget, w, h);
            followPos = followTarget;
            followVel = {0, 0};
            chasing = false;
            pending.reset();
        } else {
            bool startChase = false;
            if (!chasing) {
                const double u = (look.x - followTarget.x) / w + 0.5;
                const double v = (look.y - followTarget.y) / h + 0.5;
                if (u < 0.12 || u > 0.88 || v < 0.12 || v > 0.88) {
                    startChase = true;
                } else if (speed < kSlow && !(u >= 0.32 && u <= 0.68 && v >= 0.32 && v <= 0.68)) {
                    followTarget = aim(look, w, h, stops);
                }
            }
            if (chasing || startChase) {
                if (startChase || !pending || pending->time < t + 0.2)
                    pending = nextRest(t + 0.2);
                followTarget = pending ? aim(pending->point, w, h, stops) : aim(look, w, h, stops);
                if (speed < kSlow) {
                    chasing = false;
                    pending.reset();
                } else {
                    chasing = true;
                }
            }
        }
        wasInRun = inRun;

        step(kFollow, followTarget, followPos, followVel);
        followX_[i] = followPos.x;
        followY_[i] = followPos.y;

        // The caret target.
        if (openingAt[i] >= 0) {
            const Opening& opening = openings[static_cast<std::size_t>(openingAt[i])];
            PathPoint p = opening.anchor;
            if (opening.click && t < *opening.click) {
                const PathPoint at = pointer(*opening.click);
                p = {p.x + raw.x - at.x, p.y + raw.y - at.y};
            }
            caretTarget = anchored(p, t, window).center;
        } else if (carets[i]) {
            const Camera::Caret& c = *carets[i];
            const Anchored a = anchored(c.point, t, window);
            const double u = (c.point.x - caretTarget.x) / a.w + 0.5;
            const double v = (c.point.y - caretTarget.y) / a.h + 0.5;
            if (c.typed || u < 0.05 || u > 0.95 || v < 0.1 || v > 0.9)
                caretTarget = a.center;
        } else {
            bool framed = false;
            if (nextCaret[i] >= 0) {
                const std::size_t next = static_cast<std::size_t>(nextCaret[i]);
                const double nextTime = sampleTime(next);
                for (int j = window.lo; j < window.hi; ++j) {
                    const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
                    if (z.followCursor && z.followCaret && z.start - z.ease / 2 <= t && nextTime < z.end) {
                        caretTarget = anchored(carets[next]->point, t, window).center;
                        framed = true;
                        break;
                    }
                }
            }
            if (!framed)
                caretTarget = raw;
        }
        if (i == 0)
            caretPos = caretTarget;
        step(kCaret, caretTarget, caretPos, caretVel);
        caretX_[i] = caretPos.x;
        caretY_[i] = caretPos.y;
    }
}

void CameraBuilder::smoothFollowPath()
{
    static const std::array<double, 2 * kSmoothRadius + 1> gauss = [] {
        std::array<double, 2 * kSmoothRadius + 1> g{};
        for (int j = 0; j <= 2 * kSmoothRadius; ++j)
            g[static_cast<std::size_t>(j)] = std::exp(-double((j - kSmoothRadius) * (j - kSmoothRadius)) / 1152.0);
        return g;
    }();
    const double* g = gauss.data() + kSmoothRadius;

    std::vector<double> xs, ys, accX, accY;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        // Only blocks that follow the pointer gently read the smoothed path.
        bool used = false;
        for (int j = runs_[r].first; j <= runs_[r].second; ++j) {
            const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
            used = used || (z.followCursor && !z.followCaret && !z.tightFollow);
        }
        if (!used)
            continue;
        const Camera::Span span = runSpans_[r];
        const std::size_t i0 = clampIndex(std::trunc(span.start / Camera::dt));
        const std::size_t i1 = clampIndex(std::trunc(span.end / Camera::dt));
        if (i1 <= i0)
            continue;
        xs.assign(followX_.begin() + static_cast<std::ptrdiff_t>(i0), followX_.begin() + static_cast<std::ptrdiff_t>(i1) + 1);
        ys.assign(followY_.begin() + static_cast<std::ptrdiff_t>(i0), followY_.begin() + static_cast<std::ptrdiff_t>(i1) + 1);
        const std::size_t count = xs.size();
        // Near the run's ends the window shrinks; inside it is the full kernel, summed tap by
        // tap over all samples at once (the same order of additions per sample).
        const auto narrowed = [&](std::size_t k) {
            const int radius = static_cast<int>(std::min<std::size_t>({std::size_t(kSmoothRadius), k, count - 1 - k}));
            double sx = 0, sy = 0, sw = 0;
            for (int d = -radius; d <= radius; ++d) {
                sx += g[d] * xs[k + d];
                sy += g[d] * ys[k + d];
                sw += g[d];
            }
            followX_[i0 + k] = sx / sw;
            followY_[i0 + k] = sy / sw;
        };
        if (count <= 2 * kSmoothRadius) {
            for (std::size_t k = 0; k < count; ++k)
                narrowed(k);
            continue;
        }
        for (std::size_t k = 0; k < kSmoothRadius; ++k) {
            narrowed(k);
            narrowed(count - 1 - k);
        }
        const std::size_t inner = count - 2 * kSmoothRadius;
        accX.assign(inner, 0.0);
        accY.assign(inner, 0.0);
        double total = 0;
        for (int d = -kSmoothRadius; d <= kSmoothRadius; ++d) {
            const double w = g[d];
            const double* px = xs.data() + kSmoothRadius + d;
            const double* py = ys.data() + kSmoothRadius + d;
            double* ax = accX.data();
            double* ay = accY.data();
            for (std::size_t k = 0; k < inner; ++k) {
                ax[k] += w * px[k];
                ay[k] += w * py[k];
            }
            total += w;
        }
        for (std::size_t k = 0; k < inner; ++k) {
            followX_[i0 + kSmoothRadius + k] = accX[k] / total;
            followY_[i0 + kSmoothRadius + k] = accY[k] / total;
        }
    }
}

PathPoint CameraBuilder::blockFocus(const ZoomSegment& z, std::size_t k) const
{
    if (!z.followCursor)
        return {z.focusX, z.focusY};
    const std::vector<double>& px = z.followCaret ? caretX_ : z.tightFollow ? rawX_ : followX_;
    const std::vector<double>& py = z.followCaret ? caretY_ : z.tightFollow ? rawY_ : followY_;
    const int c = cutAt_[k];
    if (c < 0)
        return {px[k], py[k]};
    // Across a continuous transition the view rides on the pointer's own motion and moves from
    // the path's offset at the transition's start to its offset at its end.
    const Camera::Span cut = cuts_[static_cast<std::size_t>(c)];
    const std::size_t ka = clampIndex(std::floor(cut.start / Camera::dt));
    const std::size_t kb = clampIndex(std::ceil(cut.end / Camera::dt));
    const double e = easeInOut((sampleTime(k) - cut.start) / (cut.end - cut.start));
    const double ax = px[ka] - rawX_[ka], ay = py[ka] - rawY_[ka];
    const double bx = px[kb] - rawX_[kb], by = py[kb] - rawY_[kb];
    return {rawX_[k] + ax + (bx - ax) * e, rawY_[k] + ay + (by - ay) * e};
}

PathPoint CameraBuilder::clampedFocus(const ZoomSegment& z, std::size_t k) const
{
    const PathPoint p = blockFocus(z, k);
    if (z.edges != Edge::stop)
        return p;
    const auto [w, h] = span(z.scale, sampleTime(k));
    return screenClamp(p, w, h);
}

Framing CameraBuilder::framing(int block, std::size_t k) const
{
    const ZoomSegment& z = blocks_[static_cast<std::size_t>(block)];
    k = std::min(k, n_ - 1);
    const PathPoint p = clampedFocus(z, k);
    const bool stops = z.edges == Edge::stop;
    return {std::log(z.scale), p.x, p.y, stops ? 1.0 : 0.0, stops ? -1 : block};
}

Framing CameraBuilder::runFraming(int run, std::size_t i) const
{
    const auto [first, last] = runs_[static_cast<std::size_t>(run)];
    const double t = sampleTime(i);
    Framing current = framing(first, i);
    for (int j = first + 1; j <= last; ++j) {
        const ZoomSegment& prev = blocks_[static_cast<std::size_t>(j - 1)];
        const ZoomSegment& cur = blocks_[static_cast<std::size_t>(j)];
        const double half =
            std::max(0.0, std::min({(cur.end - cur.start) / 2, (cur.start - prev.start) / 2, cur.ease / 2}));
        const double from = cur.start - half, to = cur.start + half, len = 2 * half;
        if (t < from)
            return current;
        if (t >= to || len <= 0.001) {
            current = framing(j, i);
            continue;
        }
        const double p = (t - from) / len;
        const double m = easeInOut(p);
        const std::size_t ia = clampIndex(std::round(from / Camera::dt));
        const std::size_t ib = clampIndex(std::round(to / Camera::dt));
        const Framing a = framing(j - 1, ia);
        const Framing b = framing(j, ib);
        const auto tangent = [len](double d) { return std::clamp(len * 4 * d, -0.1, 0.1); };
        const PathPoint afterB = clampedFocus(cur, clampIndex(double(ib) + 60));
        const PathPoint afterA = clampedFocus(prev, clampIndex(double(ia) + 30));
        const PathPoint beforeA = clampedFocus(prev, clampIndex(double(ia) - 30));
        const double mBx = tangent(afterB.x - b.x), mBy = tangent(afterB.y - b.y);
        const double mAx = tangent(afterA.x - beforeA.x), mAy = tangent(afterA.y - beforeA.y);

        bool matchesCut = false;
        for (const Camera::Span& cut : cuts_)
            matchesCut = matchesCut || (std::abs(from - cut.start) <= 0.01 && std::abs(to - cut.end) <= 0.01);
        const auto tight = [](const ZoomSegment& z) { return z.followCursor && z.tightFollow && !z.followCaret; };

        Framing blended;
        if (matchesCut || tight(prev) || tight(cur)) {
            const double dAx = a.x - rawX_[ia], dAy = a.y - rawY_[ia];
            const double dBx = b.x - rawX_[ib], dBy = b.y - rawY_[ib];
            blended.x = rawX_[i] + dAx + m * (dBx - dAx);
            blended.y = rawY_[i] + dAy + m * (dBy - dAy);
        } else {
            const double h1 = p * p * p - 2 * p * p + p, h2 = p * p * p - p * p;
            blended.x = a.x + m * (b.x - a.x) + h1 * mAx + h2 * mBx;
            blended.y = a.y + m * (b.y - a.y) + h1 * mAy + h2 * mBy;
        }
        blended.logScale = a.logScale + m * (b.logScale - a.logScale);
        blended.stop = a.stop + m * (b.stop - a.stop);
        blended.fill = current.fill;
        if (cur.edges != Edge::stop && (blended.fill < 0 || m >= 0.5))
            blended.fill = j;
        return blended;
    }
    return current;
}

Camera::Camera(const Inputs& inputs) : Camera()
{
    CameraBuilder(inputs).build(*this);
}

} // namespace qc
