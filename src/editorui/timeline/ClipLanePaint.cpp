#include "editorui/timeline/LanePaint.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/ClipMarks.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qc::editorui {

using M = TimelineMetrics;
using CM = ClipMarkMetrics;

void paintSnow(QPainter& painter, const QRectF& box)
{
    const double w = box.width();
    const double h = box.height();
    if (w <= 0 || !Icons::has(QStringLiteral("snowflake")))
        return;
    struct Flake {
        double x, y, size, opacity;
    };
    static constexpr Flake flakes[] = {{7, 0.24, 12, 1}, {21, 0.68, 10, 0.9}, {34, 0.28, 9, 0.85}, {42, 0.78, 11, 0.95}};
    static constexpr double dots[][2] = {{13, 0.45}, {27, 0.12}, {30, 0.88}, {45, 0.5}, {2, 0.85}};
    painter.save();
    for (double x0 = 0; x0 < w; x0 += 48) {
        for (const auto& f : flakes) {
            if (!(x0 + f.x < w + f.size))
                continue;
            painter.setOpacity(f.opacity);
            const QRectF square(box.left() + x0 + f.x - f.size / 2, box.top() + f.y * h - f.size / 2, f.size, f.size);
            // A faint blue edge keeps the white flakes readable on the pale fill.
            Icons::paint(painter, square.translated(0, 0.4), QStringLiteral("snowflake"), f.size, QFont::Normal,
                         withOpacity(QColor::fromRgbF(0.15, 0.3, 0.5), 0.6));
            Icons::paint(painter, square, QStringLiteral("snowflake"), f.size, QFont::Normal, Qt::white);
        }
        painter.setOpacity(1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::white, 0.95));
        for (const auto& d : dots)
            if (x0 + d[0] < w)
                painter.drawEllipse(QPointF(box.left() + x0 + d[0], box.top() + d[1] * h), 1.2, 1.2);
    }
    painter.restore();
}

void paintClipMarks(QPainter& painter, const ClipMarks& marks, double laneTop, const std::vector<LaneBlock>& segments,
                    const TimelineState::Handles& state)
{
    // Held stills and where the hold starts, inside their segment's rounded shape. A clip path
    // is costly to set: it is made only of the segments a still lies on, and only when there is
    // one.
    if (!marks.held.empty() || !marks.holdStarts.empty()) {
        painter.save();
        QPainterPath clip;
        const auto touched = [&](const LaneBlock& block) {
            for (const auto& held : marks.held)
                if (held.right >= block.left && held.left <= block.right)
                    return true;
            for (double x : marks.holdStarts)
                if (x + 2 >= block.left && x <= block.right)
                    return true;
            return false;
        };
        for (const auto& block : segments)
            if (touched(block))
                clip.addPath(Shape::rounded(10).path(QRectF(block.left, laneTop, block.width(), M::laneHeight)));
        painter.setClipPath(clip, Qt::IntersectClip);
        for (const auto& held : marks.held) {
            const QRectF box(held.left, laneTop, held.right - held.left, M::laneHeight);
            painter.fillRect(box, withOpacity(QColor::fromRgbF(0.8, 0.91, 1), 0.62));
            paintSnow(painter, box);
        }
        for (double x : marks.holdStarts)
            painter.fillRect(QRectF(x, laneTop, 2, M::laneHeight), Qt::white);
        painter.restore();
    }

    painter.save();
    painter.setPen(Qt::NoPen);
    // A split's capsule: a straight middle on the device's pixel grid, filled as a plain
    // rectangle, and a round end above and below. Blending an upright capsule whose edges fall
    // between pixels on every row is what made a long recording's splits slow to draw.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double w = CM::splitWidth;
    const double top = laneTop - CM::splitOverhang;
    const double h = M::laneHeight + 2 * CM::splitOverhang;
    for (const auto& split : marks.splits) {
        const double left = std::round((split.x - w / 2) * scale) / scale;
        const QColor colour = split.selected ? Theme::accent() : QColor(Qt::white);
        painter.fillRect(QRectF(left, top + w / 2, w, h - w), colour);
        painter.setBrush(colour);
        painter.drawChord(QRectF(left, top, w, w), 0, 180 * 16);
        painter.drawChord(QRectF(left, top + h - w, w, w), 180 * 16, 180 * 16);
    }
    const double middle = laneTop + M::laneHeight / 2;
    for (const auto& cut : marks.cuts) {
        const QRectF circle(cut.x - CM::cutCircle / 2, middle - CM::cutCircle / 2, CM::cutCircle, CM::cutCircle);
        if (cut.selected) {
            for (int ring = 3; ring >= 1; --ring) {
                painter.setBrush(withOpacity(Theme::accent(), 0.6 / (ring + 1)));
                painter.drawEllipse(circle.adjusted(-2.0 * ring, -2.0 * ring, 2.0 * ring, 2.0 * ring));
            }
            painter.setBrush(Theme::accent());
            painter.drawEllipse(circle);
        } else {
            painter.setBrush(withOpacity(Qt::black, 0.2));
            painter.drawEllipse(circle.adjusted(-1, -1, 1, 1));
            // Red, as the status line calls it when a part is cut out: "Select the red marker".
            painter.setBrush(withOpacity(Theme::danger(), 0.85));
            painter.drawEllipse(circle);
            painter.setPen(QPen(withOpacity(Qt::white, 0.35), 0.75));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(0.375, 0.375, -0.375, -0.375));
            painter.setPen(Qt::NoPen);
        }
        Icons::paint(painter, circle, QStringLiteral("scissors"), 8.5, QFont::Bold,
                     cut.selected ? Theme::onAccent() : withOpacity(Qt::white, 0.9));
    }
    for (std::size_t i = 0; i < marks.joins.size(); ++i) {
        const bool dragging = state.dragJoin == i;
        const bool hovering = state.hoverJoin == i;
        if (!dragging && !hovering)
            continue;
        QPainterPath capsule = Shape::capsule().path(QRectF(marks.joins[i].x - 1.5, laneTop + 2, 3, M::laneHeight - 4));
        painter.fillPath(capsule, withOpacity(Qt::white, dragging ? 0.95 : 0.7));
    }
    painter.restore();
}

} // namespace qc::editorui
