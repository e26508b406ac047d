#pragma once

#include "model/timemap/TimeMap.h"
#include "model/zoom/ZoomSegment.h"
#include "motion/path/CursorPath.h"
#include "pointer/cuts/CutJump.h"
#include "pointer/parks/ParkRule.h"

#include <span>
#include <vector>

namespace qc::pointer {

// The joints of an edited video, prepared so that the drawn pointer glides across them instead
// of jumping: in a bow across a transition with a length, quickly across a plain joint that is not
// hard. Built once; every look-up is a binary search over the joints, so any number of threads
// may ask at once.
class CutGlides {
public:
    // The quick glide across a plain joint: this long, centred on the joint.
    static constexpr double plainGlide = 0.35;

    CutGlides() = default;
    explicit CutGlides(std::vector<CutJump> jumps);

    // One jump per joint of the time map, in the same order. `zooms` are in recording seconds.
    static std::vector<CutJump> prepared(std::span<const TimeMap::CutJump> joints, std::span<const ZoomSegment> zooms,
                                         const CursorPath& path, double heightRatio,
                                         std::span<const double> slides,
                                         std::span<const TimeMap::AppSwitchJump> appSwitches,
                                         std::span<const double> hard);

    // Where the pointer is on the recording (screen fractions) at recording second `source`,
    // output second `output`; `glides` turns on the quick glides across plain joints.
    PathPoint pathPosition(const CursorPath& path, double source, double output, bool glides) const;

    // The transition joint whose window holds `output`, the first in order; null when none.
    const CutJump* transitionAt(double output) const;

    // Slide progress 0...1 in; the pointer's and the views' eased progress out. The pointer starts
    // at once and arrives at 80 %, the views start at 12 % and arrive at the end.
    struct SlideEases {
        double cursor = 0;
        double view = 0;
    };
    static SlideEases slideEases(double progress);

    // An app switch's progress 0...1 in; how far the shots have shrunk (`out`: up to 1 from 32 %
    // to 68 %), how far the views have travelled and how far the pointer has.
    struct AppSwitchEases {
        double out = 0;
        double view = 0;
        double cursor = 0;
    };
    static AppSwitchEases appSwitchEases(double progress, bool cursorLeads);
    // The pointer's point on a canvas of `canvas` pixels (top-left origin, y down) during the
    // app switch `jump` at `progress`: it rides from `from` (its point on the old shot at the
    // start of the transition) to `to` (on the new shot at its end) with the two shrinking shots.
    static PathPoint appSwitchPoint(const CutJump& jump, double progress, PathPoint from, PathPoint to,
                                    PathPoint canvas);
    // The progress 0...1 of the transition `jump` at output second `output`.
    static double progress(const CutJump& jump, double output);

    // The direction a new shot comes from for an app switch; `automatic` follows the slide sign.
    static PathPoint switchDirection(CutEdit::Direction direction, double slide);

    const std::vector<CutJump>& jumps() const { return jumps_; }

private:
    const CutJump* firstWithin(double output, double reach, bool transition) const;

    std::vector<CutJump> jumps_;
    std::vector<double> outs_; // jump times, ascending
    double widestHalf_ = 0;
};

// The pointer's position on the recording for the editor's motion samples: the cut glides, then
// the parks, without any camera.
PathPoint cursorOnRecording(const CursorPath& path, const CutGlides& cuts, const ParkRule& parks, double source,
                            double output);

} // namespace qc::pointer
