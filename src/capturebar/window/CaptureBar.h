#pragma once

#include "capturebar/views/BarContext.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qc::hotkeys {
class KeyGrabs;
}

namespace qc::bar {

class IdleBar;
class RecordingBar;

// The floating capture bar: a frameless tool window that stays on top, never takes the focus
// from the window the user works in, sits on the pointer's screen above its bottom edge and
// shows the idle bar, the recording bar or the saving state as the session's phase says.
// The session reaches it through the window side's `SessionWindows`. Main thread.
class CaptureBar : public QWidget {
    Q_OBJECT
public:
    explicit CaptureBar(BarContext context, QWidget* parent = nullptr);
    ~CaptureBar() override;

    // Brings the bar forward on a later turn of the event loop, first onto the virtual desktop
    // the user is on when it shows on another, and onto the screen under the pointer when asked
    // (a bar already there stays where it was dragged). When asked to the pointer's screen it
    // also moves up or down off the screen areas `keepClear` gives then (the timelines of the
    // editor windows on screen), where there is room.
    void bringForward(bool toMouseScreen, std::function<std::vector<QRect>()> keepClear = {});
    // Shown, but on a virtual desktop other than the one the user is on.
    bool onAnotherDesktop() const;
    // Makes the bar's screen the selected display while idle.
    void followScreen();
    // Lets the keyboard into the bar until it loses it again: the one way to reach its controls
    // with Tab, since it otherwise never takes the focus.
    void focusForKeyboard();

    IdleBar* idleBar() const { return idle_; }
    RecordingBar* recordingBar() const { return recording_; }
    QWidget* savingState() const { return saving_; }
    // The visible capsule inside the window's shadow margin.
    QRect capsuleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void phaseChanged();
    void refresh();
    void placeOnPointerScreen();
    void updateMask();
    void installGlobalKeys();

    BarContext context_;
    QWidget* body_;
    IdleBar* idle_;
    RecordingBar* recording_ = nullptr;
    QWidget* saving_;
    std::unique_ptr<hotkeys::KeyGrabs> focusKey_;
    // A press on the bar's background, while the button is held.
    struct Drag {
        QPoint offset;  // the pointer's place in the window
        QPoint pressedAt;
        bool moving = false;  // the pointer went past the drag distance and the bar follows
        std::optional<QPoint> pending;  // where the pointer went, not followed yet
        ulong pendingTime = 0;
    };
    void followPendingMove();

    std::optional<Drag> drag_;
    bool placed_ = false;
    bool wasIdle_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Creates the capture bar for the session, registers it and shows it on the pointer's screen.
// Hiding the bar keeps it; the caller owns it and deletes it when the application ends.
CaptureBar* showCaptureBar(BarContext context);

} // namespace qc::bar
