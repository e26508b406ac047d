#pragma once

#include "editorui/model/LaneBlocks.h"
#include "editorui/model/TimelineGeometry.h"
#include "editor/preview/Waveforms.h"
#include "editorui/timeline/LaneArea.h"

#include <QColor>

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

// One waveform lane: mirrored bars of each layer's peaks over the visible stretch, back to
// front. `lane` is the lane's rectangle in the lane area.
struct WaveLayer {
    std::string role;
    QColor colour;
};
void paintWaveform(QPainter& painter, const editor::Waveforms& peaks, const std::vector<WaveLayer>& layers,
                   const LaneFrame& frame, double areaWidth, double top, double height);

// The path range's brackets and shading on the ruler (path mode).
void paintPathRange(QPainter& painter, const editor::EditorModel& editor, const LaneFrame& frame);

// What screen readers see of the lanes: one item per shown lane, then one per visible block.
std::vector<LaneArea::Item> laneItems(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                                      double areaWidth);

} // namespace qc::editorui
