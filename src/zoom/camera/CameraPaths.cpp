// The per-sample pass of the camera's construction: the raw pointer path, the follow path with its
// dead zones, look-ahead and rests, and the caret path, each worked out where the framing reads it.
#include "zoom/camera/CameraBuilder.h"

#include "zoom/camera/CameraMath.h"
#include "zoom/camera/CameraWorkers.h"
#include "zoom/camera/FollowSmoothing.h"
#include "zoom/camera/HugePages.h"

#include <algorithm>
#include <cmath>

namespace qc {

using namespace camera_math;
using Edge = ZoomSegment::EdgeStyle;

namespace {

// The caret spring loses a factor of about 0.9375 of any difference in its state every sample:
// after 4 s (960 samples) a start on the target instead of the spring's true state is far below
// the doubles' resolution.
constexpr std::size_t kCaretWarmUp = 960;
// The follow spring is softer (a factor of about 0.967 a sample): 6 s (1440 samples).
constexpr std::size_t kFollowWarmUp = 1440;

} // namespace

// The last block containing t, else the first block starting after t, else -1.
int CameraBuilder::currentBlock(double t, const Window& window) const
{
    const auto [lo, hi, started] = window;
    for (int j = hi - 1; j >= lo; --j) {
        const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
        if (z.start <= t && t < z.end)
            return j;
    }
    return started < static_cast<int>(blocks_.size()) ? started : -1;
}

// Where the view centre goes to hold the caret point p at the caret anchor of the block that
// governs time t.
CameraBuilder::Anchored CameraBuilder::anchored(PathPoint p, double t, const Window& window) const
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
    double s = 2, inverse = 0.5, ax = 0.6, ay = 0.5;
    if (governing >= 0) {
        const ZoomSegment& z = blocks_[static_cast<std::size_t>(governing)];
        s = z.scale; // at least 1
        inverse = inverseScales_[static_cast<std::size_t>(governing)];
        ax = z.caretAnchorX;
        ay = z.caretAnchorY;
    }
    const auto [w, h] = span(s, inverse, t);
    return {{p.x + w * (0.5 - ax), p.y + h * (0.5 - ay)}, w, h};
}

std::optional<CameraBuilder::Rest> CameraBuilder::nextRest(std::size_t from, RestMemo& memo) const
{
    // On the sample grid the look-aheads of consecutive samples share their samples, so each is
    // looked up once, not 92 pointer positions for every sample of a chase.
    for (std::size_t k = 0; k <= 45; ++k) {
        const std::size_t j = from + 8 * k;
        const std::size_t at = j - memo.first;
        if (at >= memo.slow.size())
            memo.slow.resize(at + 1, -1);
        if (memo.slow[at] < 0)
            memo.slow[at] = distance(raw(j), raw(j + 24)) / 0.1 < kSlow ? 1 : 0;
        if (memo.slow[at] == 1)
            return Rest{sampleTime(j), raw(j)};
    }
    return std::nullopt;
}

std::optional<Camera::Caret> CameraBuilder::caretAt(std::size_t i) const
{
    if (!in_.caret)
        return std::nullopt;
    auto c = in_.caret(toSource(sampleTime(i)));
    if (c && std::isfinite(c->point.x) && std::isfinite(c->point.y) && std::isfinite(c->seen))
        return c;
    return std::nullopt;
}

void CameraBuilder::traceFollow()
{
    // Only blocks that follow the pointer gently read the follow path. Outside runs the follow
    // target depends on the pointer alone and on entering a run the spring is placed on its
    // target, so a pass that starts a while before the first sample read, outside any run, on its
    // target, differs from one that started at time 0 only by what the spring has long forgotten.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const RunPlan& plan : plans_) {
        if (!(plan.follows && plan.reads))
            continue;
        std::size_t first = plan.read0 > kFollowWarmUp ? plan.read0 - kFollowWarmUp : 0;
        // A start inside a run moves back to the run's entry, where the pass is placed anew.
        const double t = sampleTime(first);
        const auto after = std::upper_bound(runSpans_.begin(), runSpans_.end(), t,
                                            [](double time, const Camera::Span& s) { return time < s.start; });
        if (after != runSpans_.begin() && t < (after - 1)->end)
            first = firstAt((after - 1)->start);
        ranges.emplace_back(first, plan.read1);
    }
    if (ranges.empty())
        return;
    // Ranges that overlap or touch are one pass.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::size_t, std::size_t>> merged;
    for (const auto& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    followX_ = largeArray(followStretches_.size());
    followY_ = largeArray(followStretches_.size());
    // Each pass starts afresh and writes only the slots of its own stretch; the window and the
    // run cursor depend on the time alone.
    onCameraWorkers(merged.size(), threads_, [&](std::size_t p) {
        StretchWalker walker(followStretches_);
        std::size_t runCursor = 0;
        Window window;
        traceFollowRange(merged[p].first, merged[p].second, window, runCursor, walker);
    });
}

