#include "speech/models/ModelWatchers.h"

#include "base/jobs/BackgroundJobs.h"

#include <atomic>
#include <map>
#include <utility>
#include <mutex>
#include <vector>

namespace qc::speech {

struct SpeechModelsSubscription::List {
    // An observer is called holding its entry's lock, and taken off under it: ending a
    // subscription waits for a call running on another thread, and may happen inside a call.
    struct Entry {
        std::recursive_mutex calling;
        SpeechModelsObserver* observer;
    };

    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
    std::uint64_t next = 1;
    // A change is waiting for the main thread: later ones ride along with it.
    std::atomic<bool> changeQueued{false};

    void remove(std::uint64_t id)
    {
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(mutex);
            auto it = entries.find(id);
            if (it == entries.end())
                return;
            entry = it->second;
            entries.erase(it);
        }
        std::lock_guard calling(entry->calling);
        entry->observer = nullptr;
    }

    template <class Call>
    void notify(const Call& call)
    {
        std::vector<std::shared_ptr<Entry>> now;
        {
            std::lock_guard lock(mutex);
            for (const auto& [id, entry] : entries)
                now.push_back(entry);
        }
        // Called without the list's lock: an observer reads the store back, or subscribes.
        for (const auto& entry : now) {
            std::lock_guard calling(entry->calling);
            if (entry->observer)
                call(*entry->observer);
        }
    }

    bool empty()
    {
        std::lock_guard lock(mutex);
        return entries.empty();
    }
};

SpeechModelsSubscription::SpeechModelsSubscription(SpeechModelsSubscription&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0))
{
}

SpeechModelsSubscription& SpeechModelsSubscription::operator=(SpeechModelsSubscription&& other) noexcept
{
    if (this != &other) {
        reset();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void SpeechModelsSubscription::reset()
{
    if (auto list = list_.lock())
        list->remove(id_);
    list_.reset();
    id_ = 0;
}

ModelWatchers::ModelWatchers() : list_(std::make_shared<SpeechModelsSubscription::List>()) {}

ModelWatchers::~ModelWatchers()
{
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard lock(list_->mutex);
        for (const auto& [id, entry] : list_->entries)
            ids.push_back(id);
    }
    for (auto id : ids)
        list_->remove(id);
}

SpeechModelsSubscription ModelWatchers::subscribe(SpeechModelsObserver& observer)
{
    auto entry = std::make_shared<SpeechModelsSubscription::List::Entry>();
    entry->observer = &observer;
    std::lock_guard lock(list_->mutex);
    const std::uint64_t id = list_->next++;
    list_->entries.emplace(id, std::move(entry));
    return SpeechModelsSubscription(list_, id);
}

void ModelWatchers::changed()
{
    if (list_->empty())
        return;
    if (!QCoreApplication::instance()) {
        list_->notify([](SpeechModelsObserver& o) { o.speechModelsChanged(); });
        return;
    }
    // Downloads report many times a second; the main thread hears of them once per turn.
    if (list_->changeQueued.exchange(true))
        return;
    jobs::onMainThread([list = list_] {
        list->changeQueued = false;
        list->notify([](SpeechModelsObserver& o) { o.speechModelsChanged(); });
    });
}

void ModelWatchers::installed(const SpeechModel& model)
{
    if (list_->empty())
        return;
    if (!QCoreApplication::instance()) {
        list_->notify([&](SpeechModelsObserver& o) { o.speechModelInstalled(model); });
        return;
    }
    jobs::onMainThread([list = list_, model] {
        list->notify([&](SpeechModelsObserver& o) { o.speechModelInstalled(model); });
    });
}

} // namespace qc::speech
