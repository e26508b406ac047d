/*
 * Checks what a pointer look shows at a given moment: the shrink under a press, the fade at rest,
 * the shape with flickers removed, file drags and the blur's sub-frames. The earlier tests feed
 * short hand-written samples and compare single instants with worked values. The last one compares
 * looks built from a shared record with looks built from the same samples and clicks passed
 * separately, and reads a class-wide count to tell whether the tables were kept or made again.
 */
#include "pointer/look/PointerLook.h"

#include "motion/path/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qc::pointer {
namespace {

using Press = PointerLook::Press;
using Change = PointerLook::ShapeChange;

CursorSettings settingsWith(double pressedScale, bool hideWhenIdle)
{
    CursorSettings s;
    s.clickEffect = true;
    s.pressedScale = pressedScale;
    s.hideWhenIdle = hideWhenIdle;
    return s;
}

TEST(PointerLookTest, PressShrinksAndGrowsBack)
{
    // Half the depth is reached 0.04 s after the press and half is regained 0.075 s after the
    // release. A press of only 0.04 s at scale 0.6 therefore gets to 1 - 0.4 × 0.5 = 0.8, and the
    // way back starts from that value instead of jumping to 0.6: 0.075 s later it is 0.9.
    const struct {
        const char* name;
        double pressedScale;
        Press press;
        double t;
        double scale;
    } cases[] = {
        {"fully pressed", 0.8, {1, 2}, 1.5, 0.8},
        {"half way down", 0.8, {1, 2}, 1.04, 1 - 0.2 * 0.5},
        {"clamped to 0.3", 0.1, {1, 2}, 1.5, 0.3},
        {"above 1 does not shrink", 1.2, {1, 2}, 1.5, 1},
        {"short press: half the depth at release", 0.6, {1, 1.04}, 1.04, 0.8},
        {"short press: release starts there", 0.6, {1, 1.04}, 1.04 + 0.075, 0.8 + 0.2 * 0.5},
        {"released", 0.6, {1, 1.04}, 1.2, 1},
        {"before the press", 0.6, {1, 2}, 0.5, 1},
    };
    for (const auto& c : cases) {
        const PointerLook look(settingsWith(c.pressedScale, false), {}, {}, {c.press}, {});
        EXPECT_NEAR(look.clickScale(c.t), c.scale, 1e-9) << c.name;
    }
}

TEST(PointerLookTest, IdleFade)
{
    // The sample at 2 repeats the position of the one at 1, so the last move is at 1. The fade
    // starts 2 s after it and takes 0.3 s: half gone at 3.15, hidden at 3.3, and back at once with
    // the move at 6.
    const std::vector<CursorSample> samples{{0, 0.1, 0.1, 0}, {1, 0.2, 0.2, 0}, {2, 0.2, 0.2, 0}, {6, 0.3, 0.3, 0}};
    const PointerLook look(settingsWith(0.8, true), samples, {}, {}, {});
    const struct {
        double t;
        double alpha;
    } cases[] = {{0.5, 1}, {2.9, 1}, {3.15, 0.5}, {3.3, 0}, {5.9, 0}, {6, 1}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(look.idleAlpha(c.t), c.alpha, 1e-9) << c.t;
    const PointerLook awake(settingsWith(0.8, false), samples, {}, {}, {});
    EXPECT_EQ(awake.idleAlpha(5), 1);

    // Only steps of more than 0.0005 of the screen wake the pointer; the first sample is no move.
    const struct {
        const char* name;
        std::vector<CursorSample> samples;
        double t;
        double alpha;
    } moves[] = {
        {"resting from the first sample", {{0, 0.5, 0.5, 0}, {5, 0.5, 0.5, 0}}, 3.3, 1},
        {"jitter below the threshold", {{0, 0.5, 0.5, 0}, {1, 0.6, 0.5, 0}, {2.5, 0.6003, 0.5003, 0}}, 3.3, 0},
        {"a step just over it", {{0, 0.5, 0.5, 0}, {1, 0.6, 0.5, 0}, {2.5, 0.6004, 0.5004, 0}}, 3.3, 1},
    };
    // Both axes count together. Steps of 0.0003 on each make about 0.00042, under the limit, while
    // 0.0004 on each make about 0.00057, over it, so that pointer woke at 2.5 and is still shown
    // at 3.3.
    for (const auto& c : moves)
        EXPECT_NEAR(PointerLook(settingsWith(0.8, true), c.samples, {}, {}, {}).idleAlpha(c.t), c.alpha, 1e-9) << c.name;
}

TEST(PointerLookTest, StableShapes)
{
    // Shape 1 flickers for 0.4 s at 1.0 and again at 3.0 with a click inside.
    const std::vector<CursorSample> samples{{0, 0, 0, 0},   {1, 0, 0, 1},   {1.2, 0, 0, 1}, {1.4, 0, 0, 0},
                                            {3, 0, 0, 1},   {3.4, 0, 0, 0}, {5, 0, 0, 2},   {6, 0, 0, 2}};
    const std::vector<double> clicks{3.1};
    // The flicker at 1.0 vanishes together with the return to shape 0 at 1.4, so neither is listed
    // as a change. The equally short one at 3.0 stays because the click at 3.1 falls inside it.
    const auto changes = PointerLook::stableShapes(samples, clicks);
    EXPECT_EQ(changes, (std::vector<Change>{{0, 0}, {3, 1}, {3.4, 0}, {5, 2}}));
    EXPECT_TRUE(PointerLook::stableShapes({}, clicks).empty());

    const PointerLook look({}, samples, clicks, {}, {});
    // A time before the first sample takes the first shape and one past the last sample takes the
    // last; without samples the answer is 0.
    EXPECT_EQ(look.stableShape(-1), 0);
    EXPECT_EQ(look.stableShape(1.1), 0);
    EXPECT_EQ(look.stableShape(3), 1);
    EXPECT_EQ(look.stableShape(9), 2);
    EXPECT_EQ(PointerLook({}, {}, {}, {}, {}).stableShape(1), 0);
}

TEST(PointerLookTest, FileDrags)
{
    // Shape 7 is the desktop's drag pointer.
    const std::vector<CursorSample> samples{{0, 0, 0, 0}, {1.1, 0, 0, 7}, {2, 0, 0, 0}, {4.1, 0, 0, 7}, {6.1, 0, 0, 0}};
    // The third press begins while shape 7, taken at 4.1, is still showing until 6.1. A drag shape
    // left over from before the press does not make it a drag, so the pointer shrinks as usual at
    // 6.5.
    const std::vector<Press> presses{{1, 1.5}, {4, 4.25}, {6, 7}};
    const PointerLook look(settingsWith(0.5, false), samples, {}, presses, {7});
    EXPECT_EQ(look.drags(), (std::vector<Press>{{1, 1.5}})); // 0.25 s is not a drag; no drag shape in the third
    EXPECT_EQ(look.clickScale(1.3), 1);                       // a drag does not shrink the pointer
    EXPECT_LT(look.clickScale(6.5), 1);
    // The second argument is how long a drag lingers after its release at 1.5: with 0.25 it is
    // found until 1.75, with 1 until 2.5 inclusive. It does not reach back before the press.
    ASSERT_TRUE(look.dragAt(1.7, 0.25));
    EXPECT_FALSE(look.dragAt(1.8, 0.25));
    EXPECT_TRUE(look.dragAt(2.5, 1));
    EXPECT_FALSE(look.dragAt(2.6, 1));
    EXPECT_FALSE(look.dragAt(0.9, 1));
}

TEST(PointerLookTest, BlurSubFrames)
{
    // One sub-frame per 1.5 of travel, rounded down and held between 1 and 64: 4.4 gives 2, 4.5
    // gives 3, and 96 is where the upper limit is reached.
    const struct {
        double travel;
        int n;
    } cases[] = {{0, 1}, {2.9, 1}, {3, 2}, {4.4, 2}, {4.5, 3}, {95, 63}, {96, 64}, {200, 64}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PointerLook::subFrames(c.travel), c.n) << c.travel;

    CursorSettings s;
    s.motionBlur = true;
    s.shutterAngle = ShutterAngle::deg180;
    EXPECT_NEAR(PointerLook(s, {}, {}, {}, {}).exposure(1.0 / 60), 0.5 / 60, 1e-12);
    s.motionBlur = false;
    EXPECT_EQ(PointerLook(s, {}, {}, {}, {}).exposure(1.0 / 60), 0);
}

// A pointer that wanders with rests, changes shape (one flicker) and is pressed now and then.
CursorTrack restlessRecord()
{
    CursorTrack track;
    for (int i = 0; i <= 1200; ++i) {
        const double t = i / 60.0;
        const bool resting = std::fmod(t, 6) > 2.5; // 3.5 s rests: the idle fade shows
        const double x = resting ? 0.5 : 0.5 + 0.3 * std::sin(t);
        const std::int64_t shape = t > 8 && t < 12 ? 1 : (t > 14 && t < 14.2 ? 2 : 0);
        track.samples.push_back({t, x, 0.4, shape});
    }
    // The click at 14.1 lies inside the 0.2 s flicker to shape 2 and so keeps it visible. Dropping
    // that click later has to change the shapes shown.
    track.clicks = {{2, 0.5, 0.4, 0}, {14.1, 0.5, 0.4, 0}};
    return track;
}

// What a look shows over the record's length: shape, idle fade and press shrink.
std::vector<double> shownBy(const PointerLook& look)
{
    std::vector<double> values;
    // Starts before the first sample and runs past the last one at 20 s, so both ends are compared
    // too.
    for (double t = -0.5; t < 21; t += 0.05) {
        values.push_back(double(look.stableShape(t)));
        values.push_back(look.idleAlpha(t));
        values.push_back(look.clickScale(t));
    }
    return values;
}

TEST(PointerLookTest, ARecordsTablesAreKeptForTheNextLookAndMadeAgainWhenTheRecordChanges)
{
    const CursorSettings settings = settingsWith(0.7, true);
    const std::vector<Press> presses{{2, 2.3}, {14.1, 14.15}};
    const auto fresh = [&](const CursorTrack& track) {
        std::vector<double> clicks;
        for (const ClickEvent& click : track.clicks)
            clicks.push_back(click.t);
        return shownBy(PointerLook(settings, track.samples, clicks, presses, {}));
    };
    const auto record = std::make_shared<const CursorTrack>(restlessRecord());
    const std::size_t before = PointerLook::tablesMadeCount();
    const PointerLook first(settings, record, presses, {});
    EXPECT_EQ(PointerLook::tablesMadeCount(), before + 1);
    EXPECT_EQ(shownBy(first), fresh(*record));

    // The same record, or an equal one read again, with other presses and settings: kept.
    CursorSettings calm = settings;
    calm.hideWhenIdle = false;
    const PointerLook again(calm, record, {{5, 5.5}}, {});
    const PointerLook reread(settings, std::make_shared<const CursorTrack>(*record), presses, {});
    // The calls to fresh in between did not raise the count, so only looks built from a shared
    // record are counted here.
    EXPECT_EQ(PointerLook::tablesMadeCount(), before + 1);
    // Equal addresses show that the table itself is shared, not copied.
    EXPECT_EQ(&again.shapeChanges(), &first.shapeChanges());
    EXPECT_EQ(shownBy(reread), fresh(*record));
    EXPECT_EQ(again.idleAlpha(4.5), 1) << "its own settings, not the kept look's";

    // Whatever the tables are made of changes them: each made anew, equal to a fresh look.
    const struct {
        const char* name;
        void (*change)(CursorTrack&);
    } changes[] = {
        {"a sample in a rest moved", [](CursorTrack& t) { t.samples[240].x += 0.2; }},
        {"another shape for a second", [](CursorTrack& t) {
             for (std::size_t i = 900; i < 960; ++i)
                 t.samples[i].cursor = 3;
         }},
        {"a click fewer", [](CursorTrack& t) { t.clicks.pop_back(); }},
    };
    // Sample 240 lies at 4 s, inside the rest from 2.5 to 6, so moving it wakes the pointer and
    // puts off the fade. Samples 900 to 959 are the second from 15 to 16, long enough not to be
    // dropped as a flicker.
    for (const auto& c : changes) {
        CursorTrack changed = *record;
        c.change(changed);
        const std::size_t made = PointerLook::tablesMadeCount();
        const PointerLook look(settings, std::make_shared<const CursorTrack>(changed), presses, {});
        EXPECT_EQ(PointerLook::tablesMadeCount(), made + 1) << c.name;
        EXPECT_EQ(shownBy(look), fresh(changed)) << c.name;
        // Without a visible difference from the first look, the comparison with a fresh one could
        // pass on stale tables.
        EXPECT_NE(shownBy(look), shownBy(first)) << c.name << " changed nothing";
    }
}

} // namespace
} // namespace qc::pointer
