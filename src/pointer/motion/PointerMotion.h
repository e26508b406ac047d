#pragma once

#include "model/look/CursorSettings.h"
#include "model/path/CursorKeyframe.h"
#include "model/pointer/CursorTrack.h"
#include "model/timemap/TimeMap.h"
#include "model/zoom/ZoomSegment.h"
#include "motion/caret/CaretTrack.h"
#include "motion/path/CursorPath.h"
#include "pointer/cuts/CutGlides.h"
#include "pointer/motion/TrackPaths.h"
#include "pointer/parks/ParkRule.h"

#include <memory>

#include <optional>
#include <vector>

namespace qc::pointer {

// Where the pointer of an edited video is, before any zoom camera: the smoothed path over the
// recording (the recorded pointer, the straight style or the hand-edited keyframes), the text
// caret, the glides across the joints of the edit and the parks near typed text. Built once
// per renderer from the edits; afterwards read-only, so any number of threads (frame workers,
// the camera's construction) may ask at once. Every look-up is a binary search or better.
// Positions are fractions of the recorded screen, top-left origin.
class PointerMotion {
public:
    struct Inputs {
        std::shared_ptr<const CursorTrack> track; // absent: a pointer resting in the middle
        CursorSettings settings;
        const std::vector<ZoomSegment>* zooms = nullptr;      // recording seconds
        const std::optional<TimeMap>* timeMap = nullptr;      // absent: output = recording time
        const std::optional<std::vector<CursorKeyframe>>* keyframes = nullptr;
        double duration = 0;                                  // recording seconds
        // Pointer hides, merged, in output seconds: a typing park inside one arrives and leaves
        // while the pointer is hidden.
        std::vector<Window> hides;
    };

    // A pointer resting in the middle of the screen, with no caret.
    PointerMotion();
    explicit PointerMotion(const Inputs& in);

    // The smoothed pointer at a recording second, without glides or parks.
    PathPoint atSource(double source) const;
    // The pointer the video shows at an output second: glides across joints, then parks.
    PathPoint atOutput(double output) const { return at(toSource(output), output); }
    // The same for a frame whose recording and output seconds are both given.
    PathPoint at(double source, double output) const;
    // The pointer on one shot of an app switch: the path at `source` with the parks of
    // `output`, no glide.
    PathPoint spot(double source, double output) const;
    // The caret at a recording second; none before the first caret.
    std::optional<CaretTrack::State> caret(double source) const { return paths_->carets.state(source); }

    double toSource(double output) const { return timeMap_ ? timeMap_->source(output) : output; }
    double toOutput(double source) const { return timeMap_ ? timeMap_->output(source) : source; }

    const CursorPath& path() const { return paths_->path; }
    const CaretTrack& carets() const { return paths_->carets; }
    const CutGlides& cuts() const { return cuts_; }
    const ParkRule& parks() const { return parks_; }
    // Times at which the pointer sets off after resting, recording seconds, ascending.
    const std::vector<double>& setOffs() const { return paths_->setOffs; }

    // The output windows in which the pointer crosses a joint: the transition, a short window
    // around a hard joint, the quick glide around any other.
    static std::vector<Window> cutMoves(const std::vector<CutJump>& jumps);

private:
    std::shared_ptr<const TrackPaths> paths_; // never null; shared with other renderers of the same take
    std::optional<TimeMap> timeMap_;
    CutGlides cuts_;
    ParkRule parks_;
};

} // namespace qc::pointer
