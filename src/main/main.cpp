#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellcast"));
    QApplication::setOrganizationName(QStringLiteral("Quellcast"));

    QLabel window(QStringLiteral("Quellcast"));
    window.setTextFormat(Qt::PlainText);
    window.setAlignment(Qt::AlignCenter);
    window.setWindowTitle(QStringLiteral("Quellcast"));
    window.resize(480, 240);
    window.show();
    return QApplication::exec();
}
