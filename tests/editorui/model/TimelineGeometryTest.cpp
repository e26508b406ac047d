#include "editorui/model/TimelineGeometry.h"

#include <gtest/gtest.h>

namespace qc::editorui {
namespace {

TEST(TimelineGeometry, LaneStackHeights)
{
    struct Case {
        const char* what;
        LaneSet set;
        double height;
    };
    LaneSet plain;
    LaneSet camera = plain;
    camera.hasCamera = true;
    LaneSet sounds = plain;
    sounds.showAudioLanes = sounds.hasRecordedSound = sounds.hasEffectSounds = true;
    LaneSet pathSounds = sounds;
    pathSounds.pathMode = true;
    pathSounds.pathDrawerHeight = 50;
    LaneSet drawer = camera;
    drawer.drawerLane = typingLane;
    drawer.drawerHeight = 100;
    const Case cases[] = {
        {"four lanes", plain, 206},
        {"with webcam", camera, 252},
        {"both waveform lanes", sounds, 274},
        {"path mode ignores waveforms", pathSounds, 166 + 50},
        {"open drawer", drawer, 252 + 106},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.set.lanesHeight(), c.height) << c.what;
}

TEST(TimelineGeometry, LaneTopsMakeRoomForWaveformsAndDrawer)
{
    LaneSet set;
    EXPECT_DOUBLE_EQ(set.laneTop(zoomLane), 74);
    // Sound effects only: the Sounds lane sits between typing and cursor, the zoom lane stays.
    set.showAudioLanes = set.hasEffectSounds = true;
    EXPECT_DOUBLE_EQ(set.laneTop(zoomLane), 74);
    EXPECT_DOUBLE_EQ(set.laneTop(cursorLane), 28 + 3 * 46 + 34);
    EXPECT_DOUBLE_EQ(*set.waveformTop(false), 28 + 3 * 46);
    EXPECT_FALSE(set.waveformTop(true));
    // A drawer under the clip lane pushes the Audio lane and everything below.
    set.hasRecordedSound = true;
    set.drawerLane = clipLane;
    set.drawerHeight = 80;
    EXPECT_DOUBLE_EQ(*set.waveformTop(true), 74 + 86);
    EXPECT_DOUBLE_EQ(set.laneTop(zoomLane), 74 + 34 + 86);
}

// A clicked lane keeps its top while its drawer opens, moves from a lane above or closes, and
// the stack does not shrink under a second click; every other lane, the waveform lanes and the
// drawer keep their order around it.
TEST(TimelineGeometry, AHeldLaneKeepsItsTopWhateverTheDrawerDoes)
{
    struct Case {
        const char* what;
        std::optional<int> drawerBefore;
        std::optional<int> drawerAfter;
        int held;
    };
    const Case cases[] = {
        {"opened under the clicked lane", std::nullopt, zoomLane, zoomLane},
        {"moved from the lane above", clipLane, zoomLane, zoomLane},
        {"moved from far above to the last lane", clipLane, webcamLane, webcamLane},
        {"closed under the clicked lane", cursorLane, std::nullopt, cursorLane},
        {"moved from below", webcamLane, typingLane, typingLane},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LaneSet set;
        set.hasCamera = true;
        set.showAudioLanes = set.hasRecordedSound = set.hasEffectSounds = true;
        set.drawerHeight = 120;
        set.drawerLane = c.drawerBefore;
        const LaneSet::Pin pin = set.pinned(c.held);
        const double heightBefore = set.lanesHeight();
        set.drawerLane = c.drawerAfter;
        set.pin = pin;
        EXPECT_DOUBLE_EQ(set.laneTop(c.held), pin.top);
        EXPECT_GE(set.lanesHeight(), heightBefore);
        for (int lane = clipLane; lane < webcamLane; ++lane)
            EXPECT_GE(set.laneTop(lane + 1), set.laneTop(lane) + TimelineMetrics::laneHeight) << lane;
        if (const auto band = set.drawerBand()) {
            EXPECT_GE(band->first, set.laneTop(*c.drawerAfter) + TimelineMetrics::laneHeight);
            if (*c.drawerAfter < webcamLane) {
                EXPECT_GE(set.laneTop(*c.drawerAfter + 1), band->second);
            }
            EXPECT_LE(band->second, set.lanesHeight());
        }
        EXPECT_GE(set.laneTop(zoomLane), *set.waveformTop(true) + TimelineMetrics::audioLaneHeight);
        EXPECT_GE(set.laneTop(cursorLane), *set.waveformTop(false) + TimelineMetrics::audioLaneHeight);
        // Without the hold the same stack is laid out as usual.
        LaneSet free = set;
        free.pin.reset();
        EXPECT_LE(free.laneTop(c.held), set.laneTop(c.held));
    }
}

TEST(TimelineGeometry, DrawerBandHasTwoPointMargins)
{
    LaneSet set;
    EXPECT_FALSE(set.drawerBand());
    EXPECT_FALSE(set.inDrawer(100));
    set.drawerLane = typingLane;
    set.drawerHeight = 140;
    const auto band = *set.drawerBand();
    EXPECT_DOUBLE_EQ(band.first, 22 + 6 + 46 * 3);
    EXPECT_DOUBLE_EQ(band.second, band.first + 140);
    EXPECT_TRUE(set.inDrawer(band.first - 1));
    EXPECT_FALSE(set.inDrawer(band.first - 3));
    EXPECT_TRUE(set.inDrawer(band.second + 2));
    set.pathMode = true;
    set.pathDrawerHeight = 60;
    EXPECT_EQ(*set.drawerBand(), std::make_pair(166.0, 226.0));
}

TEST(TimelineGeometry, ScrollAreaHeight)
{
    EXPECT_DOUBLE_EQ(scrollAreaHeight(60, 206), 114);  // never below the ruler and two lanes
    EXPECT_DOUBLE_EQ(scrollAreaHeight(60, 100), 100);  // nor taller than the lanes
    EXPECT_DOUBLE_EQ(scrollAreaHeight(150, 206), 150); // otherwise capped by the window
    EXPECT_DOUBLE_EQ(scrollAreaHeight(900, 206), 206);
}

TEST(TimelineGeometry, FrameAndCoordinates)
{
    const auto frame = LaneFrame::make(1000, 2, 5000, 10);
    EXPECT_DOUBLE_EQ(frame.width, 968);
    EXPECT_DOUBLE_EQ(frame.pps, 193.6);
    EXPECT_DOUBLE_EQ(frame.scrollX, 968); // clamped to the content
    EXPECT_DOUBLE_EQ(frame.timeAt(frame.viewX(7.25)), 7.25);
    EXPECT_DOUBLE_EQ(LaneFrame::make(20, 1, 0, 10).width, 1); // narrower than the margins
    EXPECT_DOUBLE_EQ(LaneFrame::make(1000, 1, 0, 0).pps, 0);   // still loading
    const auto fit = LaneFrame::make(1000, 1, 0, 10);
    EXPECT_FALSE(fit.onContent(15));
    EXPECT_TRUE(fit.onContent(16));
    EXPECT_TRUE(fit.onContent(984));
    EXPECT_FALSE(fit.onContent(985));
}

TEST(TimelineGeometry, NearestFrame)
{
    EXPECT_DOUBLE_EQ(nearestFrame(1.017, 30), 31.0 / 30);
    EXPECT_DOUBLE_EQ(nearestFrame(1.02, 30), 31.0 / 30);
    EXPECT_DOUBLE_EQ(nearestFrame(-3, 30), 0);
    EXPECT_DOUBLE_EQ(nearestFrame(2.4, 1), 2);  // a rate below 2 is one frame a second
    EXPECT_DOUBLE_EQ(nearestFrame(2.6, 0), 3);
}

} // namespace
} // namespace qc::editorui
