/*
 * Draws the marks that lie on top of the lane blocks: transition capsules and camera cut lines.
 * Both functions take marks already placed in view coordinates, plus the lane's top, and look in
 * the shared handle state to see which mark is hovered or dragged.
 */
#include "editorui/timeline/LanePaint.h"

#include "editorui/model/LaneHandles.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace qc::editorui {

using M = TimelineMetrics;

void paintTransitions(QPainter& painter, const std::vector<TransitionMark>& marks, double laneTop,
                      const TimelineState::Handles& handles)
{
    painter.save();
    for (const auto& mark : marks) {
        // An empty hover or drag id equals no mark, so with neither set the capsules take the
        // fainter colours.
        const bool active = handles.hoverTransition == mark.id || handles.dragTransition == mark.id;
        const QRectF box(mark.left, laneTop + TransitionMark::offset, mark.width, TransitionMark::height);
        const Shape capsule = Shape::capsule();
        painter.fillPath(capsule.path(box), withOpacity(Qt::black, 0.35));
        painter.fillPath(capsule.path(box), withOpacity(Qt::white, active ? 0.32 : 0.2));
        painter.strokePath(capsule.path(box, 0.5), QPen(withOpacity(Qt::white, active ? 0.85 : 0.5), 1));
        // Two grips, 2 wide and 6 high, each 3 in from its end: the right one starts at right - 5
        // and ends at right - 3.
        for (double x : {box.left() + 3, box.right() - 5})
            painter.fillPath(capsule.path(QRectF(x, box.center().y() - 3, 2, 6)), withOpacity(Qt::white, 0.9));
        if (!mark.label.empty()) {
            QFont font = painter.font();
            font.setPointSizeF(8.5);
            font.setWeight(QFont::DemiBold);
            font.setStyleHint(QFont::Monospace);
            painter.setFont(font);
            painter.setPen(Theme::onAccent());
            painter.drawText(box, Qt::AlignCenter, QString::fromStdString(mark.label));
        }
    }
    painter.restore();
}

void paintCameraCuts(QPainter& painter, const std::vector<CameraCutMark>& marks, double laneTop,
                     const TimelineState::Handles& handles)
{
    for (const auto& mark : marks) {
        const bool dragging = handles.dragCameraCut == mark.id;
        const double opacity = dragging ? 1 : mark.hard ? 0.95 : 0.7;
        // A hard cut is wider and runs the lane's full height: the picture jumps there.
        const double w = mark.hard ? 3 : 2;
        const double h = mark.hard ? M::laneHeight : M::laneHeight - 10;
        // Centred on the cut's x and in the lane's height: a hard cut at 100 covers 98.5 to 101.5.
        painter.fillRect(QRectF(mark.x - w / 2, laneTop + (M::laneHeight - h) / 2, w, h), withOpacity(Qt::white, opacity));
    }
}

} // namespace qc::editorui
