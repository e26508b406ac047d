#pragma once

#include "model/look/CursorSettings.h"
#include "model/path/CursorKeyframe.h"
#include "model/pointer/CursorTrack.h"
#include "model/timemap/TimeMap.h"
#include "model/zoom/ZoomSegment.h"
#include "motion/caret/CaretTrack.h"
#include "motion/path/CursorPath.h"

#include <optional>
#include <vector>

namespace qc::pointer {

// Where the pointer of an edited video is, before any zoom camera: the smoothed path over the
// recording, the text caret, and the position the video shows at an output time. Built once per
// renderer from the edits; afterwards read-only, so any number of threads (frame workers, the
// camera's construction) may ask at once. Positions are fractions of the recorded screen,
// top-left origin.
class PointerMotion {
public:
    struct Inputs {
        const CursorTrack* track = nullptr;
        CursorSettings settings;
        const std::vector<ZoomSegment>* zooms = nullptr;      // recording seconds
        const std::optional<TimeMap>* timeMap = nullptr;      // absent: output = recording time
        const std::optional<std::vector<CursorKeyframe>>* keyframes = nullptr;
        double duration = 0;                                  // recording seconds
    };

    // A pointer resting in the middle of the screen, with no caret.
    PointerMotion();
    explicit PointerMotion(const Inputs& in);

    // The smoothed pointer at a recording second.
    PathPoint atSource(double source) const;
    // The pointer the video shows at an output second.
    PathPoint atOutput(double output) const;
    // The caret at a recording second; none before the first caret.
    std::optional<CaretTrack::State> caret(double source) const { return carets_.state(source); }

    double toSource(double output) const { return timeMap_ ? timeMap_->source(output) : output; }
    double toOutput(double source) const { return timeMap_ ? timeMap_->output(source) : source; }

    const CursorPath& path() const { return path_; }
    const CaretTrack& carets() const { return carets_; }

private:
    CursorPath path_;
    CaretTrack carets_;
    std::optional<TimeMap> timeMap_;
};

} // namespace qc::pointer
