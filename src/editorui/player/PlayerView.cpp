#include "editorui/player/PlayerView.h"

#include <QPainter>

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
    // Frames usually arrive at the view's size already (scaled by the player's workers).
    QSize size = frame_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != frame_.size());
    painter.drawImage(target, frame_);
}

} // namespace qc::editorui
