#include "pointer/motion/PointerMotion.h"
#include "pointer/motion/TrackPaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::pointer {
namespace {

CursorTrack wanderingTrack()
{
    CursorTrack track;
    track.screenWidth = 1280;
    track.screenHeight = 800;
    for (int i = 0; i <= 1200; ++i) {
        const double t = i / 60.0;
        track.samples.push_back({t, 0.5 + 0.3 * std::sin(t), 0.5 + 0.2 * std::cos(1.3 * t), 0});
    }
    track.clicks = {{3, 0.4, 0.5, 0}, {11, 0.6, 0.4, 0}};
    track.carets = std::vector<CaretSample>{{12, 0.3, 0.6, 0.01, 0.02}, {12.5, 0.31, 0.6, 0.01, 0.02}};
    return track;
}

// The pointer and caret that a motion built from these inputs shows, at a few instants.
std::vector<double> shown(const PointerMotion& motion)
{
    std::vector<double> values;
    for (double t = 0; t < 20; t += 0.37) {
        values.push_back(motion.atSource(t).x);
        values.push_back(motion.atSource(t).y);
        const auto caret = motion.caret(t);
        values.push_back(caret ? caret->point.x : -1);
    }
    for (double t : motion.setOffs())
        values.push_back(t);
    return values;
}

TEST(TrackPaths, AnEditThatLeavesTheRecordingAloneReusesThePathAndAnyOtherInputMakesANewOne)
{
    const CursorTrack track = wanderingTrack();
    const std::optional<std::vector<CursorKeyframe>> none;
    CutEdit cut;
    cut.start = 4;
    cut.end = 6;
    const std::optional<TimeMap> cutMap = TimeMap(20, {}, {}, std::nullopt, std::vector<CutEdit>{cut}, {});
    const std::optional<TimeMap> noMap;
    ZoomSegment zoom;
    zoom.start = 2;
    zoom.end = 9;
    const std::vector<ZoomSegment> noZooms, oneZoom{zoom};

    PointerMotion::Inputs in;
    in.track = std::make_shared<const CursorTrack>(track);
    in.settings.pathStyle = PathStyle::natural;
    in.zooms = &noZooms;
    in.timeMap = &noMap;
    in.keyframes = &none;
    in.duration = 20;
    const PointerMotion first(in);
    const std::vector<double> expected = shown(first);

    // A zoom and a cut change neither the path nor the carets: nothing is worked out again.
    const std::size_t made = TrackPaths::madeCount();
    in.zooms = &oneZoom;
    in.timeMap = &cutMap;
    const PointerMotion edited(in);
    EXPECT_EQ(TrackPaths::madeCount(), made);
    EXPECT_EQ(&edited.path(), &first.path());
    EXPECT_EQ(shown(edited), expected);
    // An equal record that is another object (read again from its file) is the same inputs.
    in.track = std::make_shared<const CursorTrack>(track);
    const PointerMotion reread(in);
    EXPECT_EQ(TrackPaths::madeCount(), made);
    EXPECT_EQ(&reread.path(), &first.path());

    // Each input of the path makes a new one, equal to what a fresh build gives.
    auto moved = std::make_shared<CursorTrack>(track);
    moved->samples[600].x += 0.1;
    auto clicked = std::make_shared<CursorTrack>(track);
    clicked->clicks.pop_back();
    const auto same = std::make_shared<const CursorTrack>(track);
    CursorKeyframe keyframe;
    keyframe.arrive = 5;
    keyframe.depart = 6;
    keyframe.x = 0.2;
    keyframe.y = 0.2;
    const std::optional<std::vector<CursorKeyframe>> keyframes = std::vector<CursorKeyframe>{keyframe};
    struct Change {
        const char* name;
        std::shared_ptr<const CursorTrack> track;
        const std::optional<std::vector<CursorKeyframe>>* keyframes;
        CursorSettings settings;
        double duration;
    };
    CursorSettings straight = in.settings, calm = in.settings;
    straight.pathStyle = PathStyle::straight;
    calm.smoothing = SmoothingPreset::off;
    const Change changes[] = {
        {"a moved sample", moved, &none, in.settings, 20},
        {"a click fewer", clicked, &none, straight, 20},
        {"keyframes", same, &keyframes, in.settings, 20},
        {"another style", same, &none, straight, 20},
        {"another smoothing", same, &none, calm, 20},
        {"another length", same, &none, in.settings, 15},
    };
    for (const Change& change : changes) {
        PointerMotion::Inputs other = in;
        other.track = change.track;
        other.keyframes = change.keyframes;
        other.settings = change.settings;
        other.duration = change.duration;
        const std::size_t before = TrackPaths::madeCount();
        const PointerMotion changed(other);
        EXPECT_EQ(TrackPaths::madeCount(), before + 1) << change.name;
        EXPECT_NE(&changed.path(), &first.path()) << change.name;
    }
    // The first inputs again, after other builds pushed them out: the same values as at first.
    const PointerMotion again(in);
    EXPECT_EQ(shown(again), expected);
}

} // namespace
} // namespace qc::pointer
