#pragma once

// Input as a person gives it: the pointer moved and clicked and keys typed through the display
// server (XTEST, by xdotool), so that the window system, the window manager and Qt hand the
// focus around as they do for a real click or key. Points are in device pixels, so the same
// test runs at any scale.
#include "WindowFixture.h"

#include "support/x11/TakenIn.h"

#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <string>

namespace qc::editorui::test {

// Runs beside the event loop: while xdotool runs, which on a busy machine can take seconds,
// the window goes on answering a screen reader's questions, as it would for a person's keys.
inline bool xdotool(const std::string& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("xdotool"), QProcess::splitCommand(QString::fromStdString(arguments)));
    if (!process.waitForStarted(60'000))
        return false;
    if (!spinUntil([&] { return process.state() == QProcess::NotRunning; }, 120)) {
        process.kill();
        process.waitForFinished(5'000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

using qc::x11::test::letTakeIn;

// The screen pixel of a point of the widget.
inline QPoint screenPixel(const QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    const double ratio = widget->devicePixelRatioF();
    return {int(std::lround(global.x() * ratio)), int(std::lround(global.y() * ratio))};
}

// Clicks the left button over the widget (its centre when no point is given) and lets the
// window take the click in.
inline bool clickByHand(const QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    const QPoint pixel = screenPixel(widget, at.value_or(widget->rect().center()));
    const bool sent = xdotool("mousemove --sync " + std::to_string(pixel.x()) + " " + std::to_string(pixel.y()) +
                              " click 1");
    return sent && letTakeIn();
}

// Types keys by their X names ("space", "Right", "shift+Right"), `delayMs` apart, and lets the
// window take them in.
inline bool typeByHand(const std::string& keys, int delayMs = 20)
{
    const bool sent = xdotool("key --delay " + std::to_string(delayMs) + " " + keys);
    return sent && letTakeIn();
}

// Gives the widget the focus as a Tab walk to it would, the keyboard being what the person uses
// (a Shift press, which the editor leaves alone, stands for the walk's last Tab).
inline void focusByKeyboard(QWidget* widget)
{
    const QPointer<QWidget> focused = widget;
    typeByHand("shift", 0);
    if (!focused)
        return;
    focused->setFocus(Qt::TabFocusReason);
    // The focus comes at once while the window is active; its repaints and the screen reader's
    // events follow on later turns, which the next key's taking in lets run.
    spinUntil([&] { return !focused || focused->hasFocus(); });
}

// The same key `count` times.
inline std::string repeated(const std::string& key, int count)
{
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += (i ? " " : "") + key;
    return keys;
}

} // namespace qc::editorui::test
