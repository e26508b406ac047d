/*
 * Adds up the fixed row measures into the tops and heights of lanes, waveform rows and drawers,
 * and maps output time to horizontal positions. unpinnedTop gives the plain stack, pinShift the
 * extra band a pin inserts, and laneTop their sum, which waveformTop builds on. drawerBand and
 * lanesHeight repeat the same sums in their own form, so a change to the row order has to reach
 * all of them.
 */
#include "editorui/model/TimelineGeometry.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

using M = TimelineMetrics;

double LaneSet::audioExtra(int index) const
{
    double extra = 0;
    if (showsAudioLane() && index >= 1)
        extra += M::audioLaneHeight + M::gap;
    if (showsSoundsLane() && index > 2)
        extra += M::audioLaneHeight + M::gap;
    return extra;
}

double LaneSet::lanesHeight() const
{
    if (pathMode)
        return M::rulerHeight + 3 * M::laneHeight + 4 * M::gap + pathDrawerHeight;
    const int lanes = hasCamera ? 5 : 4;
    // Index 5 lies past the last lane, so both waveform rows count when shown. Four lanes without
    // extras give 22 + 160 + 24 = 206.
    double height = audioExtra(5) + M::rulerHeight + lanes * M::laneHeight + lanes * M::gap;
    if (drawerLane)
        height += drawerHeight + M::gap;
    if (pin)
        height = std::max(height + pinShift(pin->lane), pin->lanesHeight);
    return height;
}

double LaneSet::unpinnedTop(int index) const
{
    // A drawer opens under its own lane, so just later lanes move: a 100 pt drawer under lane 0
    // takes lane 1 from 74 to 180.
    double top = M::rulerHeight + M::gap + index * (M::laneHeight + M::gap) + audioExtra(index);
    if (drawerLane && *drawerLane < index && !pathMode)
        top += drawerHeight + M::gap;
    return top;
}

double LaneSet::pinShift(int index) const
{
    // Measured from the pinned lane, not from index, so it and the lanes below move by one amount.
    if (!pin || pathMode || index < pin->lane)
        return 0;
    // A drawer never opens above the clicked lane, so the band only ever pushes down.
    return std::max(pin->top - unpinnedTop(pin->lane), 0.0);
}

double LaneSet::laneTop(int index) const
{
    return unpinnedTop(index) + pinShift(index);
}

std::optional<double> LaneSet::waveformTop(bool audio) const
{
    if (audio ? !showsAudioLane() : !showsSoundsLane())
        return std::nullopt;
    // A waveform lane sits right under the lane (and its drawer) before it.
    const int before = audio ? clipLane : typingLane;
    double top = laneTop(before) + M::laneHeight + M::gap;
    if (drawerLane && *drawerLane == before)
        top += drawerHeight + M::gap;
    return top;
}

std::optional<std::pair<double, double>> LaneSet::drawerBand() const
{
    if (pathMode) {
        const double top = M::rulerHeight + 3 * M::laneHeight + 4 * M::gap;
        return std::pair{top, top + pathDrawerHeight};
    }
    if (!drawerLane)
        return std::nullopt;
    const int i = *drawerLane;
    const double top = audioExtra(i) + M::rulerHeight + M::gap + (M::laneHeight + M::gap) * (i + 1) + pinShift(i);
    return std::pair{top, top + drawerHeight};
}

bool LaneSet::inDrawer(double y) const
{
    const auto band = drawerBand();
    return band && y >= band->first - 2 && y <= band->second + 2;
}

double scrollAreaHeight(double maxLanesHeight, double lanesHeight)
{
    // The floor is 22 + 80 + 12 = 114, but a shorter stack still wins.
    const double least = M::rulerHeight + 2 * M::laneHeight + 12;
    return std::min(std::max(maxLanesHeight, least), lanesHeight);
}

double maxScroll(double width, double zoom)
{
    return std::max(width * zoom - width, 0.0);
}

LaneFrame LaneFrame::make(double areaWidth, double zoom, double scroll, double duration)
{
    LaneFrame frame;
    frame.width = std::max(areaWidth - 2 * M::inset, 1.0);
    frame.contentWidth = frame.width * zoom;
    frame.pps = duration > 0 ? frame.contentWidth / duration : 0;
    frame.scrollX = std::min(std::max(scroll, 0.0), maxScroll(frame.width, zoom));
    return frame;
}

bool LaneFrame::onContent(double viewX) const
{
    const double c = scrollX + viewX;
    return c >= M::inset && c <= M::inset + contentWidth;
}

double nearestFrame(double t, int frameRate)
{
    // At 30 frames a second, 0.04 becomes 1.2 frames, rounds to 1 and returns 0.0333.
    const double f = frameRate < 2 ? 1.0 : double(frameRate);
    return std::round(std::max(t, 0.0) * f) / f;
}

} // namespace qc::editorui
