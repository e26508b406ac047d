#pragma once

#include "editorui/model/DrawerChoice.h"
#include "model/path/CursorKeyframe.h"
#include "model/pointer/ClickEvent.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qc::editorui {

// "12 points" (and "1 point").
QString pointCountText(std::int64_t count);

// The click a resting point makes: the first of the shown clicks (in time order) within the
// point's rest, widened by 0.05 s on each side.
std::optional<ClickEvent> clickOfPoint(const std::vector<ClickEvent>& shownClicks, const CursorKeyframe& point);

// How far the one-frame buttons move a point's times: one frame of the output video.
double oneFrame(int frameRate);

// The moves between points, in picker order.
std::vector<DrawerChoice<KeyframeMotion>> moveChoices();

QString pointTimeText(double output);
QString clickButtonText(double output);
QString curveText(double bend);

}  // namespace qc::editorui