void CameraBuilder::traceFollowRange(std::size_t first, std::size_t last, Window& window, std::size_t& runCursor,
                                     StretchWalker& walker)
{
    // At time 0 the spring starts at the pointer; later starts are placed on their first target.
    const PathPoint origin = pointer(0);
    PathPoint target = origin, position = origin, velocity{0, 0};
    bool chasing = false;
    std::optional<Rest> pending;
    RestMemo memo{first + 48, {}};
    bool wasInRun = false;

    for (std::size_t i = first; i <= last; ++i) {
        const double t = sampleTime(i);
        window.advance(*this, t);
        while (runCursor < runSpans_.size() && runSpans_[runCursor].end <= t)
            ++runCursor;
        const bool inRun = runCursor < runSpans_.size() && runSpans_[runCursor].start <= t;
        // Outside runs no block contains t: the current block is the next one to start.
        const int current = inRun ? currentBlock(t, window)
                                  : window.started < static_cast<int>(blocks_.size()) ? window.started : -1;
        const double s = current >= 0 ? blocks_[static_cast<std::size_t>(current)].scale : 2.0;
        const auto [w, h] = span(s, current >= 0 ? inverseScales_[static_cast<std::size_t>(current)] : 0.5, t);
        const bool stops = current < 0 || blocks_[static_cast<std::size_t>(current)].edges == Edge::stop;
        const PathPoint look = pointer(t + 0.2);

        if (!inRun) {
            target = aim(look, w, h, stops);
        } else if (!wasInRun || i == 0) {
            const PathPoint raw = pointer(t);
            target = aim(pointer(t + 0.3), w, h, stops);
            // Keep the pointer's next 1.85 s in view when they fit.
            double left = raw.x, right = raw.x, top = raw.y, bottom = raw.y;
            for (int k = 1; k <= 55; ++k) {
                const PathPoint p = pointer(t + k / 30.0);
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
            if (right - left <= 2 * 0.38 * w)
                target.x = std::clamp(target.x, right - 0.38 * w, left + 0.38 * w);
            if (bottom - top <= 2 * 0.38 * h)
                target.y = std::clamp(target.y, bottom - 0.38 * h, top + 0.38 * h);
            if (stops)
                target = screenClamp(target, w, h);
            position = target;
            velocity = {0, 0};
            chasing = false;
            pending.reset();
        } else {
            // The pointer's speed is looked up only where a rule reads it.
            const auto speed = [&] { return distance(look, pointer(t + 0.3)) / 0.1; };
            bool startChase = false;
            if (!chasing) {
                const double u = (look.x - target.x) / w + 0.5;
                const double v = (look.y - target.y) / h + 0.5;
                if (u < 0.12 || u > 0.88 || v < 0.12 || v > 0.88) {
                    startChase = true;
                } else if (!(u >= 0.32 && u <= 0.68 && v >= 0.32 && v <= 0.68) && speed() < kSlow) {
                    target = aim(look, w, h, stops);
                }
            }
            if (chasing || startChase) {
                if (startChase || !pending || pending->time < t + 0.2)
                    pending = nextRest(i + 48, memo); // 0.2 s ahead
                target = pending ? aim(pending->point, w, h, stops) : aim(look, w, h, stops);
                if (speed() < kSlow) {
                    chasing = false;
                    pending.reset();
                } else {
                    chasing = true;
                }
            }
        }
        wasInRun = inRun;

        if (i == first && first > 0)
            position = target;
        step(kFollow, target, position, velocity);
        if (const std::size_t slot = walker.slot(i); slot != SampleStretches::npos) {
            followX_[slot] = position.x;
            followY_[slot] = position.y;
        }
    }
}

void CameraBuilder::traceCarets()
{
    struct Range {
        std::size_t first = 0, last = 0, reach = 0;
    };
    std::vector<Range> ranges;
    for (const RunPlan& plan : plans_) {
        if (!(plan.carets && plan.reads))
            continue;
        Range range{plan.read0 > kCaretWarmUp ? plan.read0 - kCaretWarmUp : 0, plan.read1, plan.read1};
        for (bool changed = true; changed;) {
            changed = false;
            for (const ZoomSegment& z : blocks_) {
                if (!(z.followCursor && z.followCaret))
                    continue;
                const double from = z.start - z.ease / 2;
                // Without a caret, a framing looks ahead to the next caret before the block's end.
                if (from <= sampleTime(range.last) && z.end > sampleTime(range.first))
                    range.reach = std::max(range.reach, clampIndex(std::floor(z.end / Camera::dt) + 1));
                if (!z.opensOnFirstCharacter)
                    continue;
                const std::size_t i0 = clampIndex(std::floor(from / Camera::dt));
                const std::size_t i1 = clampIndex(std::floor(z.end / Camera::dt));
                if (z.end < 0 || i1 < i0 || i0 > range.last || i1 < range.first)
                    continue;
                // The opening reads the carets from the one before its first sample to its last.
                const std::size_t before = i0 > 0 ? i0 - 1 : 0;
                if (before < range.first) {
                    range.first = before;
                    changed = true;
                }
                range.reach = std::max(range.reach, i1);
            }
            // Start where the caret target does not depend on earlier samples: no caret, or a
            // typed one.
            while (range.first > 0) {
                const auto c = caretAt(range.first);
                if (!c || c->typed)
                    break;
                --range.first;
                changed = true;
            }
        }
        ranges.push_back(range);
    }
    if (ranges.empty())
        return;
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().last + 1) {
            merged.back().last = std::max(merged.back().last, r.last);
            merged.back().reach = std::max(merged.back().reach, r.reach);
        } else {
            merged.push_back(r);
        }
    }
    caretX_ = largeArray(caretStretches_.size());
    caretY_ = largeArray(caretStretches_.size());
    std::vector<double> clicks;
    for (double c : in_.clicks)
        if (std::isfinite(c))
            clicks.push_back(c);
    std::sort(clicks.begin(), clicks.end());
    onCameraWorkers(merged.size(), threads_, [&](std::size_t p) {
        CaretPass pass{Window{}, StretchWalker(caretStretches_), clicks};
        traceCaretRange(merged[p].first, merged[p].last, merged[p].reach, pass);
    });
}

