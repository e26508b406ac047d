#include "pointer/motion/PointerMotion.h"

#include "motion/path/KeyframePath.h"
#include "motion/path/StraightPath.h"
#include "motion/polish/Detectors.h"
#include "pointer/parks/Parks.h"

#include <algorithm>
#include <cmath>

namespace qc::pointer {

namespace {

CursorPath restingPath()
{
    return CursorPath(0.0, SmoothingPreset::off, [](double) { return PathPoint{0.5, 0.5}; });
}

} // namespace

PointerMotion::PointerMotion()
    : path_(restingPath())
{
}

PointerMotion::PointerMotion(const Inputs& in)
    : path_(restingPath())
{
    if (in.timeMap && *in.timeMap)
        timeMap_ = **in.timeMap;
    static const std::vector<ZoomSegment> noZooms;
    const std::vector<ZoomSegment>& zooms = in.zooms ? *in.zooms : noZooms;
    if (!in.track)
        return;
    const CursorTrack& track = *in.track;

    // The path: what it follows, smoothed by the preset.
    const std::vector<CursorSample> cleaned = CursorPath::cleaned(track.samples, 0.05);
    setOffs_ = KeyframePath::findSetOffs(cleaned, 0.3, 0.04);
    const bool hasKeyframes = in.keyframes && *in.keyframes && !(*in.keyframes)->empty();
    if (!cleaned.empty()) {
        if (hasKeyframes) {
            const double aspect = track.screenWidth / std::max(track.screenHeight, 1.0);
            const KeyframePath keyframes(**in.keyframes, aspect, cleaned);
            setOffs_ = keyframes.departures();
            path_ = CursorPath(in.duration, in.settings.smoothing, keyframes.target());
        } else if (in.settings.pathStyle == PathStyle::straight) {
            const StraightPath straight(cleaned, track.clicks, {track.screenWidth, track.screenHeight},
                                        in.settings.ignoreUnder, 0.08);
            path_ = CursorPath(in.duration, in.settings.smoothing, straight.target());
        } else {
            path_ = CursorPath(cleaned, in.duration, in.settings.smoothing);
        }
    }

    const std::vector<CaretSample> carets = track.carets.value_or(std::vector<CaretSample>{});
    carets_ = CursorPolish::caretTrack(track, carets);

    // The joints of the edit.
    if (timeMap_) {
        const double heightRatio = track.screenHeight / std::max(track.screenWidth, 1.0);
        cuts_ = CutGlides(CutGlides::prepared(timeMap_->cutJumps(), zooms, path_, heightRatio, timeMap_->slideJumps(),
                                              timeMap_->appSwitchJumps(), timeMap_->hardJumps()));
    }

    // The parks.
    ParkInputs parks;
    parks.zooms = &zooms;
    parks.carets = &carets_;
    parks.path = &path_;
    parks.keys = track.keys.value_or(std::vector<double>{});
    for (const ClickEvent& click : track.clicks)
        parks.clicks.push_back(click.t);
    parks.setOffs = setOffs_;
    if (timeMap_) {
        const TimeMap* map = &*timeMap_;
        parks.toOutput = [map](double t) { return map->output(t); };
        parks.toSource = [map](double t) { return map->source(t); };
        parks.cutMoves = cutMoves(cuts_.jumps());
    }
    parks.hides = in.hides;
    parks.clickToText = in.settings.clickWhereTextStarts;
    parks_ = ParkRule(makeParks(parks));
}

std::vector<Window> PointerMotion::cutMoves(const std::vector<CutJump>& jumps)
{
    std::vector<Window> moves;
    for (const CutJump& jump : jumps) {
        const double r = jump.half > 0 ? jump.half : jump.hard ? 0.01 : CutGlides::plainGlide / 2;
        moves.push_back({jump.out - r, jump.out + r});
    }
    return moves;
}

PathPoint PointerMotion::atSource(double source) const
{
    return path_.position(source);
}

PathPoint PointerMotion::at(double source, double output) const
{
    return cursorOnRecording(path_, cuts_, parks_, source, output);
}

PathPoint PointerMotion::spot(double source, double output) const
{
    return parks_.apply(path_.position(source), output);
}

} // namespace qc::pointer
