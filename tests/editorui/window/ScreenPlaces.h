#pragma once

// Where things are on the screen, as the X server has them and as a screen reader is told
// them over the accessibility bus, in pixels of the screen, for a test of a window at any scale.
#include "support/BuildTree.h"
#include "support/EventLoop.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace qc::editorui::test {

// Where the X server has a window's top left corner, in pixels of the screen.
inline std::optional<QPoint> placeOnScreen(WId window)
{
    QProcess info;
    info.start("xwininfo", {"-id", QString::number(window)});
    if (!info.waitForFinished(10000)) return std::nullopt;
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const auto field = [&](const char* label) {
        const auto match = QRegularExpression(QString::fromLatin1(label) + ":\\s+(-?\\d+)").match(text);
        return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
    };
    const auto left = field("Absolute upper-left X"), top = field("Absolute upper-left Y");
    if (!left || !top) return std::nullopt;
    return QPoint(*left, *top);
}

// Where a box of a widget's own coordinates is on the screen: its window's place as the X
// server has it, and the box's place in the window, scaled.
inline QRect onScreen(const QPoint& windowPlace, const QWidget* widget, const QRect& box)
{
    const double scale = widget->devicePixelRatioF();
    const QPoint inWindow = widget->mapTo(widget->window(), box.topLeft());
    return QRect(windowPlace + QPoint(int(std::lround(inWindow.x() * scale)), int(std::lround(inWindow.y() * scale))),
                 QSize(int(std::lround(box.width() * scale)), int(std::lround(box.height() * scale))));
}

// Where the bus tells a screen reader the object is, asked at the path the bridge gives it, from
// a process of its own.
inline std::optional<QRect> placeOverTheBus(QAccessibleInterface* object)
{
    QProcess reader;
    reader.setProgram(QString::fromStdString(qc::test::builtFile("tests/editorui/window/qc_accessible_tree").string()));
    reader.setArguments({QCoreApplication::applicationName(), QStringLiteral("--place"),
                         QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(object))});
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start();
    qc::test::waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 90);
    const QList<QByteArray> b = reader.readAllStandardOutput().trimmed().split(',');
    if (b.size() != 4) return std::nullopt;
    return QRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt());
}

inline std::string boxText(const QRect& r)
{
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

// Whether two boxes are the same but for rounding.
inline bool samePlace(const QRect& told, const QRect& screen)
{
    return (told.topLeft() - screen.topLeft()).manhattanLength() <= 2 &&
           std::abs(told.width() - screen.width()) + std::abs(told.height() - screen.height()) <= 2;
}

} // namespace qc::editorui::test
