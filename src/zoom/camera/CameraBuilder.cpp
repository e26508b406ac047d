/*
 * Turns zoom blocks into the packed sample tables that a Camera reads. Blocks are first cleaned,
 * moved to output time and grouped into runs; then the samples their framing will read are planned
 * and the follow and caret paths traced there. Last, each stretch of samples is framed as its own
 * task: the run with the greatest weight wins, its framing comes from one block or a blend of two,
 * and the weight eases that framing in from the identity. Framing writes hand-over state without
 * locks, which relies on a run being framed inside a single task.
 */
#include "zoom/camera/CameraBuilder.h"

#include "motion/path/Easing.h"
#include "zoom/camera/CameraMath.h"
#include "zoom/camera/CameraTables.h"
#include "zoom/camera/CameraWorkers.h"
#include "zoom/camera/HugePages.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qc {

using namespace camera_math;
using Edge = ZoomSegment::EdgeStyle;

namespace {

// A segment with every number made usable: non-finite values take the record's defaults,
// fractions are held to 0...1, scales to 1...maxScale, eases are not negative.
ZoomSegment sanitized(ZoomSegment z)
{
    const ZoomSegment defaults;
    // finiteOr has to come first, since clamp hands a NaN back unchanged. A scale of at least 1
    // keeps its logarithm at 0 or more and its reciprocal at 1 or less, which the screen clamps
    // need.
    z.scale = std::clamp(finiteOr(z.scale, 1.0), 1.0, Camera::maxScale);
    z.ease = std::clamp(finiteOr(z.ease, defaults.ease), 0.0, Camera::maxDuration);
    z.caretAnchorX = std::clamp(finiteOr(z.caretAnchorX, defaults.caretAnchorX), 0.0, 1.0);
    z.caretAnchorY = std::clamp(finiteOr(z.caretAnchorY, defaults.caretAnchorY), 0.0, 1.0);
    z.focusX = std::clamp(finiteOr(z.focusX, defaults.focusX), 0.0, 1.0);
    z.focusY = std::clamp(finiteOr(z.focusY, defaults.focusY), 0.0, 1.0);
    z.edgeTrim = finiteOr(z.edgeTrim, 0.0);
    return z;
}

} // namespace

std::pair<double, double> CameraBuilder::viewSpan(double s, double t) const
{
    auto [w, h] = in_.viewSpan(s, t);
    // A non-finite answer falls back to 1 / s. The upper bound of 1 keeps w / 2 at or below 1 - w
    // / 2, as std::clamp requires of its limits.
    return {std::clamp(finiteOr(w, 1 / s), 0.01, 1.0), std::clamp(finiteOr(h, 1 / s), 0.01, 1.0)};
}

std::size_t CameraBuilder::clampIndex(double i) const
{
    // The negated test also catches NaN; converting a NaN or a negative double to size_t would be
    // undefined.
    if (!(i > 0))
        return 0;
    return static_cast<std::size_t>(std::min(i, static_cast<double>(n_ - 1)));
}

std::size_t CameraBuilder::firstAt(double time) const
{
    if (!(time > 0))
        return 0;
    const double guess = std::ceil(time / Camera::dt);
    // The comparison with n_ comes before the conversion, so a huge or infinite time does not
    // overflow size_t.
    std::size_t i = guess >= static_cast<double>(n_) ? n_ : static_cast<std::size_t>(guess);
    // The division can round to the wrong side of a sample, so the guess is corrected against
    // sampleTime, the same product the framing loop uses. For 0.01 s the guess is ceil(2.4) = 3,
    // and sample 3 at 0.0125 s stands.
    while (i > 0 && sampleTime(i - 1) >= time)
        --i;
    while (i < n_ && sampleTime(i) < time)
        ++i;
    return i;
}

