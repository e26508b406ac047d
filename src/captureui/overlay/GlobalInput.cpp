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
            owner_.escapePressed();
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
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

void GlobalInput::read()
{
    if (watcher_ && sink_)
        watcher_->dispatch(*sink_);
}

void GlobalInput::escapePressed()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (lastEscapeAt_ >= 0 && now - lastEscapeAt_ < kSameEscapeMs)
        return;
    lastEscapeAt_ = now;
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
    escapePressed();
    return true;
}

} // namespace qc::overlay
