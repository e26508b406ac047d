#pragma once

#include "editorui/model/LaneBlocks.h"
#include "editorui/model/TimelineGeometry.h"
#include "editorui/timeline/LaneArea.h"

#include <vector>

class QPainter;

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// Draws every lane of the set: the tracks with their hints, the blocks of the visible stretch,
// the ghost zoom and the typing suggestions. `areaWidth` is the lane area's width.
void paintLanes(QPainter& painter, const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                double areaWidth, const std::vector<LaneBlock>& blocks);

// The path range's brackets and shading on the ruler (path mode).
void paintPathRange(QPainter& painter, const editor::EditorModel& editor, const LaneFrame& frame);

// What screen readers see of the lanes: one item per shown lane, then one per visible block.
std::vector<LaneArea::Item> laneItems(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                                      double areaWidth);

} // namespace qc::editorui