void CameraBuilder::prepareBlocks()
{
    for (const ZoomSegment& segment : in_.zooms) {
        ZoomSegment z = sanitized(segment);
        z.start = toOutput(z.start);
        z.end = toOutput(z.end);
        // Mapping to output time can leave a block empty, reversed or non-finite; such a block is
        // dropped here, so later code may rely on end > start.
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
            // A boundary between two touching blocks that lies near a continuous cut is moved to
            // the cut's middle, with the cut's length as its ease. For a cut from 10.0 to 10.4 the
            // boundary becomes 10.2 and the ease 0.4, so the hand-over can cover exactly 10.0 to
            // 10.4. The last two conditions leave both blocks more than 0.05 s long.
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
            // A later block may end before an earlier one, so the run's end is the greatest end
            // and not the last block's.
            end = std::max(end, z.end);
            runFirstOf_.push_back(first);
            maxHalfEase_ = std::max(maxHalfEase_, z.ease / 2);
            flat.push_back(std::move(z));
        }
        runs_.emplace_back(first, static_cast<int>(flat.size()) - 1);
        runSpans_.push_back({flat[static_cast<std::size_t>(first)].start, end});
    }
    blocks_ = std::move(flat);

    handOvers_.resize(blocks_.size());
    for (std::size_t j = 0; j < blocks_.size(); ++j) {
        const ZoomSegment& cur = blocks_[j];
        logScales_.push_back(std::log(cur.scale));
        // The scale is taken back through exp so that it agrees with the e^logScale a blend works
        // out; it can differ from cur.scale in the last bits, which is why both reciprocals are
        // kept.
        scales_.push_back(std::exp(logScales_.back()));
        inverseScales_.push_back(1 / cur.scale);
        inverseExpScales_.push_back(1 / scales_.back());
        if (static_cast<int>(j) == runFirstOf_[j])
            continue;
        const ZoomSegment& prev = blocks_[j - 1];
        // A hand-over reaches at most halfway into the current block and halfway back to the
        // previous start, so successive hand-overs of blocks that do not overlap stay apart. With
        // a 4 s block starting 1 s after the previous one and an ease of 0.6, half is min(2, 0.5,
        // 0.3) = 0.3.
        const double half =
            std::max(0.0, std::min({(cur.end - cur.start) / 2, (cur.start - prev.start) / 2, cur.ease / 2}));
        handOvers_[j].from = cur.start - half;
        handOvers_[j].to = cur.start + half;
        handOvers_[j].len = 2 * half;
    }
    for (const auto& run : runs_)
        handOverCursor_.push_back(run.first + 1);
}

// Collects for each run the lowest and highest sample its framing may read, and stores the whole
// range between them. Any read added to blockFocus, prepareHandOver or runFraming needs a matching
// read here, otherwise the path lookup finds no slot.
void CameraBuilder::planReads(const std::vector<ZoomSegment::RunEases>& eases)
{
    plans_.assign(runs_.size(), RunPlan{});
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        RunPlan& plan = plans_[r];
        const auto [first, last] = runs_[r];
        for (int j = first; j <= last; ++j) {
            const ZoomSegment& z = blocks_[static_cast<std::size_t>(j)];
            plan.follows = plan.follows || (z.followCursor && !z.followCaret && !z.tightFollow);
            plan.carets = plan.carets || (z.followCursor && z.followCaret);
        }

        std::size_t lo = n_, hi = 0;
        const auto read = [&](std::size_t k) {
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        };
        const ZoomSegment::RunEases& e = eases[r];
        const std::size_t present0 = firstAt(e.start);
        const std::size_t endAt = firstAt(e.end);
        // When endAt is 0 the subtraction wraps around, but the test below then fails and the
        // value is not used.
        const std::size_t present1 = e.easeOut == 0 ? n_ - 1 : endAt - 1;
        if (present0 < n_ && (e.easeOut == 0 || endAt > present0)) {
            plan.present0 = present0;
            plan.present1 = present1;
            read(present0);
            read(present1);
            const double t0 = sampleTime(present0), t1 = sampleTime(present1);
            for (int j = first + 1; j <= last; ++j) {
                const HandOver& h = handOvers_[static_cast<std::size_t>(j)];
                // Only hand-overs that can blend while the run is present are planned; runFraming
                // skips those of 0.001 s or less in the same way.
                if (!(h.len > 0.001 && t0 < h.to && t1 >= h.from))
                    continue;
                const std::size_t ia = clampIndex(std::round(h.from / Camera::dt));
                const std::size_t ib = clampIndex(std::round(h.to / Camera::dt));
                read(ia);
                read(ib);
                // These offsets mirror the samples prepareHandOver reads for its tangents: 30
                // either side of the start and 60 after the end.
                read(clampIndex(double(ia) - 30));
                read(clampIndex(double(ia) + 30));
                read(clampIndex(double(ib) + 60));
            }
            // Across a continuous transition a focus reads its path at the transition's ends.
            const double tLo = sampleTime(lo), tHi = sampleTime(hi);
            for (const Camera::Span& cut : cuts_) {
                if (cut.start < tHi && cut.end > tLo) {
                    read(clampIndex(std::floor(cut.start / Camera::dt)));
                    read(clampIndex(std::ceil(cut.end / Camera::dt)));
                }
            }
        }
        if (plan.follows) {
            const Camera::Span s = runSpans_[r];
            plan.smooth0 = clampIndex(std::trunc(s.start / Camera::dt));
            plan.smooth1 = clampIndex(std::trunc(s.end / Camera::dt));
            if (plan.smooth1 > plan.smooth0) {
                read(plan.smooth0);
                read(plan.smooth1);
            }
        }
        // With nothing read, lo is still n_ and hi still 0, so the range counts as empty.
        plan.reads = lo <= hi;
        plan.read0 = lo;
        plan.read1 = hi;
        if (plan.reads && plan.follows)
            followStretches_.add(lo, hi);
        if (plan.reads && plan.carets)
            caretStretches_.add(lo, hi);
    }
    followStretches_.seal();
    caretStretches_.seal();
}