void CameraBuilder::traceCaretRange(std::size_t first, std::size_t last, std::size_t reach, CaretPass& pass)
{
    const double dt = Camera::dt;
    reach = std::max(reach, last);

    // Caret samples and, for each sample, the nearest sample at or after it with a caret.
    const std::size_t count = reach - first + 1;
    std::vector<std::optional<Camera::Caret>> carets(count);
    for (std::size_t i = first; i <= reach; ++i)
        carets[i - first] = caretAt(i);
    const auto caret = [&](std::size_t i) -> const std::optional<Camera::Caret>& { return carets[i - first]; };
    std::vector<std::int64_t> nextCaret(count, -1);
    for (std::size_t k = count; k-- > 0;)
        nextCaret[k] = carets[k] ? static_cast<std::int64_t>(first + k) : (k + 1 < count ? nextCaret[k + 1] : -1);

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
        if (z.end < 0 || i1 < i0 || i0 > last || i1 < first)
            continue;
        std::optional<double> previousSeen;
        if (i0 >= 1 && caret(i0 - 1))
            previousSeen = caret(i0 - 1)->seen;
        const double opensAt = toSource(z.start) - 0.5;
        std::optional<std::size_t> found;
        for (std::size_t k = i0; k <= i1 && !found; ++k) {
            const auto& c = caret(k);
            if (c && c->typed && c->seen >= opensAt && (!previousSeen || c->seen != *previousSeen))
                found = k;
        }
        if (!found)
            continue;
        const Camera::Caret typed = *caret(*found);
        Opening opening{static_cast<int>(j), *found, typed.point, std::nullopt};
        const auto after = std::upper_bound(pass.clicks.begin(), pass.clicks.end(), typed.seen);
        if (after != pass.clicks.begin() && *(after - 1) >= typed.seen - 3) {
            const double c = *(after - 1);
            if (std::abs(toSource(toOutput(c)) - c) < 0.02)
                opening.click = toOutput(c);
        }
        if (in_.textStart) {
            opening.anchor = finitePoint(in_.textStart(typed.point, typed.seen));
        } else {
            for (std::size_t k = *found; k-- > i0;) {
                const auto& c = caret(k);
                if (!c || std::abs(c->point.y - typed.point.y) >= 0.01)
                    break;
                const double left = typed.point.x - c->point.x;
                if (!(left >= 0 && left <= 0.03))
                    break;
                opening.anchor = c->point;
            }
        }
        openings.push_back(opening);
    }
    // Per sample, the first opening (block order) still before its first typed character.
    std::vector<int> openingAt(last - first + 1, -1);
    for (int o = static_cast<int>(openings.size()) - 1; o >= 0; --o) {
        const Opening& opening = openings[static_cast<std::size_t>(o)];
        const ZoomSegment& z = blocks_[static_cast<std::size_t>(opening.block)];
        const std::size_t from = std::max(first, clampIndex(std::floor((z.start - z.ease / 2) / dt)));
        for (std::size_t i = from; i < opening.firstTyped && i <= last; ++i) {
            const double t = sampleTime(i);
            if (z.start - z.ease / 2 <= t && t < z.end)
                openingAt[i - first] = o;
        }
    }

    // The range starts on its target (see `traceCarets`); at time 0 that is the pointer.
    PathPoint target = pointer(0), position = target, velocity{0, 0};
    Window& window = pass.window;
    for (std::size_t i = first; i <= last; ++i) {
        const double t = sampleTime(i);
        window.advance(*this, t);
        if (openingAt[i - first] >= 0) {
            const Opening& opening = openings[static_cast<std::size_t>(openingAt[i - first])];
            PathPoint p = opening.anchor;
            if (opening.click && t < *opening.click) {
                const PathPoint at = pointer(*opening.click), raw = pointer(t);
                p = {p.x + raw.x - at.x, p.y + raw.y - at.y};
            }
            target = anchored(p, t, window).center;
        } else if (const auto& c = caret(i)) {
            const Anchored a = anchored(c->point, t, window);
            const double u = (c->point.x - target.x) / a.w + 0.5;
            const double v = (c->point.y - target.y) / a.h + 0.5;
            if (c->typed || u < 0.05 || u > 0.95 || v < 0.1 || v > 0.9)
                target = a.center;
        } else {
            bool framed = false;
            if (const std::int64_t next = nextCaret[i - first]; next >= 0) {
                const double nextTime = sampleTime(static_cast<std::size_t>(next));
                for (int j = window.lo; j < window.hi; ++j) {
                    const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
                    if (z.followCursor && z.followCaret && z.start - z.ease / 2 <= t && nextTime < z.end) {
                        target = anchored(caret(static_cast<std::size_t>(next))->point, t, window).center;
                        framed = true;
                        break;
                    }
                }
            }
            if (!framed)
                target = pointer(t);
        }
        if (i == first)
            position = target;
        step(kCaret, target, position, velocity);
        if (const std::size_t slot = pass.walker.slot(i); slot != SampleStretches::npos) {
            caretX_[slot] = position.x;
            caretY_[slot] = position.y;
        }
    }
}

void CameraBuilder::smoothFollow()
{
    // Runs are apart in time, so their smoothing windows never share a sample.
    std::vector<const RunPlan*> smoothed;
    for (const RunPlan& plan : plans_)
        if (plan.follows && plan.smooth1 > plan.smooth0)
            smoothed.push_back(&plan);
    onCameraWorkers(smoothed.size(), threads_, [&](std::size_t r) {
        const RunPlan& plan = *smoothed[r];
        std::vector<double> scratch;
        const std::size_t slot = followStretches_.slot(plan.smooth0);
        smoothFollowPath(followX_.get() + slot, followY_.get() + slot, plan.smooth1 - plan.smooth0 + 1, scratch);
    });
}

} // namespace qc
