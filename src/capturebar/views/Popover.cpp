#include "capturebar/views/Popover.h"

#include "ui-kit/theme/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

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
    const int below = anchor_->mapToGlobal(QPoint(0, anchor_->height())).y() + 6;
    QPoint at(top.x() - width() / 2, top.y() - height() - 6);
    if (QScreen* screen = QGuiApplication::screenAt(top)) {
        const QRect area = screen->availableGeometry();
        // Taller than the screen (a large scale on a small screen): it gives up height first.
        if (height() > area.height())
            resize(width(), area.height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        at.setY(top.y() - height() - 6);
        // Above the anchor where it fits, else below it where that fits, else on the side with
        // more room, pushed back inside the screen.
        if (at.y() < area.top()) {
            const int roomAbove = top.y() - area.top();
            const int roomBelow = area.bottom() + 1 - below;
            if (below + height() <= area.bottom() + 1 || roomBelow > roomAbove)
                at.setY(below);
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
        }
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
