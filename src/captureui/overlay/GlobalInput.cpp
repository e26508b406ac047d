#include "captureui/overlay/GlobalInput.h"

#include "platform/input/InputWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QSocketNotifier>

#include <X11/keysym.h>

namespace qc::overlay {

namespace {
// One press of Escape in our own window reaches us twice, as a key event and as a raw event, in
// either order; a second report this soon after the first is taken as the same press.
constexpr qint64 kSameEscapeMs = 300;

// Whether server time `a` is no later than `b`, across the 32-bit clock's wrap.
bool noLaterThan(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) <= 0;
}

// Keeps from our windows the key event of an Escape press the display already told of, which
// can reach this application after whatever watched the press has gone (its own connection to
// the server is read apart from the display's). Ends at the first key press of our windows,
// swallowing it only when it is that Escape or older.
class LateEscapeCatcher : public QObject {
public:
    explicit LateEscapeCatcher(std::uint32_t pressedAt) : QObject(QCoreApplication::instance()), pressedAt_(pressedAt)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || done_)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        done_ = true;
        deleteLater();
        return key->key() == Qt::Key_Escape && key->timestamp() != 0 &&
               noLaterThan(static_cast<std::uint32_t>(key->timestamp()), pressedAt_);
    }

private:
    std::uint32_t pressedAt_;
    bool done_ = false;
};
} // namespace

class GlobalInput::Sink : public input::InputSink {
public:
    explicit Sink(GlobalInput& owner) : owner_(owner) {}
    void pointerMoved(double, input::Point at) override
    {
        if (owner_.callbacks_.pointerMoved)
            owner_.callbacks_.pointerMoved(QPoint(at.x, at.y));
    }
    void buttonChanged(double, int button, bool pressed, input::Point at) override
    {
        if (button != 0)
            return;
        owner_.primaryDown_ = pressed;
        if (owner_.callbacks_.primaryButton)
            owner_.callbacks_.primaryButton(QPoint(at.x, at.y), pressed);
    }
    void keyPressed(double, const input::KeyDown& key) override
    {
        if (key.keysym == XK_Escape && owner_.escapeScope_ == Escape::anywhere)
            owner_.escapePressed(key.serverTime, true);
    }
    void cursorChanged() override {}
    void activeWindowChanged() override {}

private:
    GlobalInput& owner_;
};

GlobalInput::GlobalInput(Callbacks callbacks, Escape escape)
    : callbacks_(std::move(callbacks)), escapeScope_(escape)
{
    if (auto watcher = input::InputWatcher::open()) {
        watcher_ = std::move(*watcher);
        sink_ = std::make_unique<Sink>(*this);
        notifier_ = std::make_unique<QSocketNotifier>(watcher_->fileDescriptor(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { read(); });
        // Xlib may already hold events read off the socket, which the notifier never reports.
        poll_.setInterval(50);
        connect(&poll_, &QTimer::timeout, this, [this] { read(); });
        poll_.start();
    }
    if (escapeScope_ != Escape::none && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

GlobalInput::~GlobalInput()
{
    if (QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    if (awaitedEscapeTime_ != 0)
        new LateEscapeCatcher(awaitedEscapeTime_);
}

void GlobalInput::read()
{
    if (watcher_ && sink_)
        watcher_->dispatch(*sink_);
}

void GlobalInput::escapePressed(std::uint32_t serverTime, bool fromDisplay)
{
    // The press's own time tells its two reports apart from a second press exactly; the host
    // clock is the fallback for a report without one.
    const bool samePress = serverTime != 0 && serverTime == lastEscapeTime_;
    // The key event of a press the display told of has come: nothing is left to keep away.
    if (samePress && !fromDisplay)
        awaitedEscapeTime_ = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (samePress || (lastEscapeAt_ >= 0 && now - lastEscapeAt_ < kSameEscapeMs &&
                      (serverTime == 0 || lastEscapeTime_ == 0)))
        return;
    lastEscapeAt_ = now;
    lastEscapeTime_ = serverTime;
    awaitedEscapeTime_ = fromDisplay ? serverTime : 0;
    // Queued: the owner usually ends this object's life in answer, which must not happen while
    // the watcher is being read or an event is being filtered.
    QMetaObject::invokeMethod(
        this, [this] { if (callbacks_.escape) callbacks_.escape(); }, Qt::QueuedConnection);
}

bool GlobalInput::eventFilter(QObject* watched, QEvent* event)
{
    if (escapeScope_ == Escape::none || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->isAutoRepeat())
        return false;
    escapePressed(static_cast<std::uint32_t>(key->timestamp()), false);
    return true;
}

} // namespace qc::overlay
