/*
 * Shows the picker's state on one screen and turns mouse and key events into calls on
 * WindowPicker, which holds the hovered window and its icon for all overlays. Painting reads that
 * state afresh each time, so a change shows only after a redraw. Once detach() has cleared
 * picker_, events may still arrive, which is why the handlers check it before use.
 */
#include "captureui/windowpick/WindowPickOverlay.h"

#include "captureui/overlay/HintBox.h"
#include "captureui/windowpick/AppSymbol.h"
#include "captureui/windowpick/WindowLabel.h"
#include "captureui/windowpick/WindowPicker.h"
#include "ui-kit/theme/KitFont.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qc {

namespace {

QColor accent(double alpha)
{
    return QColor::fromRgbF(1.0f, 0.7f, 0.25f, float(alpha));
}

const QFont& nameFont()
{
    // Made on the first call and not at program start, because a QFont needs the application
    // object to exist.
    static const QFont font = kitFont(16, QFont::DemiBold);
    return font;
}

const QFont& titleFont()
{
    static const QFont font = kitFont(12, QFont::Normal);
    return font;
}

} // namespace

WindowPickOverlay::WindowPickOverlay(WindowPicker& picker, const QRect& screen)
    : OverlayWindow(screen, QStringLiteral("Window to record")), picker_(&picker)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // follow the pointer here.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(hint());
    setCursor(Qt::ArrowCursor);
}

void WindowPickOverlay::paintEvent(QPaintEvent*)
{
    if (picker_ == nullptr)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto& hovered = picker_->hovered()) {
        // From global points to this widget's: on a screen that starts at x 1920, a frame at x
        // 2000 is drawn at 80.
        const QRectF r = hovered->frame.translated(-QPointF(geometry().topLeft()));
        // The hovered window is on another screen. This one stays empty, without even the hint.
        if (!r.intersects(rect()))
            return;
        QPainterPath path;
        // The inset is half of the 3-point pen, so the outline lies just inside the window's
        // frame.
        path.addRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
        // Without a compositing manager the tint would cover the window instead of tinting it.
        if (composited())
            painter.fillPath(path, accent(0.22));
        painter.strokePath(path, QPen(accent(1), 3));
        // Only the part on this screen counts, so a window across two screens can get a label
        // centred in its part on each.
        paintLabel(painter, r.intersected(QRectF(rect())));
        return;
    }
    if (geometry().contains(QCursor::pos()))
        overlay::paintHint(painter, hint(), rect());
}

// Needs a hovered window, as the optional is read unchecked; paintEvent calls it only when there
// is one.
void WindowPickOverlay::paintLabel(QPainter& painter, const QRectF& rect)
{
    const auto& hovered = *picker_->hovered();
    const auto text = windowpick::labelText(hovered.window);
    const QFontMetricsF nameMetrics(nameFont()), titleMetrics(titleFont());
    std::optional<QString> title;
    // Shortened before it is measured, since the box is sized from the text that is really drawn.
    if (text.title)
        title = windowpick::shortenedTitle(
            *text.title, [&](const QString& t) { return titleMetrics.horizontalAdvance(t); },
            windowpick::titleRoom(rect.width()));
    const QSizeF nameSize(nameMetrics.horizontalAdvance(text.name), nameMetrics.height());
    std::optional<QSizeF> titleSize;
    if (title)
        titleSize = QSizeF(titleMetrics.horizontalAdvance(*title), titleMetrics.height());
    // Every window shows an icon: its own, or the generic application symbol.
    const auto layout = windowpick::labelLayout(nameSize, titleSize, true, rect);
    // Too little room for the label: the window then has its outline only.
    if (!layout)
        return;
    const QRectF box = layout->box;
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, QColor(0, 0, 0, int(0.72 * 255)));
    double x = box.left() + 16;
    const QRectF iconBox(x, box.center().y() - 20, 40, 40);
    if (!picker_->hoveredIcon().isNull())
        painter.drawImage(iconBox, picker_->hoveredIcon());
    else
        windowpick::paintAppSymbol(painter, iconBox);
    // Past the icon and its gap; labelLayout reserves the same 52, so the two must change
    // together.
    x += 52;
    // Name and title are centred as one block, with the 2 points between them that textHeight
    // includes.
    const double top = box.center().y() - layout->textHeight / 2;
    painter.setPen(Qt::white);
    painter.setFont(nameFont());
    painter.drawText(QRectF(x, top, box.right() - x, nameSize.height()), Qt::AlignLeft | Qt::AlignVCenter, text.name);
    if (title) {
        painter.setPen(QColor(255, 255, 255, int(0.75 * 255)));
        painter.setFont(titleFont());
        painter.drawText(QRectF(x, top + nameSize.height() + 2, box.right() - x, titleSize->height()),
                         Qt::AlignLeft | Qt::AlignVCenter, *title);
    }
}

void WindowPickOverlay::mousePressEvent(QMouseEvent* event)
{
    if (picker_ == nullptr)
        return;
    if (event->button() == Qt::LeftButton)
        picker_->click();
    else if (event->button() == Qt::RightButton)
        picker_->dismiss();
}

void WindowPickOverlay::mouseMoveEvent(QMouseEvent*)
{
    if (picker_ != nullptr)
        picker_->updateHover();
}

void WindowPickOverlay::enterEvent(QEnterEvent*)
{
    if (picker_ != nullptr)
        picker_->updateHover();
    // Needed even if the hovered window is the same, because the hint depends on the pointer being
    // on this screen.
    redraw();
}

void WindowPickOverlay::keyPressEvent(QKeyEvent* event)
{
    if (picker_ == nullptr)
        return;
    // Escape has no case here: WindowPicker::show asks GlobalInput for it, wherever the keyboard
    // is.
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down: picker_->hoverNext(1); return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Backtab: picker_->hoverNext(-1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: picker_->pickHovered(); return;
    default: OverlayWindow::keyPressEvent(event);
    }
}

bool WindowPickOverlay::focusNextPrevChild(bool next)
{
    // Tab moves between windows to pick, not between widgets.
    if (picker_ != nullptr)
        picker_->hoverNext(next ? 1 : -1);
    // True tells Qt that Tab is dealt with. With false, Shift+Tab would go on to keyPressEvent and
    // step a second time.
    return true;
}

void WindowPickOverlay::leaveEvent(QEvent*)
{
    // Takes the hint away once the pointer has left.
    redraw();
}

} // namespace qc
