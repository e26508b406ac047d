/*
 * Builds mouse, enter and leave events on the stack and sends them synchronously, so the widget
 * has handled each one when the helper returns. Positions are in the widget's own coordinates. The
 * button helpers share one function, and a double click is a full click followed by the
 * double-click event and a second release, the order in which Qt delivers it.
 */
#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace qc::test {

// Synthetic pointer input delivered straight to a widget, as the window system would.
inline void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::MouseButtons held = Qt::LeftButton)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPointF pos) { mouse(w, QEvent::MouseButtonPress, pos); }
inline void drag(QWidget* w, QPointF pos) { mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
// The held set is empty because Qt reports the buttons still down after the event.
inline void release(QWidget* w, QPointF pos) { mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton); }
inline void click(QWidget* w, QPointF pos)
{
    press(w, pos);
    release(w, pos);
}
inline void doubleClick(QWidget* w, QPointF pos)
{
    click(w, pos);
    mouse(w, QEvent::MouseButtonDblClick, pos);
    release(w, pos);
}
inline void hover(QWidget* w, bool inside)
{
    if (inside) {
        QEnterEvent e(QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), w->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

}  // namespace qc::test
