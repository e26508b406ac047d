#pragma once

#include "zoom/camera/Camera.h"
#include "zoom/camera/CameraMath.h"
#include "zoom/camera/CutIndex.h"
#include "zoom/camera/SampleStretches.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qc {

// Works out a camera from its inputs; lives only for the construction.
//
// Outside every run of zoom blocks the camera is the identity, so the pointer, follow and caret
// paths are worked out only where the framing of a run reads them: the samples a run is present
// at, the samples its hand-overs and continuous transitions look at, and its smoothing window.
// Those sample ranges are packed into short arrays (`SampleStretches`); the raw pointer path is
// looked up where it is read.
//
// The follow and caret springs carry state from sample to sample. Each pass starts a few seconds
// before the first sample read, placed on its target at a sample where the target does not depend
// on the past (outside runs for the follow spring, whose state a run's entry resets; no caret or a
// typed one for the caret spring). By the first read its distance from a spring that had run from
// time 0 has shrunk far below the doubles' resolution, so the two agree to the last bit or within
// the rounding of the spring's own steps.
class CameraBuilder {
public:
    // `threads`: how many threads the independent stretches are worked out on; the camera's bits
    // are the same for any number.
    CameraBuilder(const Camera::Inputs& in, unsigned threads) : in_(in), threads_(threads) {}

    void build(Camera& camera);

    struct Framing {
        double logScale = 0;
        double x = 0.5, y = 0.5;
        double stop = 1;
        int fill = -1; // block index, -1 for none
        double scale = 1;   // e^logScale
        double inverse = 1; // 1 / scale
    };

    // The blocks around a time, kept up to date as a pass walks forward: those in [lo, hi) are
    // all that may satisfy `start − ease/2 ≤ t < end` (blocks of earlier runs end before t);
    // `started` counts the blocks with start ≤ t.
    struct Window {
        int lo = 0, hi = 0, started = 0;
        void advance(const CameraBuilder& builder, double t)
        {
            const std::vector<ZoomSegment>& blocks = builder.blocks_;
            const int count = static_cast<int>(blocks.size());
            while (hi < count && blocks[static_cast<std::size_t>(hi)].start - builder.maxHalfEase_ <= t)
                ++hi;
            if (started < count && blocks[static_cast<std::size_t>(started)].start <= t) {
                while (started < count && blocks[static_cast<std::size_t>(started)].start <= t)
                    ++started;
                lo = builder.runFirstOf_[static_cast<std::size_t>(started - 1)];
            }
        }
    };

private:
    // A hand-over between a block and the one before it in its run.
    struct HandOver {
        double from = 0, to = 0, len = 0;
        bool ready = false; // the fields below are worked out at the first sample that blends
        Framing a, b;
        double mAx = 0, mAy = 0, mBx = 0, mBy = 0;
        bool rides = false; // rides on the raw pointer path
        double dAx = 0, dAy = 0, dBx = 0, dBy = 0;
    };

    struct RunPlan {
        std::size_t present0 = 1, present1 = 0; // samples at which the run may be present
        std::size_t read0 = 0, read1 = 0;       // samples its framing may read
        bool reads = false;
        bool follows = false; // holds a block that follows the pointer gently
        bool carets = false;  // holds a block that follows the caret
        std::size_t smooth0 = 0, smooth1 = 0; // smoothing window of the follow path
    };

    const Camera::Inputs& in_;
    unsigned threads_ = 1;
    std::vector<ZoomSegment> blocks_;       // output time, flattened run after run
    // Per block: ln(scale), e^ln(scale), and the reciprocals of scale and of e^ln(scale).
    std::vector<double> logScales_, scales_, inverseScales_, inverseExpScales_;
    std::vector<std::pair<int, int>> runs_; // [first, last] block index per run
    std::vector<Camera::Span> runSpans_;
    std::vector<int> runFirstOf_;           // per block: first block of its run
    std::vector<HandOver> handOvers_;       // per block; unused for a run's first block
    std::vector<int> handOverCursor_;       // per run: first hand-over not yet passed
    std::vector<RunPlan> plans_;
    std::vector<Camera::Span> cuts_;        // continuous spans with start < end
    double maxHalfEase_ = 0;
    std::size_t n_ = 0;

    // The follow and caret paths at the samples the runs that read them may read, packed. The
    // raw pointer path is looked up where it is read.
    SampleStretches followStretches_, caretStretches_;
    std::unique_ptr<double[]> followX_, followY_, caretX_, caretY_;
    CutIndex cutIndex_;

    double toSource(double t) const { return in_.toSource ? in_.toSource(t) : t; }
    double toOutput(double t) const { return in_.toOutput ? in_.toOutput(t) : t; }
    PathPoint pointer(double t) const
    {
        if (in_.cursorAtOutput)
            return camera_math::finitePoint(in_.cursorAtOutput(t));
        if (in_.cursor)
            return camera_math::finitePoint(in_.cursor(toSource(t)));
        return {0.5, 0.5};
    }
    std::pair<double, double> span(double s, double t) const { return span(s, 1 / s, t); }
    // The same with 1 / s worked out beforehand.
    std::pair<double, double> span(double s, double inverse, double t) const
    {
        return in_.viewSpan ? viewSpan(s, t) : std::pair{inverse, inverse};
    }
    std::pair<double, double> viewSpan(double s, double t) const;
    std::optional<Camera::Caret> caretAt(std::size_t i) const;

    double sampleTime(std::size_t i) const { return static_cast<double>(i) * Camera::dt; }
    std::size_t clampIndex(double i) const;
    // The first sample at or after a time, n_ when there is none.
    std::size_t firstAt(double time) const;

    int currentBlock(double t, const Window& window) const;
    struct Anchored {
        PathPoint center;
        double w = 0.5, h = 0.5;
    };
    Anchored anchored(PathPoint p, double t, const Window& window) const;
    struct Rest {
        double time = 0;
        PathPoint point;
    };
    // Whether the pointer rests at grid samples from `first` on, worked out once per sample as a
    // follow pass asks: consecutive look-aheads read mostly the same samples.
    struct RestMemo {
        std::size_t first = 0;
        std::vector<signed char> slow; // -1 not yet known
    };
    // The first of the samples `from`, `from` + 8, … `from` + 360 (1/30 s apart, 1.5 s) at which
    // the pointer moves slower than `kSlow` over the next 0.1 s (24 samples).
    std::optional<Rest> nextRest(std::size_t from, RestMemo& memo) const;

    void prepareBlocks();
    void planReads(const std::vector<ZoomSegment::RunEases>& eases);
    void traceFollow();
    void traceFollowRange(std::size_t first, std::size_t last, Window& window, std::size_t& runCursor,
                          StretchWalker& walker);
    void traceCarets();
    struct CaretPass {
        Window window;
        StretchWalker walker;
        std::vector<double> clicks; // finite, sorted
    };
    void traceCaretRange(std::size_t first, std::size_t last, std::size_t reach, CaretPass& pass);
    void smoothFollow();

    PathPoint raw(std::size_t k) const { return pointer(sampleTime(k)); }
    PathPoint blockFocus(const ZoomSegment& z, std::size_t k) const;
    PathPoint clampedFocus(int block, std::size_t k) const;
    Framing framing(int block, std::size_t k) const;
    Framing runFraming(int run, std::size_t i);
    void prepareHandOver(int block);
};

} // namespace qc
