/*
 * Paints the contents of the pointer-path lane from a ready PathLaneView, whose x positions are
 * used as they are, while the range and base lines are placed from the scroll offset. The drawing
 * order matters: clicks and moves lie under the rests, the shades outside the range dim all of
 * these, and the hint comes last so that it stays readable. The painter's state is saved at the
 * start and restored at the end.
 */
#include "editorui/timeline/LanePaint.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/PathLaneView.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace qc::editorui {

using M = TimelineMetrics;
using PM = PathLaneMetrics;

void paintPathLane(QPainter& painter, const editor::EditorModel& editor, const LaneFrame& frame,
                   const PathLaneView& view, double top, double height)
{
    const double left = M::inset - frame.scrollX;
    const double width = frame.contentWidth;
    const double restY = top + PM::restY;
    const double clickY = top + PM::clickY;
    painter.save();
    painter.fillRect(QRectF(left, clickY, width, 1), withOpacity(Qt::white, 0.06));

    for (const auto& click : view.clicks) {
        // The stem runs up from the click line and stops 6 pt below the rest line. With restY 20
        // and clickY 50 it is 24 pt long, from 26 to 50.
        const double stem = PM::clickY - PM::restY - 6;
        painter.fillRect(QRectF(click.x - 0.5, clickY - stem, 1, stem), withOpacity(Theme::accent(), 0.35));
        Icons::paint(painter, QRectF(click.x - 8, clickY - 8, 16, 16), QStringLiteral("cursorarrow.click"), 11,
                     QFont::DemiBold, Theme::accent());
    }

    QPen dashed(withOpacity(Theme::path(), 0.55), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are in pen widths: 3 / 1.5 is 2 widths, which makes 3 pt dashes and 3 pt gaps.
    dashed.setDashPattern({3 / 1.5, 3 / 1.5});
    painter.setPen(dashed);
    for (const auto& move : view.moves)
        painter.drawLine(QPointF(move.x0, restY), QPointF(move.x1, restY));
    painter.setPen(Qt::NoPen);

    QFont number = painter.font();
    number.setPointSizeF(9);
    number.setBold(true);
    number.setStyleHint(QFont::Monospace);
    for (const auto& rest : view.rests) {
        const double w = rest.x1 - rest.x0;
        painter.fillPath(Shape::capsule().path(QRectF(rest.x0, restY - 4, w, 8)),
                         withOpacity(Theme::path(), rest.selected ? 0.9 : 0.5));
        const double size = rest.selected ? 15 : 12;
        // The diamond is centred on the rest's start, not its middle, so it marks when the pointer
        // arrives.
        Icons::paint(painter, QRectF(rest.x0 - size / 2, restY - size / 2, size, size),
                     rest.hasClick ? QStringLiteral("diamond.inset.filled") : QStringLiteral("diamond.fill"), size,
                     QFont::Normal, rest.selected ? Theme::accent() : Theme::path());
        painter.setFont(number);
        painter.setPen(rest.selected ? Theme::accent() : Theme::text2());
        // Centres the number 3 pt left of the rest's start and 15 pt above the line; the 24 pt box
        // only serves the centring.
        painter.drawText(QRectF(rest.x0 - 3 - 12, restY - 12 - 15, 24, 24), Qt::AlignCenter, QString::number(rest.number));
        painter.setPen(Qt::NoPen);
        if (rest.pinned)
            Icons::paint(painter, QRectF(rest.x0 + w + 3 - 4, restY - 9 - 4, 8, 8), QStringLiteral("pin.fill"), 8,
                         QFont::Normal, Theme::text2());
        // The end handles go on after the capsule and diamond, so they stay visible on top. For a
        // rest of no length, both fall on the same spot.
        for (double x : {rest.x0, rest.x1})
            painter.fillPath(Shape::rounded(2).path(QRectF(x - 2, restY - 8, 4, 16)),
                             withOpacity(Qt::white, rest.selected ? 0.9 : 0.35));
    }

    // Without a set range nothing is shaded. The range is in seconds, so pps turns it into
    // distances from the content's start.
    if (const auto& range = editor.pathRange()) {
        const double lower = range->lower * frame.pps;
        const double upper = range->upper * frame.pps;
        painter.fillRect(QRectF(left, top, std::max(lower, 0.0), height), withOpacity(Qt::black, 0.35));
        painter.fillRect(QRectF(left + upper, top, std::max(width - upper, 0.0), height), withOpacity(Qt::black, 0.35));
    }

    QFont hint = painter.font();
    hint.setPointSizeF(10);
    // The painter still has the bold number font if any rest was drawn, so bold is switched off
    // here.
    hint.setBold(false);
    painter.setFont(hint);
    painter.setPen(Theme::text3());
    // drawText with a point takes the baseline, so adding the ascent puts the top of the text 16
    // pt above the lane's bottom.
    painter.drawText(QPointF(left + 6, top + height - 16 + QFontMetricsF(hint).ascent()),
                     QObject::tr("Drag a rest's ends to retime it \u00b7 double-click to add a point \u00b7 clicks below"));
    painter.restore();
}

} // namespace qc::editorui
