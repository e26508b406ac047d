/*
 * Works out where a popup goes and moves it there. The geometry is pure arithmetic on rectangles,
 * while placePopup gathers the real anchor, screen and size for it and applies the result.
 * keepOnScreen is a second pass for after the popup shows, since only then is the window frame's
 * size known.
 */
#include "ui-kit/common/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qc {

// Example: in an area 1000 high from 0, with an anchor from 900 to 929, a popup 200 high and a gap
// of 4, belowY is 934 and would end at 1134, so it does not fit; aboveY is 696 and does.
QRect popupPlace(const QRect& anchor, QSize size, const QRect& area, int left, PopupSide preferred, int gap)
{
    const int w = std::min(size.width(), area.width());
    const int h = std::min(size.height(), area.height());
    const int x = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - w));
    const int aboveY = anchor.top() - gap - h;
    // QRect's bottom() and right() are the last pixel inside, so the edge beyond is one more.
    const int belowY = anchor.bottom() + 1 + gap;
    const bool fitsAbove = aboveY >= area.top();
    const bool fitsBelow = belowY + h <= area.bottom() + 1;
    const int roomAbove = anchor.top() - gap - area.top();
    const int roomBelow = area.bottom() + 1 - belowY;
    int y = 0;
    if (preferred == PopupSide::below)
        y = fitsBelow ? belowY : fitsAbove ? aboveY : roomBelow >= roomAbove ? belowY : aboveY;
    else
        y = fitsAbove ? aboveY : fitsBelow ? belowY : roomAbove >= roomBelow ? aboveY : belowY;
    // When neither side fits, this pulls the popup back into the area, even if it then covers the
    // anchor.
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - h));
    return QRect(x, y, w, h);
}

void placePopup(QWidget* popup, const QWidget* anchor, PopupSide preferred, int gap, std::optional<int> left)
{
    const QRect around(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = QGuiApplication::screenAt(around.center());
    if (!screen)
        screen = anchor->screen();
    // With no screen to measure against, the popup goes below the anchor, unbounded and whatever
    // side is preferred.
    if (!screen) {
        popup->move(left.value_or(around.left()), around.bottom() + 1 + gap);
        return;
    }
    const QRect place =
        popupPlace(around, popup->size(), screen->availableGeometry(), left.value_or(around.left()), preferred, gap);
    // A popup of fixed size gives way only where the screen is smaller than it.
    if (place.size() != popup->size()) {
        // The minimum comes down first, because resize() will not go below it.
        popup->setMinimumSize(std::min(popup->minimumWidth(), place.width()), std::min(popup->minimumHeight(), place.height()));
        popup->resize(place.size());
    }
    popup->move(place.topLeft());
}

void keepOnScreen(QWidget* popup)
{
    QScreen* screen = popup->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = popup->frameGeometry();
    int dx = 0;
    int dy = 0;
    if (frame.right() > area.right())
        dx = area.right() - frame.right();
    // Tested after the right edge and with dx applied, so a frame wider than the area lines up at
    // its left; the top edge wins over the bottom likewise.
    if (frame.left() + dx < area.left())
        dx = area.left() - frame.left();
    if (frame.bottom() > area.bottom())
        dy = area.bottom() - frame.bottom();
    if (frame.top() + dy < area.top())
        dy = area.top() - frame.top();
    if (dx || dy)
        popup->move(popup->pos() + QPoint(dx, dy));
}

} // namespace qc
