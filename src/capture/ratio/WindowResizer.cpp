#include "capture/ratio/WindowResizer.h"

#include "platform/x11/Connection.h"
#include "platform/x11/Windows.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace qc {

namespace {

QRectF toRectF(const x11::Rect& r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

x11::Rect toRect(const QRectF& r)
{
    return {int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
            int(std::lround(r.height()))};
}

// The window manager and the application settle a new frame in their own time, and a window
// manager may move the window and size it in two steps. Wait until the window has the frame
// asked for; or until it has taken both steps that were asked (moved away from where it was,
// sized away from the size it had) and then held still for a moment (the application kept a
// minimum size, or sizes in steps); or until a second has passed.
std::optional<x11::Rect> settledFrame(::Display* display, std::uint32_t window, const x11::Rect& before,
                                      const x11::Rect& wanted)
{
    using namespace std::chrono;
    constexpr auto poll = milliseconds(10);
    constexpr auto stillFor = milliseconds(150);
    constexpr auto limit = milliseconds(1000);
    const auto samePlace = [](const x11::Rect& a, const x11::Rect& b) { return a.x == b.x && a.y == b.y; };
    const auto sameSize = [](const x11::Rect& a, const x11::Rect& b) {
        return a.width == b.width && a.height == b.height;
    };
    const bool moveAsked = !samePlace(wanted, before);
    const bool sizeAsked = !sameSize(wanted, before);
    const auto start = steady_clock::now();
    std::optional<x11::Rect> last;
    auto lastChange = start;
    while (true) {
        const auto now = steady_clock::now();
        auto current = x11::windowFrame(display, window);
        if (!current)
            return std::nullopt;
        if (*current == wanted)
            return *current;
        const bool stepsTaken = (!moveAsked || !samePlace(*current, before)) &&
                                (!sizeAsked || !sameSize(*current, before));
        if (!last || !(*last == *current)) {
            last = *current;
            lastChange = now;
        } else if (stepsTaken && now - lastChange >= stillFor) {
            return *current;
        }
        if (now - start >= limit)
            return *current;
        std::this_thread::sleep_for(poll);
    }
}

} // namespace

std::optional<std::uint32_t> WindowResizer::element(::Display* display, std::int32_t pid,
                                                    std::uint32_t windowID, const QRectF& frame)
{
    const auto windows = x11::windowsOfProcess(display, pid);
    for (const x11::WindowInfo& w : windows) {
        if (w.id == windowID)
            return w.id;
    }
    // The id may be stale (the application replaced its window); a window of the same process
    // where the old one stood is the one meant.
    for (const x11::WindowInfo& w : windows) {
        if (std::abs(w.frame.x - frame.x()) < 2.0 && std::abs(w.frame.y - frame.y()) < 2.0)
            return w.id;
    }
    return std::nullopt;
}

Result<QRectF, WindowResizer::Failure> WindowResizer::resize(std::int32_t pid, std::uint32_t windowID,
                                                             const QRectF& from, const QRectF& to)
{
    auto connection = x11::Connection::open();
    if (!connection)
        return fail(Failure::notTrusted);
    ::Display* display = connection->get();

    const std::optional<std::uint32_t> window = element(display, pid, windowID, from);
    if (!window)
        return fail(Failure::notFound);
    const auto before = x11::windowFrame(display, *window);
    if (!before)
        return fail(Failure::notFound);

    const x11::Rect wanted = toRect(to);
    if (auto sent = x11::moveResize(display, *window, wanted); !sent)
        return fail(sent.error() == x11::WindowError::gone ? Failure::notFound : Failure::refused);

    if (const auto after = settledFrame(display, *window, *before, wanted))
        return toRectF(*after);
    return to;
}

std::optional<QRectF> WindowResizer::frame(std::uint32_t window)
{
    auto connection = x11::Connection::open();
    if (!connection)
        return std::nullopt;
    const auto frame = x11::windowFrame(connection->get(), window);
    if (!frame)
        return std::nullopt;
    return toRectF(*frame);
}

void WindowResizer::raise(std::int32_t pid, std::uint32_t windowID, const QRectF& frame)
{
    auto connection = x11::Connection::open();
    if (!connection)
        return;
    if (const auto window = element(connection->get(), pid, windowID, frame))
        (void)x11::activate(connection->get(), *window);
}

} // namespace qc
