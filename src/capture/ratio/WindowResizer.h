#pragma once

#include "base/Result.h"

#include <QRectF>

#include <cstdint>
#include <optional>

typedef struct _XDisplay Display;

namespace qc {

// Moves, resizes and raises another application's top-level window through the window manager.
// Frames are in global screen coordinates and include the window manager's decorations. Each
// call opens its own display connection and blocks until the outcome is known (at most about a
// second), so it may be called from any thread; the callers use the main thread.
class WindowResizer {
public:
    // No text of its own: the caller words the message.
    enum class Failure {
        notTrusted,  // there is no display connection to reach other windows through
        notFound,    // no window of that process matches
        refused,     // the request was turned down
    };

    // Finds the window (by id, else by a window of the process within 2 points of `from`'s
    // origin), asks for the frame `to` and returns the frame the window really has afterwards.
    static Result<QRectF, Failure> resize(std::int32_t pid, std::uint32_t windowID, const QRectF& from,
                                          const QRectF& to);
    // A window's frame, or nothing when it is gone or the display cannot be reached.
    static std::optional<QRectF> frame(std::uint32_t window);
    // Brings the window to the front of everything and gives it the focus; reports nothing.
    static void raise(std::int32_t pid, std::uint32_t windowID, const QRectF& frame);

private:
    static std::optional<std::uint32_t> element(::Display* display, std::int32_t pid,
                                                std::uint32_t windowID, const QRectF& frame);
};

} // namespace qc
