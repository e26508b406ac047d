#pragma once

// The kit's focus ring as a person sees it: found in a window's grabbed pixels after a real Tab
// (sent through the display server by xdotool) has brought the keyboard onto a control.
#include "support/EventLoop.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/theme/Theme.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace qc::test {

// Whether a pixel is in the kit's accent colour, in which the focus ring is drawn.
inline bool isAccent(const QColor& c)
{
    const QColor accent = Theme::accent();
    return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) + std::abs(c.blue() - accent.blue()) < 60;
}

// Pixels of a picture in the kit's accent colour.
inline int accentPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isAccent(image.pixelColor(x, y)))
                ++count;
    return count;
}

// Whether the accent runs round the whole edge of a picture of one control, as the ring does:
// on each of the four sides, nearly every pixel along it has the accent within the ring's width
// of the edge. A highlighted row or an accent text inside the control does not make one.
inline bool ringRoundTheEdge(const QImage& image)
{
    const int band = int(std::lround(3 * image.devicePixelRatio()));
    const int w = image.width(), h = image.height();
    if (w <= 2 * band || h <= 2 * band)
        return false;
    const auto side = [&](int length, auto pixelAt) {
        int marked = 0;
        for (int along = 0; along < length; ++along)
            for (int in = 0; in < band; ++in)
                if (isAccent(pixelAt(along, in))) {
                    ++marked;
                    break;
                }
        // Rounded corners leave a little of each side's ends out.
        return marked >= length * 0.85;
    };
    return side(w, [&](int x, int in) { return image.pixelColor(x, in); }) &&
           side(w, [&](int x, int in) { return image.pixelColor(x, h - 1 - in); }) &&
           side(h, [&](int y, int in) { return image.pixelColor(in, y); }) &&
           side(h, [&](int y, int in) { return image.pixelColor(w - 1 - in, y); });
}

// The Tab stop before `control` in its window's walk. A widget that hands its focus on to
// another (a tab widget to its bar) is no stop of its own.
inline QWidget* tabStopBefore(QWidget* control)
{
    QWidget* before = control->previousInFocusChain();
    while (before && before != control &&
           ((before->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || before->focusProxy() || !before->isVisible() ||
            !before->isEnabled()))
        before = before->previousInFocusChain();
    return before;
}

// The picture of `control`'s place in `shown`.
inline QImage pictureOf(QWidget* control, QWidget* shown)
{
    return shown->grab(QRect(control->mapTo(shown, QPoint(0, 0)), control->size())).toImage();
}

// Takes the keyboard onto `control` with a real Tab from the stop before it, in a window that
// has the keyboard; the picture of its place in `shown` once the window has drawn the focus.
inline std::optional<QImage> tabOntoAndGrab(QWidget* control, QWidget* shown)
{
    QWidget* before = tabStopBefore(control);
    if (!before || before == control)
        return std::nullopt;
    before->setFocus(Qt::TabFocusReason);
    if (!waitUntil([&] { return before->hasFocus(); }, 20) || control->hasFocus())
        return std::nullopt;
    if (std::system("xdotool key Tab >/dev/null 2>&1") != 0 || !waitUntil([&] { return control->hasFocus(); }, 30))
        return std::nullopt;
    waitUntilSettled([&] { return showsFocusRing(control); }, 20);
    return pictureOf(control, shown);
}

} // namespace qc::test
