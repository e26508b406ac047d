/*
 * Runs speech-model downloads, each on a worker thread, and tells observers as they advance.
 * fetch() files a Running in tasks_ and starts run(), which picks the downloader for the model's
 * kind, feeds fractions into progress_ and settles the shared future at the end. The maps and the
 * thread list are guarded by mutex_, and observers are called after it is released. A download
 * counts as current only while tasks_ still holds its own Running, so once remove() drops the
 * entry, the worker's later progress reports are ignored.
 */
#include "speech/models/SpeechModels.h"

#include "base/log/Log.h"
#include "speech/models/ModelDownloads.h"
#include "speech/models/SpeechEngine.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "speech/transcript/SpeechControl.h"

#include <cmath>

namespace qc::speech {

// Shared by tasks_ and the worker, so the control that the downloaders hold by raw pointer
// outlives an entry erased by remove(). Its address also tells one download from a later one of
// the same model.
struct SpeechModels::Running {
    SpeechControl control;
    std::shared_future<bool> result;
};

SpeechModels::SpeechModels()
{
    removeLeftoverDownloads();
}

SpeechModels::~SpeechModels()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        for (auto& [model, running] : tasks_)
            running->control.cancel();
        // Taken out of the member so that the joins happen without the lock: a worker needs mutex_
        // to finish run(), and joining while holding it would deadlock.
        threads.swap(threads_);
    }
    for (auto& t : threads)
        t.join();
}

SpeechModels& SpeechModels::shared()
{
    static SpeechModels* store = new SpeechModels; // lives as long as the process
    return *store;
}

std::shared_future<bool> SpeechModels::fetch(const SpeechModel& model)
{
    std::unique_lock lock(mutex_);
    if (auto it = tasks_.find(model); it != tasks_.end())
        return it->second->result;
    if (model.isInstalled() || !model.isAvailable()) {
        std::promise<bool> done;
        done.set_value(model.isInstalled());
        return done.get_future().share();
    }
    failures_.erase(model);
    progress_[model] = 0;
    Log::write("speech models: downloading " + model.title());
    auto running = std::make_shared<Running>();
    std::promise<bool> promise;
    running->result = promise.get_future().share();
    tasks_[model] = running;
    // The worker may start at once, but its first report waits for mutex_ until this call releases
    // it.
    threads_.emplace_back([this, model, running, promise = std::move(promise)]() mutable {
        run(model, running, std::move(promise));
    });
    auto result = running->result;
    // mutex_ is not recursive: an observer that called progress() from its notification would
    // deadlock if the lock were still held.
    lock.unlock();
    changed();
    return result;
}

void SpeechModels::run(SpeechModel model, std::shared_ptr<Running> running, std::promise<bool> promise)
{
    auto report = [this, model, running](double fraction) {
        {
            std::lock_guard lock(mutex_);
            auto it = tasks_.find(model);
            // The pointers are compared because a model may be removed and fetched again: the old
            // worker then finds an entry, but not its own, and must not overwrite the new
            // fraction.
            if (it == tasks_.end() || it->second != running)
                return; // a report after the download ended, or after it was removed
            progress_[model] = fraction;
        }
        changed();
    };
    // Starts as a failure, so a kind that no case handles can't pass for a finished download.
    Result<void, SpeechFailure> outcome = fail(SpeechFailure::of(SpeechFailure::Kind::notHosted));
    try {
        switch (model.kind) {
        case SpeechModel::Kind::whisper:
            outcome = downloadWhisper(&running->control, report);
            break;
        case SpeechModel::Kind::aligner:
            outcome = downloadAligner(model.language, &running->control, report);
            break;
        case SpeechModel::Kind::parakeet:
            outcome = downloadParakeet(&running->control, report);
            break;
        }
    } catch (const std::exception& error) {
        // An exception leaving the thread's function would end the process, so it becomes an
        // ordinary failure and the promise is still settled.
        outcome = fail(SpeechFailure::otherError(std::string("The download stopped on an error: ") + error.what()));
    }
    const bool isInstalled = outcome && model.isInstalled();
    {
        std::lock_guard lock(mutex_);
        if (outcome)
            Log::write("speech models: " + model.title() + " installed: " + (isInstalled ? "true" : "false"));
        else {
            Log::write("speech models: " + model.title() + " failed: " + outcome.error().description());
            failures_[model] = outcome.error().description();
        }
        if (auto it = tasks_.find(model); it != tasks_.end() && it->second == running) {
            tasks_.erase(it);
            progress_.erase(model);
        }
    }
    // Settled after the entry is erased, so a caller woken by the future no longer finds this
    // download in tasks_.
    promise.set_value(isInstalled);
    changed();
    if (isInstalled)
        installed(model);
}

std::vector<SpeechModel> SpeechModels::neededFor(const std::string& language)
{
    // For "fr" with the system recogniser not preferred this gives Parakeet, Whisper and the
    // French aligner; with it preferred and present, the aligner alone.
    std::vector<SpeechModel> models;
    const bool preferSystem = currentSpeechEngine() == SpeechEngine::system;
    if (!(preferSystem && SystemRecognizer::supports("en_US")))
        models.push_back(SpeechModel::parakeet());
    if (language == "fr" && !preferSystem)
        models.push_back(SpeechModel::whisper());
    models.push_back(SpeechModel::aligner(language));
    return models;
}

void SpeechModels::fetchMissing(const std::string& language)
{
    for (const SpeechModel& model : neededFor(language))
        fetch(model);
}

bool SpeechModels::fetchParakeet()
{
    // Blocks until run() settles the future, which needs mutex_, so the caller must not hold that
    // lock.
    return fetch(SpeechModel::parakeet()).get();
}

bool SpeechModels::isDownloading(const SpeechModel& model) const
{
    std::lock_guard lock(mutex_);
    return tasks_.contains(model);
}

std::map<SpeechModel, double> SpeechModels::progress() const
{
    std::lock_guard lock(mutex_);
    return progress_;
}

std::map<SpeechModel, std::string> SpeechModels::failures() const
{
    std::lock_guard lock(mutex_);
    return failures_;
}

std::optional<std::string> SpeechModels::statusLine(const std::string& language) const
{
    std::lock_guard lock(mutex_);
    // Whisper is looked up whatever the language, so its download shows in the line for "en" too.
    for (const SpeechModel& model : {SpeechModel::parakeet(), SpeechModel::whisper(), SpeechModel::aligner(language)}) {
        auto it = progress_.find(model);
        if (it == progress_.end())
            continue;
        // Rounded to the nearest whole number: 0.374 shows as 37%, and 0.999 already as 100%.
        const long percent = std::lround(it->second * 100);
        return "Improving accuracy: downloading the " + model.noun() + " model\u2026 " + std::to_string(percent)
            + "% (once, " + model.sizeLabel() + ")";
    }
    return std::nullopt;
}

void SpeechModels::remove(const SpeechModel& model)
{
    {
        std::lock_guard lock(mutex_);
        if (auto it = tasks_.find(model); it != tasks_.end()) {
            // This only asks the worker to stop. Nothing here waits for it, and its thread stays
            // in threads_ until the destructor joins it.
            it->second->control.cancel();
            tasks_.erase(it);
        }
        progress_.erase(model);
    }
    model.remove();
    changed();
}

void SpeechModels::changed()
{
    watchers_.changed();
}

void SpeechModels::installed(const SpeechModel& model)
{
    watchers_.installed(model);
}

} // namespace qc::speech
