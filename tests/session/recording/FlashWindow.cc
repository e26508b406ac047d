// A window that is black and turns white the moment a mouse button goes down on it, so that a
// recording shows exactly when the click took effect. Prints "ready x y width height" (its
// inside, in screen pixels) once it is on screen.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Flash : public QWidget {
public:
    Flash()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle("Flash");
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), white_ ? Qt::white : Qt::black);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        white_ = !white_;
        repaint(); // at once, not on the next turn of the event loop
    }

private:
    bool white_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Flash window;
    window.move(300, 200);
    window.resize(480, 360);
    window.show();
    QTimer::singleShot(800, [&] {
        const QPoint at = window.mapToGlobal(QPoint(0, 0));
        std::printf("ready %d %d %d %d\n", at.x(), at.y(), window.width(), window.height());
        std::fflush(stdout);
    });
    return app.exec();
}
