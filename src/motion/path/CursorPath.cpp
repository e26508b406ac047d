#include "motion/path/CursorPath.h"

#include "motion/path/RecordedPosition.h"
#include "motion/path/Spring.h"

#include <algorithm>
#include <cmath>

namespace qc {

std::size_t CursorPath::entryCount(double duration)
{
    // Written so that NaN lands on 0 and infinity on the limit before any conversion.
    const double d = duration > 0 ? std::min(duration, longestDuration) : 0.0;
    return static_cast<std::size_t>(std::ceil(d / step)) + 2;
}

CursorPath::CursorPath(double duration, SmoothingPreset preset, const Target& target)
{
    const std::size_t n = entryCount(duration);
    xs.assign(n, 0);
    ys.assign(n, 0);
    if (!target)
        return;
    const auto start = target(0);
    double px = start.x;
    double py = start.y;
    double vx = 0;
    double vy = 0;
    const auto s = spring(preset);
    for (std::size_t k = 0; k < n; ++k) {
        const auto to = target(static_cast<double>(k) * step);
        if (!s) {
            px = to.x;
            py = to.y;
        } else {
            vx = vx + ((to.x - px) * s->stiffness - vx * s->damping) * step;
            vy = vy + ((to.y - py) * s->stiffness - vy * s->damping) * step;
            px = px + vx * step;
            py = py + vy * step;
        }
        xs[k] = px;
        ys[k] = py;
    }
}

namespace {

// raw(samples, t) for times that mostly move forwards a little at a time, as the sampling
// asks for them: the sample found last time is tried first, then its successor, before a
// binary search. For samples in time order the answers are those of raw().
class RecordedTarget {
public:
    explicit RecordedTarget(std::span<const CursorSample> samples) : samples_(samples) {}

    PathPoint operator()(double t)
    {
        const std::size_t n = samples_.size();
        if (n >= 2 && samples_[0].t <= t) {
            for (int tries = 0; tries < 2 && hint_ + 1 < n; ++tries) {
                if (samples_[hint_].t <= t && t < samples_[hint_ + 1].t)
                    return recordedPosition(samples_, hint_, t);
                if (samples_[hint_ + 1].t <= t)
                    ++hint_;
                else
                    break;
            }
            if (hint_ + 1 == n && samples_[hint_].t <= t)
                return recordedPosition(samples_, hint_, t);
        }
        hint_ = CursorPath::index(samples_, t);
        return CursorPath::raw(samples_, t);
    }

private:
    std::span<const CursorSample> samples_;
    std::size_t hint_ = 0;
};

} // namespace

CursorPath::CursorPath(std::span<const CursorSample> samples, double duration, SmoothingPreset preset)
    : CursorPath(duration, preset, samples.empty() ? Target{} : Target(RecordedTarget(samples)))
{
}

PathPoint CursorPath::position(double t) const
{
    const std::size_t n = xs.size();
    if (n < 2)
        return n == 1 ? PathPoint{xs[0], ys[0]} : PathPoint{};
    double u = t / step;
    if (!(u > 0))
        u = 0;
    const auto last = static_cast<double>(n - 2);
    // Compared as doubles first, so a huge time never reaches the integer conversion.
    const std::size_t i = u >= last ? n - 2 : static_cast<std::size_t>(u);
    const double f = std::min(1.0, u - static_cast<double>(i));
    return {xs[i] + (xs[i + 1] - xs[i]) * f, ys[i] + (ys[i + 1] - ys[i]) * f};
}

} // namespace qc
