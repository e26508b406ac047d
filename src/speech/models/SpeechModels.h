#pragma once

#include "speech/models/ModelRequests.h"
#include "speech/models/ModelWatchers.h"
#include "speech/models/SpeechModel.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qc::speech {

// The one place that starts, joins, reports and removes speech-model downloads. Each model has
// at most one download at a time; callers that fetch a model being fetched share its result.
// Downloads run on their own worker threads. Any thread.
class SpeechModels final : public ModelRequests {
public:
    // Clears what downloads that never ended left behind.
    SpeechModels();
    // Cancels the downloads still running and waits for them to end.
    ~SpeechModels() override;
    SpeechModels(const SpeechModels&) = delete;
    SpeechModels& operator=(const SpeechModels&) = delete;

    static SpeechModels& shared();

    // Watching the store changes nothing in it, so a read-only holder may subscribe.
    [[nodiscard]] SpeechModelsSubscription subscribe(SpeechModelsObserver& observer) const
    {
        return watchers_.subscribe(observer);
    }

    // The model's download: started, joined, or (installed, or not available here) a result
    // that only says whether it is installed. True when it is installed at the end.
    std::shared_future<bool> fetch(const SpeechModel& model);
    // Starts what transcribing `language` needs: Parakeet (unless the system recogniser is
    // preferred and present), Whisper for French (unless the system recogniser is preferred),
    // and the language's aligner. Does not wait.
    void fetchMissing(const std::string& language) override;
    // The models `fetchMissing` fetches for `language`, in that order.
    static std::vector<SpeechModel> neededFor(const std::string& language);
    bool fetchParakeet() override;

    bool isDownloading(const SpeechModel& model) const;
    // The completed fraction of each running download.
    std::map<SpeechModel, double> progress() const;
    // The sentence that ended the last failed download of each model.
    std::map<SpeechModel, std::string> failures() const;
    // "Improving accuracy: downloading the … model… 37% (once, 574 MB)" for the first of
    // Parakeet, Whisper and the language's aligner that is downloading; none otherwise.
    std::optional<std::string> statusLine(const std::string& language) const;
    // Stops a running download of the model and deletes the installed model.
    void remove(const SpeechModel& model);

private:
    struct Running;
    void run(SpeechModel model, std::shared_ptr<Running> running, std::promise<bool> promise);
    void changed();
    void installed(const SpeechModel& model);

    mutable std::mutex mutex_;
    std::map<SpeechModel, double> progress_;
    std::map<SpeechModel, std::string> failures_;
    std::map<SpeechModel, std::shared_ptr<Running>> tasks_;
    std::vector<std::thread> threads_;
    mutable ModelWatchers watchers_;
};

} // namespace qc::speech
