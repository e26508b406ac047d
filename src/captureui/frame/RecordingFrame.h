#pragma once

#include "platform/x11/Connection.h"

#include <QObject>
#include <QRectF>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace qc {

class FrameWindow;

// While a take runs, a thin orange outline around what is recorded, on every screen: around an
// area (optionally darkening the rest), around a window (following it as it moves, directly
// above it in the stack), or along a display's edges (fading away after two seconds). The
// outline never takes clicks and, being this process's, never appears in a recording.
// Main thread only; the owner keeps one for the application's life.
class RecordingFrame : public QObject {
    Q_OBJECT
public:
    struct Area {
        QRectF rect;  // global points
    };
    struct Window {
        std::uint32_t id = 0;  // the client window, as the window list names it
    };
    struct Display {
        std::uint32_t id = 0;  // the display's id in the display list
    };
    using Target = std::variant<Area, Window, Display>;

    RecordingFrame();
    ~RecordingFrame() override;

    // Replaces whatever was shown.
    void show(const Target& target, bool dimOutside);
    // Removes every outline and stops following. Safe when nothing is shown.
    void hide();

    // A window's frame (decorations included) in global points, when it is on screen now.
    std::optional<QRectF> onScreenFrame(std::uint32_t id);

    const std::vector<FrameWindow*>& windows() const { return windows_; }

private:
    void follow(std::uint32_t id);
    ::Display* display();

    std::vector<FrameWindow*> windows_;
    QTimer followTimer_;
    QTimer fadeDelay_;
    std::optional<x11::Connection> connection_;
};

} // namespace qc