// The order of steps matters: the grid size n_ comes from the prepared blocks, planReads needs n_
// and the hand-overs, and framing needs the traced paths and the cut index.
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
    // The + 2 leaves two samples even for a duration of 0, the least that Camera::state can
    // interpolate between.
    n_ = static_cast<std::size_t>(std::min(duration, lastEnd + 1) / Camera::dt) + 2;

    std::vector<ZoomSegment::RunEases> eases;
    std::vector<int> reachEnd; // runs without an ease out stay present after their end
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const auto [first, last] = runs_[r];
        const std::vector<ZoomSegment> run(blocks_.begin() + first, blocks_.begin() + last + 1);
        eases.push_back(ZoomSegment::runEases(run, duration));
        if (eases.back().easeOut == 0)
            reachEnd.push_back(static_cast<int>(r));
    }

    cutIndex_ = CutIndex(cuts_);
    planReads(eases);
    traceFollow();
    traceCarets();
    smoothFollow();

    // Only samples inside some run's presence can differ from the initial values.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const RunPlan& plan : plans_) {
        // A plan that was never filled in keeps its default 1 to 0 range and is skipped.
        if (plan.present1 < plan.present0)
            continue;
        // Adjacent ranges are joined as well as overlapping ones: 10 to 50 and 51 to 90 become 10
        // to 90. Camera::state relies on a gap between stretches when it looks up j and j + 1.
        if (!spans.empty() && plan.present0 <= spans.back().second + 1)
            spans.back().second = std::max(spans.back().second, plan.present1);
        else
            spans.emplace_back(plan.present0, plan.present1);
    }

    std::vector<Camera::Tables::Stretch> stretches;
    for (const auto& [from, to] : spans)
        stretches.push_back({from, to, 0});
    const std::shared_ptr<Camera::Tables> tables = Camera::Tables::make(n_, stretches);
    double* const scales = tables->scales.data();
    double* const cxs = tables->cxs.data();
    double* const cys = tables->cys.data();
    Edge* const edgeStyles = tables->edgeStyles.data();
    double* const edgeTrims = tables->edgeTrims.data();

    // The spans are apart and every run is framed only inside its own span (a run present to the
    // end joins every later span to its own), so each span is one task.
    onCameraWorkers(spans.size(), threads_, [&](std::size_t s) {
        const auto [from, to] = spans[s];
        const std::size_t offset = tables->stretches[s].offset;
        std::vector<int> present;
        std::size_t started = 0; // runs that start at or before t
        for (std::size_t i = from; i <= to; ++i) {
            const double t = sampleTime(i);
            present.clear();
            // The count starts from 0 in every span and catches up on its first sample, so no task
            // depends on another's progress.
            while (started < eases.size() && eases[started].start <= t)
                ++started;
            const int spanning = static_cast<int>(started) - 1;
            // Besides the run that started last, only earlier runs without an ease out can still
            // be present. The strict comparison avoids listing the latest run twice.
            for (int r : reachEnd)
                if (r < spanning)
                    present.push_back(r);
            if (spanning >= 0)
                present.push_back(spanning);

            int winner = -1;
            double best = 0;
            for (int r : present) {
                const ZoomSegment::RunEases& e = eases[static_cast<std::size_t>(r)];
                // Without an ease in, the run is present at its very start with full weight, which
                // also avoids dividing by zero below.
                const bool afterStart = e.easeIn == 0 ? t >= e.start : t > e.start;
                const bool beforeEnd = e.easeOut == 0 || t < e.end;
                if (!afterStart || !beforeEnd)
                    continue;
                const double a = e.easeIn == 0 ? 1.0 : settle((t - e.start) / e.easeIn);
                double weight = std::min(a, 1.0);
                if (e.easeOut > 0)
                    weight = std::min(a, 1 - settle(1 - (e.end - t) / e.easeOut));
                // Being strict, this keeps the earlier run on a tie and lets no run win with
                // weight 0.
                if (weight > best) {
                    best = weight;
                    winner = r;
                }
            }
            if (winner < 0)
                continue; // the initial values stay

            Framing f = runFraming(winner, i);
            const double bigS = f.scale;
            // At full weight scale is bigS and k is exactly 1 (a nonzero number over itself).
            const bool full = best == 1;
            const double scale = full ? bigS : std::exp(best * f.logScale);
            // Easing the logarithm makes zooming even in ratio: a scale of 4 at weight 0.5 gives
            // 2. k follows 1 - 1 / scale, so where the view shows 1 / scale of the screen, one
            // point holds its place throughout. Here k is 0.5 / 0.75 = 2/3, a centre of 0.8
            // becomes 0.7, and the point at 0.9 stays at 0.9 of the view. A scale of 1 would
            // divide by zero, so k is 0.
            const double k = bigS > 1 ? (full ? 1.0 : (1 - 1 / scale) / (1 - 1 / bigS)) : 0.0;
            // Without the screen clamp (stop 0) the clamped point drops out of the formula.
            double clampedX = f.x, clampedY = f.y;
            if (f.stop != 0) {
                const auto [w, h] = span(bigS, f.inverse, t);
                clampedX = std::clamp(f.x, w / 2, 1 - w / 2);
                clampedY = std::clamp(f.y, h / 2, 1 - h / 2);
            }
            const std::size_t slot = offset + (i - from);
            scales[slot] = scale;
            // stop mixes the free and the clamped point, so a hand-over between blocks with
            // different edge styles slides from one to the other.
            cxs[slot] = 0.5 + k * (f.x + f.stop * (clampedX - f.x) - 0.5);
            cys[slot] = 0.5 + k * (f.y + f.stop * (clampedY - f.y) - 0.5);
            // While the view is practically held inside the screen, the slot keeps the initial
            // edge style and trim.
            if (f.stop >= 0.999)
                f.fill = -1;
            if (f.fill >= 0) {
                const ZoomSegment& z = blocks_[static_cast<std::size_t>(f.fill)];
                edgeStyles[slot] = z.edges;
                edgeTrims[slot] = z.edgeTrim;
            }
        }
    });
    camera.tables_ = tables;
}

