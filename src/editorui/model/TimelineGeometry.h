#pragma once

#include <optional>
#include <utility>

namespace qc::editorui {

// The timeline's fixed measures, in points. Every lane, the ruler, the header column and the
// drawer placement share them, so they live in one place.
struct TimelineMetrics {
    static constexpr double rulerHeight = 22;
    static constexpr double laneHeight = 40;
    static constexpr double audioLaneHeight = 28;
    // Empty margin left and right of the lanes' content.
    static constexpr double inset = 16;
    static constexpr double headerWidth = 168;
    // The largest horizontal scale zooming may reach.
    static constexpr double maxPointsPerSecond = 400;
    // Vertical gap between rows of the lane stack.
    static constexpr double gap = 6;
};

// Lane indices, which are also the positions a drawer can open under. The two waveform lanes
// have none: Audio sits between clip and zoom, Sounds between typing and cursor.
enum LaneIndex { clipLane = 0, zoomLane = 1, typingLane = 2, cursorLane = 3, webcamLane = 4 };

// What decides the vertical arrangement of the lane stack.
struct LaneSet {
    bool pathMode = false;
    bool showAudioLanes = false;
    bool hasRecordedSound = false;
    bool hasEffectSounds = false;
    bool hasCamera = false;
    std::optional<int> drawerLane;
    double drawerHeight = 0;
    double pathDrawerHeight = 0;
    // A lane held where it was when it was clicked, so that a second click of a double-click
    // lands on it though the first opened, moved or closed a drawer: an empty band above it
    // keeps its top, and the stack keeps at least its height then.
    struct Pin {
        int lane = clipLane;
        double top = 0;
        double lanesHeight = 0;
        bool operator==(const Pin&) const = default;
    };
    std::optional<Pin> pin;

    bool showsAudioLane() const { return showAudioLanes && !pathMode && hasRecordedSound; }
    bool showsSoundsLane() const { return showAudioLanes && !pathMode && hasEffectSounds; }
    bool showsWebcamLane() const { return hasCamera && !pathMode; }

    // Height the waveform lanes add above lane `index`.
    double audioExtra(int index) const;
    // Total height of the lane stack.
    double lanesHeight() const;
    // Top of lane `index` in the lane area, the open drawer above it included.
    double laneTop(int index) const;
    // Top of the Audio (true) or Sounds (false) waveform lane; none when it is not shown.
    std::optional<double> waveformTop(bool audio) const;
    // Top of the path lane and its height (path mode).
    double pathLaneTop() const { return TimelineMetrics::rulerHeight + TimelineMetrics::laneHeight + 2 * TimelineMetrics::gap; }
    static double pathLaneHeight() { return 2 * TimelineMetrics::laneHeight + TimelineMetrics::gap; }
    // The band the open drawer (or the path drawer in path mode) covers, top and bottom; none
    // without an open drawer.
    std::optional<std::pair<double, double>> drawerBand() const;
    // Whether y lies on the open drawer, with a 2 pt margin either side.
    bool inDrawer(double y) const;
    // The pin for lane `index` as the stack is now.
    Pin pinned(int index) const { return Pin{index, laneTop(index), lanesHeight()}; }

private:
    double unpinnedTop(int index) const;
    // How far the pin's band pushes lane `index` down.
    double pinShift(int index) const;
};

// Height of the vertical scroll area: at least the ruler and two lanes, at most the cap, and
// never taller than the lanes.
double scrollAreaHeight(double maxLanesHeight, double lanesHeight);

// Horizontal measures of one layout pass of the lane area.
struct LaneFrame {
    // Visible lane width, never below 1.
    double width = 1;
    double contentWidth = 1;
    // Points per output second; 0 while the timeline has no length.
    double pps = 0;
    // Scroll offset clamped to the content.
    double scrollX = 0;

    // `areaWidth` is the lane area's measured width.
    static LaneFrame make(double areaWidth, double zoom, double scroll, double duration);

    // Lane-area x of an output time, and back.
    double viewX(double t) const { return TimelineMetrics::inset + t * pps - scrollX; }
    double timeAt(double viewX) const { return pps > 0 ? (viewX + scrollX - TimelineMetrics::inset) / pps : 0; }
    // Whether a lane-area x falls on the content (its margins excluded).
    bool onContent(double viewX) const;
};

// The largest scroll for a lane width and magnification.
double maxScroll(double width, double zoom);

// The output time on the frame grid nearest `t` (negative times go to 0); rates below 2 count
// as 1 frame a second.
double nearestFrame(double t, int frameRate);

} // namespace qc::editorui
