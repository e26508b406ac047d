/*
 * Answers where the pointer is by chaining the smoothed path, the glides across joints and the
 * parks. The constructor builds these in that order, because the joints are prepared from the path
 * and the parks need both the path and the finished joints. Afterwards the position methods only
 * read them, each applying a different part of the chain.
 */
#include "pointer/motion/PointerMotion.h"

#include "pointer/parks/Parks.h"

#include <algorithm>
#include <cmath>

namespace qc::pointer {

namespace {

// A pointer resting in the middle of the screen, with no caret.
std::shared_ptr<const TrackPaths> resting()
{
    // One shared path of zero duration, so default objects and those built without a track have a
    // valid paths_ to read.
    static const auto paths = std::make_shared<const TrackPaths>(
        TrackPaths{CursorPath(0.0, SmoothingPreset::off, [](double) { return PathPoint{0.5, 0.5}; }), {}, {}});
    return paths;
}

} // namespace

PointerMotion::PointerMotion()
    : paths_(resting())
{
}

PointerMotion::PointerMotion(const Inputs& in)
    : paths_(resting())
{
    // Copied ahead of the early return, so the map is held even when there is no track and the
    // pointer stays at mid-screen.
    if (in.timeMap && *in.timeMap)
        timeMap_ = **in.timeMap;
    static const std::vector<ZoomSegment> noZooms;
    const std::vector<ZoomSegment>& zooms = in.zooms ? *in.zooms : noZooms;
    if (!in.track)
        return;
    const CursorTrack& track = *in.track;

    // The path, its set-offs and the carets: from the recording and the look alone.
    static const std::optional<std::vector<CursorKeyframe>> noKeyframes;
    paths_ = TrackPaths::of(in.track, in.keyframes ? *in.keyframes : noKeyframes, in.settings, in.duration);
    const CursorPath& path = paths_->path;
    const CaretTrack& carets = paths_->carets;
    const std::vector<double>& setOffs = paths_->setOffs;

    // The joints of the edit.
    if (timeMap_) {
        // A recorded width of 0 is raised to 1 to avoid dividing by zero.
        const double heightRatio = track.screenHeight / std::max(track.screenWidth, 1.0);
        cuts_ = CutGlides(CutGlides::prepared(timeMap_->cutJumps(), zooms, path, heightRatio, timeMap_->slideJumps(),
                                              timeMap_->appSwitchJumps(), timeMap_->hardJumps()));
    }

    // The parks.
    ParkInputs parks;
    parks.zooms = &zooms;
    parks.carets = &carets;
    parks.path = &path;
    parks.keys = track.keys.value_or(std::vector<double>{});
    for (const ClickEvent& click : track.clicks)
        parks.clicks.push_back(click.t);
    parks.setOffs = setOffs;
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
        // For a joint at output second 10, a transition with half 0.4 gives 9.6 to 10.4, a hard
        // joint 9.99 to 10.01 and a plain one 9.825 to 10.175.
        const double r = jump.half > 0 ? jump.half : jump.hard ? 0.01 : CutGlides::plainGlide / 2;
        moves.push_back({jump.out - r, jump.out + r});
    }
    return moves;
}

PathPoint PointerMotion::atSource(double source) const
{
    return paths_->path.position(source);
}

PathPoint PointerMotion::at(double source, double output) const
{
    return cursorOnRecording(paths_->path, cuts_, parks_, source, output);
}

PathPoint PointerMotion::spot(double source, double output) const
{
    // Parks apply here but glides do not, so near a joint this can differ from at().
    return parks_.apply(paths_->path.position(source), output);
}

} // namespace qc::pointer