PathPoint CameraBuilder::blockFocus(const ZoomSegment& z, std::size_t k) const
{
    if (!z.followCursor)
        return {z.focusX, z.focusY};
    // The block's path at a sample: the caret path, the raw pointer path or the follow path.
    const auto path = [&](std::size_t i) -> PathPoint {
        if (!z.followCaret && z.tightFollow)
            return raw(i);
        const SampleStretches& stretches = z.followCaret ? caretStretches_ : followStretches_;
        const std::size_t s = stretches.slot(i);
        // A sample without a slot here means planReads did not cover this read.
        assert(s != SampleStretches::npos);
        return z.followCaret ? PathPoint{caretX_[s], caretY_[s]} : PathPoint{followX_[s], followY_[s]};
    };
    const int c = cutIndex_.empty() ? -1 : cutIndex_.at(sampleTime(k));
    if (c < 0)
        return path(k);
    // Across a continuous transition the view rides on the pointer's own motion and moves from
    // the path's offset at the transition's start to its offset at its end.
    const Camera::Span cut = cuts_[static_cast<std::size_t>(c)];
    const std::size_t ka = clampIndex(std::floor(cut.start / Camera::dt));
    const std::size_t kb = clampIndex(std::ceil(cut.end / Camera::dt));
    const double e = easeInOut((sampleTime(k) - cut.start) / (cut.end - cut.start));
    const PathPoint pa = path(ka), ra = raw(ka), pb = path(kb), rb = raw(kb), rk = raw(k);
    const double ax = pa.x - ra.x, ay = pa.y - ra.y;
    const double bx = pb.x - rb.x, by = pb.y - rb.y;
    // Only the offset from the pointer is eased: if it goes from 0.10 to 0.02, then at e = 0.5 the
    // view sits 0.06 from the raw pointer.
    return {rk.x + ax + (bx - ax) * e, rk.y + ay + (by - ay) * e};
}

