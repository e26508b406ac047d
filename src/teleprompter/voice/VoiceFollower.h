#pragma once

#include "teleprompter/model/VoiceFollowing.h"
#include "teleprompter/tracking/ScriptTracker.h"
#include "teleprompter/voice/SpeechFollowSource.h"

#include <QTimer>

#include <vector>

namespace qc::teleprompter {

// Voice following on this system: the microphone heard by the English recogniser, the tracker
// fed every update and ticked every 0.1 s, each of its outputs reported. Main thread.
class VoiceFollower final : public VoiceFollowing {
    Q_OBJECT
public:
    // retryDelays: the recogniser's restart schedule (SpeechFollowSource::retryDelays).
    VoiceFollower(const ScriptDocument& document, std::vector<double> retryDelays);
    ~VoiceFollower() override;

    QCoro::Task<Result<void, std::string>> start(int atWord, std::optional<std::string> microphoneID) override;
    void setPaused(bool paused) override { paused_ = paused; }
    bool isPaused() const override { return paused_; }
    void resetTracker(int toWord) override
    {
        tracker_.reset(toWord);
        source_.setReadingWord(toWord);
    }
    void stop() override;

private:
    void handle(const TranscriptUpdate& update);
    // Hands an output on; a change of state goes to the log as well.
    void pass(const TrackingOutput& output);

    ScriptDocument document_;
    SpeechFollowSource source_;
    ScriptTracker tracker_;
    QTimer tickTimer_;
    bool paused_ = false;
    TrackingState loggedState_ = TrackingState::idle;
};

// Makes the followers of the shipped application.
class LiveFollowers final : public VoiceFollowers {
public:
    std::unique_ptr<VoiceFollowing> make(const ScriptDocument& document) override;
    // Whisper's model is downloaded; pocketsphinx's comes with the system.
    bool needsDownloadedModel(PrompterLanguage language) const override;
    std::optional<QString> missingModel(PrompterLanguage language) const override;

    // The restart schedule every follower made here is given: the standard one in the application.
    std::vector<double> retryDelays{SpeechFollowSource::standardRetryDelays.begin(),
                                    SpeechFollowSource::standardRetryDelays.end()};
};

} // namespace qc::teleprompter
