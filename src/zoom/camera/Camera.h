#pragma once

#include "model/zoom/ZoomSegment.h"
#include "motion/path/PathPoint.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qc {

// The zoom camera: for every instant of the edited video, how far the recorded screen is
// magnified and which point of it sits in the middle of the view. Everything is worked out at
// construction on a grid of 240 samples a second of output time; `state` then finds the stored
// stretch and interpolates. An immutable value, cheap to copy (copies share their samples), safe
// to read from several threads.
//
// Positions are fractions of the recorded screen (top-left origin); times are output seconds
// unless a member says otherwise.
class Camera {
public:
    static constexpr double dt = 1.0 / 240.0;
    // Longest output timeline sampled; later times read as the last sample. Keeps a nonsensical
    // duration from asking for a giant allocation.
    static constexpr double maxDuration = 8 * 3600.0;
    // Magnifications above this are read as this.
    static constexpr double maxScale = 100.0;

    struct State {
        double scale = 1;
        PathPoint center{0.5, 0.5};
        ZoomSegment::EdgeStyle edges = ZoomSegment::EdgeStyle::stop;
        double edgeTrim = 0;

        bool operator==(const State&) const = default;
    };

    // The caret at a recording time: its point, the recording time at which that position was
    // established, and whether typing put it there.
    struct Caret {
        PathPoint point;
        double seen = 0;
        bool typed = false;
    };

    struct Span {
        double start = 0;
        double end = 0;
    };

    struct Inputs {
        std::vector<ZoomSegment> zooms; // recording time
        double duration = 0;            // output seconds
        std::function<double(double)> toSource; // output → recording time; identity when empty
        std::function<double(double)> toOutput; // recording → output time; identity when empty
        std::function<PathPoint(double)> cursor; // pointer at a recording time
        std::function<std::optional<Caret>(double)> caret; // caret at a recording time
        // Pointer at an output time; replaces `cursor` after `toSource` when given.
        std::function<PathPoint(double)> cursorAtOutput;
        std::vector<Span> continuousCuts; // output time spans of continuous cut transitions
        // Given a caret point and its seen time, where the typed text begins.
        std::function<PathPoint(PathPoint, double)> textStart;
        std::vector<double> clicks; // recording time
        // Given a magnification and an output time, the visible (width, height) of the screen.
        std::function<std::pair<double, double>(double, double)> viewSpan;
    };

    // The identity camera.
    Camera();
    // Built on up to 8 threads; the functions of `inputs` are called from all of them at once.
    explicit Camera(const Inputs& inputs);
    // The same on a given number of threads (1: the calling thread alone); the samples do not
    // depend on the number.
    Camera(const Inputs& inputs, unsigned threads);

    // Finite times only matter; a NaN reads as 0, times past the end read the last sample.
    State state(double t) const;

    bool isIdentity() const { return !tables_; }
    // The samples of the whole grid, the identity's values where no zoom is present: made on
    // each call, for checks.
    std::vector<double> scales() const;
    std::vector<double> cxs() const;
    std::vector<double> cys() const;
    std::vector<ZoomSegment::EdgeStyle> edgeStyles() const;
    std::vector<double> edgeTrims() const;

    // Only the stretches of the grid where some zoom may be present are stored; elsewhere the
    // camera is the identity. Their memory is reused by later cameras once every copy of this
    // one is gone.
    struct Tables;

private:
    friend class CameraBuilder;

    std::shared_ptr<const Tables> tables_; // none for the identity camera
};

} // namespace qc
