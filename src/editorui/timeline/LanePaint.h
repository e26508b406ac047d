#pragma once

#include "editorui/model/LaneBlocks.h"
#include "editorui/model/TimelineGeometry.h"
#include "editor/preview/Waveforms.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/TimelineState.h"

#include <QColor>

#include <vector>

class QPainter;

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

struct ClipMarks;
struct TransitionMark;
struct CameraCutMark;
struct PathLaneView;

// Draws every lane of the set: the tracks with their hints, the blocks of the visible stretch,
// the ghost zoom and the typing suggestions. `areaWidth` is the lane area's width.
void paintLanes(QPainter& painter, const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                double areaWidth, const std::vector<LaneBlock>& blocks, const TimelineState::Handles& handles = {});

// The clip lane's held stills, split and cut markers and the join handle under the pointer or
// being dragged, over the segment blocks (`segments`) already drawn.
void paintClipMarks(QPainter& painter, const ClipMarks& marks, double laneTop, const std::vector<LaneBlock>& segments,
                    const TimelineState::Handles& handles);
// The zoom lane's transition handles, over the blocks.
void paintTransitions(QPainter& painter, const std::vector<TransitionMark>& marks, double laneTop,
                      const TimelineState::Handles& handles);
// The webcam lane's boundary handles, over the sections.
void paintCameraCuts(QPainter& painter, const std::vector<CameraCutMark>& marks, double laneTop,
                     const TimelineState::Handles& handles);
// The pointer-path lane's contents (path mode): the click line and marks, the dashed moves, the
// rests with their numbers, pins and end handles, the shades outside the shown range and the
// hint. `top` and `height` are the lane's.
void paintPathLane(QPainter& painter, const editor::EditorModel& editor, const LaneFrame& frame,
                   const PathLaneView& view, double top, double height);
// Flakes and dots over a held still, tiled every 48 pt.
void paintSnow(QPainter& painter, const QRectF& box);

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

// What screen readers see of the lanes: one item per shown lane, the markers and handles, then
// one per visible block. A handle is selected while the keys move it (its item's selection);
// a rest being retimed shows where it is going.
std::vector<LaneArea::Item> laneItems(const editor::EditorModel& editor, const LaneSet& set, const LaneFrame& frame,
                                      double areaWidth, const std::optional<RestDrag>& restDrag = std::nullopt);

} // namespace qc::editorui
