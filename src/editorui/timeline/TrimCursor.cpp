/*
 * Draws the trim pointers as vector paths and keeps each in a function-local static, so a pointer
 * is drawn on its first request and later calls return a reference to the same cursor. One helper
 * does the drawing, with two flags that choose the brackets. The first request has to come after
 * the QGuiApplication exists, because QPixmap needs it.
 */
#include "editorui/timeline/TrimCursor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

namespace qc::editorui {

namespace {

// 28 x 22 pt with the hot spot in the middle; the points are given with y pointing up.
QCursor make(bool left, bool right)
{
    // The pixmap is sized in device pixels, so a scale of 2 gives 56 x 44 for the same 28 x 22 pt
    // drawing.
    const double scale = qGuiApp && qGuiApp->primaryScreen() ? std::max(qGuiApp->primaryScreen()->devicePixelRatio(), 1.0) : 1.0;
    QPixmap image(int(28 * scale), int(22 * scale));
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // Flips y for Qt, where it grows downwards: p(14, 18) lands at (14, 4).
    auto p = [](double x, double y) { return QPointF(x, 22 - y); };
    QPainterPath path;
    auto polyline = [&](std::initializer_list<QPointF> points) {
        auto it = points.begin();
        path.moveTo(*it);
        for (++it; it != points.end(); ++it)
            path.lineTo(*it);
    };
    const bool both = left && right;
    if (both) {
        polyline({p(8.5, 18), p(12.5, 18), p(12.5, 4), p(8.5, 4)});
        polyline({p(19.5, 18), p(15.5, 18), p(15.5, 4), p(19.5, 4)});
        polyline({p(7, 11), p(1, 11)});
        polyline({p(3.5, 13.5), p(1, 11), p(3.5, 8.5)});
        polyline({p(21, 11), p(27, 11)});
        polyline({p(24.5, 13.5), p(27, 11), p(24.5, 8.5)});
    } else {
        // One bracket sits on the centre line x = 14, its arms reaching left for `left` and right
        // otherwise.
        if (left)
            polyline({p(10, 18), p(14, 18), p(14, 4), p(10, 4)});
        else
            polyline({p(18, 18), p(14, 18), p(14, 4), p(18, 4)});
        polyline({p(8, 11), p(2, 11)});
        polyline({p(4.5, 13.5), p(2, 11), p(4.5, 8.5)});
        polyline({p(20, 11), p(26, 11)});
        polyline({p(23.5, 13.5), p(26, 11), p(23.5, 8.5)});
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dark outline first keeps the white lines visible on any background.
    painter.strokePath(path, QPen(QColor(0, 0, 0, int(0.85 * 255)), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.end();
    // The hot spot is given in points, not device pixels: half of 28 x 22.
    return QCursor(image, 14, 11);
}

} // namespace

const QCursor& TrimCursor::start()
{
    static const QCursor cursor = make(false, true);
    return cursor;
}

const QCursor& TrimCursor::end()
{
    static const QCursor cursor = make(true, false);
    return cursor;
}

const QCursor& TrimCursor::roll()
{
    static const QCursor cursor = make(true, true);
    return cursor;
}

} // namespace qc::editorui
