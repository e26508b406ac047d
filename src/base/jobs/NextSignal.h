#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

namespace qc {

// `co_await NextSignal(sender, &Sender::signal)` waits for the signal's next emission and goes on
// from the event loop. A signal may fire several times before the waiting coroutine runs, each
// firing posting a call: only the first of them resumes it. The rest, and any that come after the
// coroutine has moved on to another wait or ended, do nothing (a plain queued connection that
// resumes would resume it once for each, wherever it had got to). If the sender is destroyed
// first, the coroutine is never resumed.
template <class Sender, class Signal>
class NextSignal {
public:
    NextSignal(Sender* sender, Signal signal) : sender_(sender), signal_(signal) {}
    ~NextSignal() { QObject::disconnect(connection_); }
    // Moved into the coroutine's frame before it waits, never while connected.
    NextSignal(NextSignal&&) = default;
    NextSignal& operator=(NextSignal&&) = delete;

    bool await_ready() const noexcept { return sender_.isNull(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Shared with the connection's calls, which may outlive this awaiter.
        auto pending = std::make_shared<std::coroutine_handle<>>(waiting);
        connection_ = QObject::connect(
            sender_.data(), signal_, sender_.data(),
            [pending](auto&&...) {
                if (const auto handle = std::exchange(*pending, nullptr))
                    handle.resume();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<Sender> sender_;
    Signal signal_;
    QMetaObject::Connection connection_;
};

} // namespace qc
