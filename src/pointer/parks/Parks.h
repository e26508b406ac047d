#pragma once

#include "model/zoom/ZoomSegment.h"
#include "motion/caret/CaretTrack.h"
#include "motion/path/CursorPath.h"
#include "pointer/parks/PointerPark.h"

#include <functional>
#include <vector>

namespace qc::pointer {

// What the parks are made from. Key, click and set-off times and the zoom blocks are recording
// seconds; hides and cut moves are output seconds.
struct ParkInputs {
    const std::vector<ZoomSegment>* zooms = nullptr;
    const CaretTrack* carets = nullptr;
    const CursorPath* path = nullptr;
    std::vector<double> keys;    // key presses, any order
    std::vector<double> clicks;  // clicks, in recorded order
    std::vector<double> setOffs; // the pointer sets off after resting; ascending
    std::function<double(double)> toOutput; // empty: identity
    std::function<double(double)> toSource; // empty: identity
    std::vector<Window> hides;    // pointer hides
    std::vector<Window> cutMoves; // windows in which a cut moves the pointer
    bool clickToText = false;     // park the pointer where typed text starts after a click
};

// Every park of an edited recording: the start parks of zoom blocks that park at their start,
// click-to-text parks, and typing parks of zoom blocks that park while typing; sorted by arrival,
// each leaving no later than the next arrives.
std::vector<PointerPark> makeParks(const ParkInputs& in);

} // namespace qc::pointer