PathPoint CameraBuilder::clampedFocus(int block, std::size_t k) const
{
    const auto b = static_cast<std::size_t>(block);
    const ZoomSegment& z = blocks_[b];
    const PathPoint p = blockFocus(z, k);
    // Blocks with another edge style keep the unclamped point, and their framing carries stop 0 so
    // that build leaves it alone too.
    if (z.edges != Edge::stop)
        return p;
    const auto [w, h] = span(z.scale, inverseScales_[b], sampleTime(k));
    return screenClamp(p, w, h);
}

CameraBuilder::Framing CameraBuilder::framing(int block, std::size_t k) const
{
    const auto b = static_cast<std::size_t>(block);
    const ZoomSegment& z = blocks_[b];
    k = std::min(k, n_ - 1);
    const PathPoint p = clampedFocus(block, k);
    const bool stops = z.edges == Edge::stop;
    return {logScales_[b], p.x, p.y, stops ? 1.0 : 0.0, stops ? -1 : block, scales_[b], inverseExpScales_[b]};
}

// Works out what stays constant through a hand-over: the framings at both ends, the tangents and
// the offsets from the pointer. It reads the follow and caret paths, so those must be complete.
void CameraBuilder::prepareHandOver(int block)
{
    HandOver& h = handOvers_[static_cast<std::size_t>(block)];
    const ZoomSegment& prev = blocks_[static_cast<std::size_t>(block - 1)];
    const ZoomSegment& cur = blocks_[static_cast<std::size_t>(block)];
    const std::size_t ia = clampIndex(std::round(h.from / Camera::dt));
    const std::size_t ib = clampIndex(std::round(h.to / Camera::dt));
    h.a = framing(block - 1, ia);
    h.b = framing(block, ib);
    // The differences passed in span 60 samples, a quarter of a second, so 4 * d is a speed per
    // second and len scales it to the blend's 0 to 1 progress. A drift of 0.01 over a hand-over of
    // 0.5 s gives 0.02; the limits stop a fast pointer from swinging the view far out.
    const auto tangent = [len = h.len](double d) { return std::clamp(len * 4 * d, -0.1, 0.1); };
    const PathPoint afterB = clampedFocus(block, clampIndex(double(ib) + 60));
    const PathPoint afterA = clampedFocus(block - 1, clampIndex(double(ia) + 30));
    const PathPoint beforeA = clampedFocus(block - 1, clampIndex(double(ia) - 30));
    h.mBx = tangent(afterB.x - h.b.x), h.mBy = tangent(afterB.y - h.b.y);
    h.mAx = tangent(afterA.x - beforeA.x), h.mAy = tangent(afterA.y - beforeA.y);

    bool matchesCut = false;
    for (const Camera::Span& cut : cuts_)
        matchesCut = matchesCut || (std::abs(h.from - cut.start) <= 0.01 && std::abs(h.to - cut.end) <= 0.01);
    const auto tight = [](const ZoomSegment& z) { return z.followCursor && z.tightFollow && !z.followCaret; };
    h.rides = matchesCut || tight(prev) || tight(cur);
    if (h.rides) {
        // Offsets taken at the end samples make the ride begin at framing a and finish at framing
        // b.
        const PathPoint ra = raw(ia), rb = raw(ib);
        h.dAx = h.a.x - ra.x, h.dAy = h.a.y - ra.y;
        h.dBx = h.b.x - rb.x, h.dBy = h.b.y - rb.y;
    }
    h.ready = true;
}

