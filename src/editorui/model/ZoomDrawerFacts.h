#pragma once

#include "editorui/model/DrawerChoice.h"
#include "model/zoom/ZoomSegment.h"

#include <QString>

#include <vector>

namespace qc::editorui {

// The framing modes of a zoom block in the order the picker shows them.
std::vector<DrawerChoice<ZoomSegment::Mode>> zoomModeChoices();
// What the camera does at the recording's edge, in picker order.
std::vector<DrawerChoice<ZoomSegment::EdgeStyle>> zoomEdgeChoices();

// Rewrites the three follow flags so that the block reads as `mode`.
void setZoomMode(ZoomSegment& block, ZoomSegment::Mode mode);

// Whether another block ends within 0.01 s of this block's start, so that the camera moves
// straight from that block into this one.
bool continuesBlockBefore(const std::vector<ZoomSegment>& zooms, const ZoomSegment& block);
// The block follows typing: it gets the caret placement and pointer options.
bool showsTypingOptions(const ZoomSegment& block);

// The ease slider of a block: a block that continues another one has a transition that may be a
// plain cut; any other block eases in and out over at least 0.2 s.
struct ZoomEaseSlider {
    QString title;
    double lower = 0;
    double upper = 2;
    QString help;
};
ZoomEaseSlider zoomEaseSlider(bool continuesBefore);

// The values of a new block, which a click on a slider's readout puts back.
inline constexpr double kZoomDefaultScale = 2;
inline constexpr double kZoomDefaultEase = 0.5;

QString zoomAmountText(double scale);
QString zoomEaseText(double ease);
QString zoomTrimText(double points);

}  // namespace qc::editorui
