// The store's observers: several at once, each ending on its own, reached on the main thread
// while an application runs, and never called once its subscription has ended.
#include "speech/models/ModelWatchers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <mutex>
#include <thread>
#include <vector>

namespace qc::speech {
namespace {

struct Counter final : SpeechModelsObserver {
    std::atomic<int> changes{0};
    std::mutex mutex;
    std::vector<SpeechModel> installed;
    std::vector<std::thread::id> threads;
    std::function<void()> onChange;

    void speechModelsChanged() override
    {
        ++changes;
        {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        if (onChange) onChange();
    }
    void speechModelInstalled(const SpeechModel& model) override
    {
        std::lock_guard lock(mutex);
        installed.push_back(model);
        threads.push_back(std::this_thread::get_id());
    }
};

TEST(ModelWatchers, EveryObserverHearsUntilItsOwnSubscriptionEnds)
{
    Counter a, b;
    std::optional<SpeechModelsSubscription> second;
    {
        ModelWatchers watchers;
        auto first = watchers.subscribe(a);
        second = watchers.subscribe(b);
        watchers.changed();
        watchers.installed(SpeechModel::parakeet());
        EXPECT_EQ(a.changes, 1);
        EXPECT_EQ(b.changes, 1);
        EXPECT_EQ(a.installed, std::vector<SpeechModel>{SpeechModel::parakeet()});
        EXPECT_EQ(b.installed, std::vector<SpeechModel>{SpeechModel::parakeet()});

        // A moved subscription is the same one; ending it takes only its own observer off.
        SpeechModelsSubscription moved = std::move(first);
        EXPECT_FALSE(first.active());
        EXPECT_TRUE(moved.active());
        watchers.changed();
        EXPECT_EQ(a.changes, 2);
        moved.reset();
        watchers.changed();
        EXPECT_EQ(a.changes, 2);
        EXPECT_EQ(b.changes, 3);

        // An observer may end its subscription while it is being told.
        b.onChange = [&] { second->reset(); };
        watchers.changed();
        watchers.changed();
        EXPECT_EQ(b.changes, 4);
    }
    // A subscription may outlive the store's list.
    second.reset();
}

TEST(ModelWatchers, WithAnApplicationCallsComeOnTheMainThreadOncePerBurst)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    ModelWatchers watchers;
    Counter a, b;
    auto first = watchers.subscribe(a);
    auto second = watchers.subscribe(b);
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) watchers.changed();
        watchers.installed(SpeechModel::aligner("fr"));
    });
    worker.join();
    EXPECT_EQ(a.changes, 0) << "nothing is called on the worker";
    QCoreApplication::processEvents();
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(b.changes, 1);
    EXPECT_EQ(b.installed, std::vector<SpeechModel>{SpeechModel::aligner("fr")});
    for (auto* c : {&a, &b})
        for (auto id : c->threads) EXPECT_EQ(id, std::this_thread::get_id());

    // A change after the last call was delivered is told again.
    watchers.changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(a.changes, 2);

    // A subscription that ends while its call waits in the queue is not called, and neither is
    // one whose list is gone.
    watchers.changed();
    first.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 3);
    {
        auto gone = std::make_unique<ModelWatchers>();
        Counter c;
        auto third = gone->subscribe(c);
        gone->changed();
        gone.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.changes, 0);
    }
}

TEST(ModelWatchers, ObserversComeAndGoWhileAnotherThreadReportsChanges)
{
    // Without an application the calls come on the reporting thread; an observer deleted right
    // after its subscription ends must never be called (the address checker sees any call).
    ModelWatchers watchers;
    std::atomic<bool> stop{false};
    std::thread reporter([&] {
        while (!stop) watchers.changed();
    });
    int heard = 0;
    for (int i = 0; i < 300; ++i) {
        auto observer = std::make_unique<Counter>();
        auto subscription = watchers.subscribe(*observer);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        subscription.reset();
        heard += observer->changes;
        observer.reset();
    }
    stop = true;
    reporter.join();
    EXPECT_GT(heard, 0);
}

} // namespace
} // namespace qc::speech
