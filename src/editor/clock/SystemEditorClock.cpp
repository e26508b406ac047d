#include "editor/clock/EditorClock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace qc::editor {
namespace {

class TimerCall final : public PendingCall {
public:
    TimerCall(std::chrono::milliseconds delay, std::function<void()> call) : timer_(new QTimer)
    {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this, call = std::move(call)]() mutable {
            // The call may destroy this handle (a task that clears its own slot): it runs from a
            // moved-out copy, and the timer goes only once the event loop is back.
            auto run = std::move(call);
            call = nullptr;
            fired_ = true;
            run();
        });
        timer_->start(std::max<std::chrono::milliseconds>(delay, std::chrono::milliseconds(0)));
    }

    ~TimerCall() override
    {
        if (!timer_)
            return;
        timer_->stop();
        if (fired_) {
            // Inside its own timeout: the timer goes once the signal has returned.
            timer_->disconnect();
            timer_->deleteLater();
        } else {
            delete timer_;
        }
    }

private:
    QPointer<QTimer> timer_;
    bool fired_ = false;
};

class SystemClock final : public EditorClock {
public:
    std::unique_ptr<PendingCall> after(std::chrono::milliseconds delay, std::function<void()> call) override
    {
        return std::make_unique<TimerCall>(delay, std::move(call));
    }

    std::chrono::system_clock::time_point wallNow() const override { return std::chrono::system_clock::now(); }
};

} // namespace

std::shared_ptr<EditorClock> EditorClock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace qc::editor