// Gives a run's framing at a sample: one block's own, or a blend inside a hand-over. It advances
// the run's cursor and may fill in a hand-over, so calls for one run must come from one thread
// with samples in rising order.
CameraBuilder::Framing CameraBuilder::runFraming(int run, std::size_t i)
{
    const int last = runs_[static_cast<std::size_t>(run)].second;
    const double t = sampleTime(i);
    // Hand-overs already behind t stay behind it: the run's cursor only moves forward.
    int& j = handOverCursor_[static_cast<std::size_t>(run)];
    while (j <= last) {
        const HandOver& h = handOvers_[static_cast<std::size_t>(j)];
        // A hand-over of at most 0.001 s is passed as soon as it begins, so the division by h.len
        // below does not meet a zero length.
        if (!(t >= h.from && (t >= h.to || h.len <= 0.001)))
            break;
        ++j;
    }
    // Before hand-over j the block j - 1 is in charge; once the cursor has passed the last
    // hand-over, that is the run's last block.
    if (j > last || t < handOvers_[static_cast<std::size_t>(j)].from)
        return framing(j - 1, i);

    if (!handOvers_[static_cast<std::size_t>(j)].ready)
        prepareHandOver(j);
    const HandOver& h = handOvers_[static_cast<std::size_t>(j)];
    const ZoomSegment& prev = blocks_[static_cast<std::size_t>(j - 1)];
    const ZoomSegment& cur = blocks_[static_cast<std::size_t>(j)];
    const double p = (t - h.from) / h.len;
    const double m = easeInOut(p);
    Framing blended;
    if (h.rides) {
        const PathPoint r = raw(i);
        blended.x = r.x + h.dAx + m * (h.dBx - h.dAx);
        blended.y = r.y + h.dAy + m * (h.dBy - h.dAy);
    } else {
        // Both weights are 0 at p = 0 and p = 1, so the tangents bend the path without moving its
        // ends. At p = 0.5 they are 0.125 and -0.125, and equal tangents cancel out.
        const double h1 = p * p * p - 2 * p * p + p, h2 = p * p * p - p * p;
        blended.x = h.a.x + m * (h.b.x - h.a.x) + h1 * h.mAx + h2 * h.mBx;
        blended.y = h.a.y + m * (h.b.y - h.a.y) + h1 * h.mAy + h2 * h.mBy;
    }
    blended.logScale = h.a.logScale + m * (h.b.logScale - h.a.logScale);
    blended.stop = h.a.stop + m * (h.b.stop - h.a.stop);
    blended.fill = prev.edges != Edge::stop ? j - 1 : -1;
    // When both blocks have a style other than stop, the later one takes over at m = 0.5; when
    // only one has, it applies for the whole hand-over.
    if (cur.edges != Edge::stop && (blended.fill < 0 || m >= 0.5))
        blended.fill = j;
    blended.scale = std::exp(blended.logScale);
    blended.inverse = 1 / blended.scale;
    return blended;
}

Camera::Camera(const Inputs& inputs) : Camera(inputs, cameraWorkerCount()) {}

Camera::Camera(const Inputs& inputs, unsigned threads) : Camera()
{
    // The delegated constructor has already made a complete identity camera. The builder keeps a
    // reference to inputs, and as a temporary it is gone before that reference can dangle.
    CameraBuilder(inputs, threads).build(*this);
}

} // namespace qc
