#include "editorui/player/PlayerView.h"

#include <QPainter>

#include <cmath>

namespace qc::editorui {

PlayerView::PlayerView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Preview"));
    setAccessibleDescription(tr("The edited video as it will be exported"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
}

void PlayerView::showFrame(const QImage& frame, double time)
{
    frame_ = frame;
    time_ = time;
    // Painted now rather than at the next idle moment, so the picture appears when it is due.
    repaint();
}

void PlayerView::clearFrame()
{
    frame_ = {};
    time_.reset();
    update();
}

QSize PlayerView::frameArea() const { return size() * devicePixelRatioF(); }

void PlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    // Frames arrive drawn for the view's device pixels (`frameArea`) and are shown pixel for
    // pixel, on whole device pixels; a frame of a smaller canvas is enlarged to fill the view.
    const qreal ratio = devicePixelRatioF();
    const QSizeF area = QSizeF(size()) * ratio;
    QSizeF shown = QSizeF(frame_.size());
    const bool fits = shown.width() <= area.width() + 0.5 && shown.height() <= area.height() + 0.5;
    const bool fills = shown.width() >= area.width() - 1.5 || shown.height() >= area.height() - 1.5;
    const bool exact = fits && fills;
    if (!exact)
        shown = shown.scaled(area, Qt::KeepAspectRatio);
    const QPointF corner(std::round((area.width() - shown.width()) / 2), std::round((area.height() - shown.height()) / 2));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    painter.drawImage(QRectF(corner / ratio, shown / ratio), frame_);
}

} // namespace qc::editorui
