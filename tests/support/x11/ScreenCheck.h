#pragma once

// Looking at what the test desktop shows: a window of one plain colour to look through the
// overlays at, the whole screen as an image, and screenshots kept in the build folder for a
// person to look at. Header-only so that any desktop test folder can use it.

// Qt before Xlib, whose macros (None, Bool, Status) would break Qt's headers.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QThread>

#include "support/EventLoop.h"
#include "support/x11/TestWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace qc::x11::test {

// Gives the window a plain background colour (0xRRGGBB) that the server paints by itself.
inline void paintPlain(::Display* display, std::uint32_t window, unsigned long rgb)
{
    XSetWindowBackground(display, Window(window), rgb);
    XClearWindow(display, Window(window));
    XSync(display, False);
}

// A window of another pretend application in one plain colour, once the window manager manages
// it; null when it never does.
inline std::unique_ptr<TestWindow> plainWindow(::Display* display, const std::string& title, Rect client,
                                              unsigned long rgb, const std::string& appName = "TestApp")
{
    TestWindowSpec spec;
    spec.title = title;
    spec.appName = appName;
    spec.client = client;
    auto window = std::make_unique<TestWindow>(display, spec);
    paintPlain(display, window->id(), rgb);
    // Managed, then shown in its frame: pictures taken afterwards show it.
    const bool shown = waitFor([&] {
        XWindowAttributes attributes{};
        return managedByWindowManager(display, window->id()) &&
               XGetWindowAttributes(display, Window(window->id()), &attributes) && attributes.map_state == IsViewable;
    });
    if (!shown)
        return nullptr;
    return window;
}

// The root window as it shows now.
inline QImage rootImage(::Display* display)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (image == nullptr)
        return QImage();
    QImage result(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            reinterpret_cast<QRgb*>(result.scanLine(y))[x] = 0xFF000000u | std::uint32_t(XGetPixel(image, x, y));
    XDestroyImage(image);
    return result;
}

// Writes the image to <build folder>/screenshots/<name>.png and returns the path.
inline QString keepScreenshot(const QImage& image, const QString& name)
{
    const char* build = std::getenv("QC_BUILD_DIR");
    const QString dir = QString::fromLocal8Bit(build != nullptr ? build : ".") + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

// Lets the Qt event loop run until the check holds or the time runs out; true when it held. The
// time only bounds a failure, and is as long as a busy machine may need.
inline bool spinUntil(const std::function<bool()>& check, double seconds = 60)
{
    return qc::test::waitUntil(check, seconds);
}

// Whether two colours are within `tolerance` on every channel.
inline bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace qc::x11::test
