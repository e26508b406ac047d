#include "editorui/player/PlayerView.h"

#include "ui-kit/common/Spinner.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace qc::editorui {

PlayerView::PlayerView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(tr("Preview"));
    setAccessibleDescription(tr("The edited video as it will be exported"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 90);
    spinning_.setInterval(100);
    connect(&spinning_, &QTimer::timeout, this, [this] {
        ++spin_;
        update(spinnerBox().toAlignedRect().adjusted(-2, -2, 2, 2));
    });
    spinning_.start();
}

QRectF PlayerView::spinnerBox() const
{
    constexpr double side = 28;
    return QRectF(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
}

void PlayerView::showFrame(const QImage& frame, double time)
{
    spinning_.stop();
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
    if (frame_.isNull()) {
        if (spinning_.isActive())
            paintSpinner(painter, spinnerBox(), spin_, Theme::text2());
        return;
    }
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
