#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <cstdint>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace qc::input {
class InputWatcher;
class InputSink;
} // namespace qc::input

namespace qc::overlay {

// What the user does anywhere on the display while an overlay is up: pointer moves and
// primary-button changes, through the input watcher's raw events, and Escape presses. With
// `ownWindows` Escape is taken in every window of this application (and kept from it); with
// `anywhere`, also while another application has the keyboard; with `none`, not at all.
// Callbacks run on the main thread. Main thread only.
class GlobalInput : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> escape;
        std::function<void(QPoint global)> pointerMoved;
        std::function<void(QPoint global, bool down)> primaryButton;
    };

    enum class Escape { none, ownWindows, anywhere };
    GlobalInput(Callbacks callbacks, Escape escape);
    ~GlobalInput() override;

    // False when the display could not be watched (Escape then works only in our own windows).
    bool watching() const { return watcher_ != nullptr; }
    bool primaryDown() const { return primaryDown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Sink;
    void read();
    // `serverTime` is the X server's time of the press, 0 when unknown; `fromDisplay` says
    // whether the display's raw events told of it rather than a key event of our own.
    void escapePressed(std::uint32_t serverTime, bool fromDisplay);

    Callbacks callbacks_;
    Escape escapeScope_;
    bool primaryDown_ = false;
    std::unique_ptr<input::InputWatcher> watcher_;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer poll_;
    qint64 lastEscapeAt_ = -1;
    std::uint32_t lastEscapeTime_ = 0;
    // An Escape the display told of whose key event has not reached our windows yet: once this
    // object is gone, something must still keep that key event from them.
    std::uint32_t awaitedEscapeTime_ = 0;
};

} // namespace qc::overlay
