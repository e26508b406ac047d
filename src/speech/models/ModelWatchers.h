#pragma once

#include "speech/models/SpeechModel.h"

#include <cstdint>
#include <memory>

namespace qc::speech {

// Told when the speech-model store changes. While a QCoreApplication exists the calls come on
// the main thread; without one (command-line tools, tests) they come on the thread that made
// the change.
class SpeechModelsObserver {
public:
    virtual ~SpeechModelsObserver() = default;
    // Progress, failures or the installed state of some model changed. A burst of changes made
    // before the main thread gets to them arrives as one call.
    virtual void speechModelsChanged() = 0;
    // A download ended with its model installed.
    virtual void speechModelInstalled(const SpeechModel& model) = 0;
};

class ModelWatchers;

// One observer's place in the store's list; destroying it (or `reset`) takes the observer off.
// Once that returns the observer is never called again, so an observer that holds its own
// subscription may be destroyed right after. Move-only; the thread the observer is called on.
class SpeechModelsSubscription {
public:
    SpeechModelsSubscription() = default;
    ~SpeechModelsSubscription() { reset(); }
    SpeechModelsSubscription(SpeechModelsSubscription&& other) noexcept;
    SpeechModelsSubscription& operator=(SpeechModelsSubscription&& other) noexcept;
    SpeechModelsSubscription(const SpeechModelsSubscription&) = delete;
    SpeechModelsSubscription& operator=(const SpeechModelsSubscription&) = delete;

    void reset();
    bool active() const { return id_ != 0; }

private:
    friend class ModelWatchers;
    struct List;
    SpeechModelsSubscription(std::weak_ptr<List> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<List> list_;
    std::uint64_t id_ = 0;
};

// The observers of the speech-model store and how a change reaches them. A subscription may
// end on any thread, and may outlive the list. Any thread.
class ModelWatchers {
public:
    ModelWatchers();
    // No observer is called after this, even for a change queued before.
    ~ModelWatchers();
    ModelWatchers(const ModelWatchers&) = delete;
    ModelWatchers& operator=(const ModelWatchers&) = delete;

    [[nodiscard]] SpeechModelsSubscription subscribe(SpeechModelsObserver& observer);
    void changed();
    void installed(const SpeechModel& model);

private:
    std::shared_ptr<SpeechModelsSubscription::List> list_;
};

} // namespace qc::speech
