#pragma once

// A barrier for a test whose own windows are driven by input through the display server.
#include "support/x11/EventsHandled.h"

#include <QCoreApplication>
#include <QWindow>

#include <chrono>
#include <cstdint>

namespace qc::x11::test {

// Runs the event loop until this program's windows have taken in everything sent to them so
// far (exposures painted, input handled, and the work queued for it done), and the window
// manager has handled what was asked of it before. On a busy machine that can be long after
// the input was sent. The program answers for all its windows, which share one connection,
// through a window of its own that is never shown: the input's window may have closed by then.
inline bool letTakeIn(std::chrono::milliseconds limit = std::chrono::milliseconds(60000))
{
    static QWindow* const answering = [] {
        auto* window = new QWindow;
        window->create();
        return window;
    }();
    return waitUntilHandled(nullptr, std::uint32_t(answering->winId()), limit,
                            [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

} // namespace qc::x11::test
