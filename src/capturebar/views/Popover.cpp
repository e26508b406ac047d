/*
 * Sizes a panel to its content, places it by its anchor and paints its rounded card. Callers add a
 * layout and set closed, then call open(); hiding the panel runs closed, and closing it also
 * deletes it.
 */
#include "capturebar/views/Popover.h"

#include "ui-kit/common/PopupPlacement.h"
#include "ui-kit/theme/Theme.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace qc::bar {

Popover::Popover(QWidget* anchor, bool takesKeyboard)
    : QFrame(anchor, takesKeyboard ? Qt::Popup : Qt::ToolTip), anchor_(anchor)
{
    // Callers must not keep a plain pointer past closing.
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

void Popover::fitContent()
{
    adjustSize();
    // A width given in advance is the width the text wraps at: the height follows from it (a
    // wrapped label's own guess is for another width, and would cut lines off).
    if (layout() && layout()->hasHeightForWidth())
        resize(width(), std::max(layout()->totalHeightForWidth(width()), minimumHeight()));
}

void Popover::open()
{
    // Must precede the placing, which uses width(): a 200 wide panel over a 40 wide anchor at x
    // 300 starts at 320 - 100 = 220.
    fitContent();
    const int middle = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, 0)).x();
    placePopup(this, anchor_, PopupSide::above, 6, middle - width() / 2);
    show();
    keepOnScreen(this);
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
    // Emptied before the call, so the callback runs at most once even if it leads to another hide.
    if (auto done = std::exchange(closed, nullptr))
        done();
}

} // namespace qc::bar
