// A small application for the tracker tests: one window with a text field that has the keyboard
// focus. Once the field is on screen and focused it prints "ready X Y W H", the field's frame in
// root-window pixels, and then runs until it is killed.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Text field");
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setAccessibleName("field");
    field->setMinimumWidth(360);
    layout->addWidget(field);
    window.move(300, 300);
    window.resize(400, 120);
    window.show();
    window.activateWindow();
    field->setFocus();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isActiveWindow() || !field->hasFocus()) {
            window.activateWindow();
            field->setFocus();
            return;
        }
        const QPoint origin = field->mapToGlobal(QPoint(0, 0));
        std::printf("ready %d %d %d %d\n", origin.x(), origin.y(), field->width(), field->height());
        std::fflush(stdout);
        poll.stop();
    });
    poll.start(20);
    return app.exec();
}
