#include "shell/app/WindowPlacement.h"

#include "platform/x11/FrameExtents.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qc::shell {

namespace {

// A title bar's height when the window manager's frame is not known: a window stepped by it
// still shows the title bar of the one below.
constexpr int kStepWithoutFrame = 28;

} // namespace

QRect placeWhole(const QRect& room, const QMargins& frame, QSize wanted, std::optional<QPoint> at, QSize minimum,
                 const std::vector<QRect>& others)
{
    const QRect inside = room.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(inside.size()).expandedTo(minimum);
    QRect placed(QPoint(), size);
    if (at)
        placed.moveTopLeft(*at);
    else
        placed.moveCenter(inside.center());
    const auto clampInto = [&](QRect& r) {
        r.moveLeft(std::clamp(r.left(), inside.left(), std::max(inside.left(), inside.right() + 1 - r.width())));
        r.moveTop(std::clamp(r.top(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - r.height())));
    };
    clampInto(placed);
    // A window of the kind whose title bar this one would cover: this one steps down and right
    // of it by a title bar's height; past the room's far corner the steps start again at its
    // top left.
    const int step = frame.top() > 0 ? frame.top() : kStepWithoutFrame;
    for (std::size_t tries = 0; tries <= others.size() * 2; ++tries) {
        const auto covers = std::find_if(others.begin(), others.end(), [&](const QRect& other) {
            return std::abs(other.left() - placed.left()) < step && std::abs(other.top() - placed.top()) < step;
        });
        if (covers == others.end())
            break;
        placed.moveTopLeft(QPoint(std::max(placed.left(), covers->left()), std::max(placed.top(), covers->top())) +
                           QPoint(step, step));
        if (inside.contains(placed))
            continue;
        // No room to step at this size: a smaller window steps all the same, down to its
        // smallest; past that the steps start again at the room's top left.
        const QSize room(inside.right() + 1 - placed.left(), inside.bottom() + 1 - placed.top());
        if (room.width() >= minimum.width() && room.height() >= minimum.height())
            placed.setSize(placed.size().boundedTo(room));
        else
            placed = QRect(inside.topLeft(), size);
    }
    clampInto(placed);
    return placed;
}

QMargins frameMarginsFor(QWidget* window)
{
    if (auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (const auto extents = x11::frameExtents(x11->display(), std::uint32_t(window->winId()), 0.5)) {
            // The window manager counts the screen's pixels; windows are placed in Qt's.
            const double scale = window->devicePixelRatioF();
            const auto inQt = [scale](int pixels) { return int(std::ceil(pixels / scale)); };
            return {inQt(extents->left), inQt(extents->top), inQt(extents->right), inQt(extents->bottom)};
        }
    }
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        const QRect outer = other->frameGeometry();
        const QRect inner = other->geometry();
        if (outer != inner)
            return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom()};
    }
    return {};
}

} // namespace qc::shell
