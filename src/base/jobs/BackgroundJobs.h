#pragma once

#include "base/jobs/CaughtWork.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace qc {

namespace jobs {

// Runs `work` and hands its result to `deliver`, which must be cheap: it only queues the
// result for the main thread. Work that throws delivers nothing; the job's requester is not
// waiting on a failure, so the one log sentence naming the job is the whole report. Worker thread.
template <class Work, class Deliver>
void runCaught(const std::string& name, Work& work, Deliver&& deliver)
{
    qc::runCaught(
        name.c_str(),
        [&] {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                work();
                deliver();
            } else {
                deliver(work());
            }
        },
        [](const std::string&) {});
}

// Queues `call` for the main thread. Any thread. What `call` captures is let go on the main
// thread once it has run: the queued call is shared with the thread that queued it, and when the
// main thread is done with it first, the queuing thread's release would otherwise destroy it there,
// and with it the last hold on an object of the main thread (an editor's model, its watchers).
template <class Call>
void onMainThread(Call call)
{
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [held = std::optional<Call>(std::move(call))]() mutable {
                (*held)();
                held.reset();
            },
            Qt::QueuedConnection);
}

} // namespace jobs

// One line of background requests made by an object of the main thread. Each request is
// tagged; its work runs on the shared worker pool and its result comes back to the main
// thread with a queued call. `latest` makes every earlier request of the line stale, and a
// stale result is dropped rather than delivered; `each` delivers every result. Nothing is
// delivered once the line is destroyed, so results never reach an owner that is gone.
// Main thread.
class JobLine {
public:
    // `name` starts the log sentence of work that fails.
    explicit JobLine(std::string name) : name_(std::move(name)) {}
    ~JobLine() { state_->alive = false; }
    JobLine(const JobLine&) = delete;
    JobLine& operator=(const JobLine&) = delete;

    // Starts a request that replaces every earlier one: only its result is delivered, unless
    // a newer request starts first. Returns its tag.
    template <class Work, class Done>
    std::uint64_t latest(Work work, Done done)
    {
        const std::uint64_t tag = ++state_->newest;
        start(tag, std::move(work), std::move(done));
        return tag;
    }

    // Starts a request whose result is delivered whatever else starts meanwhile.
    template <class Work, class Done>
    void each(Work work, Done done)
    {
        start(0, std::move(work), std::move(done));
    }

    // Makes every request started so far stale.
    void dropAll() { ++state_->newest; }
    // Whether the request with this tag is still the newest.
    bool current(std::uint64_t tag) const { return tag == state_->newest; }

private:
    struct State {
        bool alive = true;
        std::uint64_t newest = 0;
    };

    // Tag 0 marks a request that never goes stale.
    template <class Work, class Done>
    void start(std::uint64_t tag, Work work, Done done)
    {
        QThreadPool::globalInstance()->start(
            [state = state_, tag, name = name_, work = std::move(work), done = std::move(done)]() mutable {
                auto wanted = [state, tag] { return state->alive && (tag == 0 || tag == state->newest); };
                if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
                    jobs::runCaught(name, work, [&] {
                        jobs::onMainThread([wanted, done = std::move(done)]() mutable {
                            if (wanted())
                                done();
                        });
                    });
                } else {
                    using Result = std::invoke_result_t<Work&>;
                    jobs::runCaught(name, work, [&](Result result) {
                        auto held = std::make_shared<Result>(std::move(result));
                        jobs::onMainThread([wanted, held, done = std::move(done)]() mutable {
                            if (wanted())
                                done(std::move(*held));
                        });
                    });
                }
            });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::string name_;
};

// A single request: `done` gets the result on the main thread, unless `owner` was given and is
// gone by then. What `done` captures lives until it has run or been dropped. Main thread.
template <class Work, class Done>
void inBackground(QObject* owner, std::string name, Work work, Done done)
{
    QThreadPool::globalInstance()->start(
        [owned = owner != nullptr, guard = QPointer<QObject>(owner), name = std::move(name), work = std::move(work),
         done = std::move(done)]() mutable {
            using Result = std::invoke_result_t<Work&>;
            if constexpr (std::is_void_v<Result>) {
                jobs::runCaught(name, work, [&] {
                    jobs::onMainThread([owned, guard, done = std::move(done)]() mutable {
                        if (!owned || guard)
                            done();
                    });
                });
            } else {
                jobs::runCaught(name, work, [&](Result result) {
                    auto held = std::make_shared<Result>(std::move(result));
                    jobs::onMainThread([owned, guard, held, done = std::move(done)]() mutable {
                        if (!owned || guard)
                            done(std::move(*held));
                    });
                });
            }
        });
}

// Runs a call that blocks (a recorder's start or stop) on the shared worker pool, so the main
// thread goes on while it works; the future completes with its result, or carries what the
// call threw to whoever awaits it. Any thread.
template <class Work>
auto awaitInBackground(Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace qc
