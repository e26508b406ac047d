#include "capturebar/views/Popover.h"

#include "ui-kit/theme/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace qc::bar {

Popover::Popover(QWidget* anchor, bool takesKeyboard)
    : QFrame(anchor, takesKeyboard ? Qt::Popup : Qt::ToolTip), anchor_(anchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    if (!takesKeyboard)
        setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::card());
    palette.setColor(QPalette::WindowText, Theme::text1());
    palette.setColor(QPalette::Text, Theme::text1());
    palette.setColor(QPalette::Base, Theme::raised());
    setPalette(palette);
}

void Popover::open()
{
    adjustSize();
    const QPoint top = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, 0));
    QPoint at(top.x() - width() / 2, top.y() - height() - 6);
    if (QScreen* screen = QGuiApplication::screenAt(top)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        if (at.y() < area.top())
            at.setY(anchor_->mapToGlobal(QPoint(0, anchor_->height())).y() + 6);
    }
    move(at);
    show();
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, Theme::card());
    painter.setPen(QPen(Theme::stroke(), 1));
    painter.drawPath(shape);
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (auto done = std::exchange(closed, nullptr))
        done();
}

} // namespace qc::bar
