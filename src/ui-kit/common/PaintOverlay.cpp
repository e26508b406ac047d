/*
 * Lays a transparent widget over its parent and paints there with a supplied function, following
 * the parent's size and staying above its children.
 */
#include "ui-kit/common/PaintOverlay.h"

#include <QEvent>
#include <QPainter>

namespace qc {

PaintOverlay::PaintOverlay(std::function<void(QPainter&)> paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The parent must not be null: its size is read and its events are watched from here on.
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    raise();
}

bool PaintOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // A child added later would otherwise be stacked above the overlay.
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void PaintOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p);
}

}  // namespace qc
