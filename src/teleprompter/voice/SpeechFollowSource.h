#pragma once

#include "base/Result.h"
#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/voice/HeardText.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc::audio {
class AudioCapture;
}

namespace qc::teleprompter {

class LiveDecoder;
class SpeechAudioPipe;

// Listens to the microphone and turns speech into transcript updates: English with the system
// recogniser (pocketsphinx) and a language model of the script. A recogniser that fails is
// restarted a few times with a growing wait; when it keeps failing, one failure sentence is
// reported and listening ends. Main thread; the sound and the decoder run on threads of their
// own and hand results back through queued calls.
class SpeechFollowSource : public QObject {
    Q_OBJECT
public:
    // Waits between restarts of a failed recogniser; after the last, it is given up.
    static constexpr double retryDelays[] = {0.5, 1, 2, 4, 8};

    SpeechFollowSource();
    ~SpeechFollowSource() override;

    QCoro::Task<Result<void, std::string>> start(const ScriptDocument& script, std::optional<std::string> microphoneID);
    void stop();
    bool isRunning() const { return running_; }
    // Seconds since listening began (the clock of the updates).
    double now() const;

    std::function<void(const TranscriptUpdate&)> onUpdate;
    std::function<void(const QString&)> onFailure;

    // The sentence for a language this system cannot follow, none when it can.
    static std::optional<std::string> unsupported(PrompterLanguage language);

private:
    QCoro::Task<Result<void, std::string>> startListening();
    void stopListening();
    void recognised(std::uint64_t token, const QStringList& words, bool isFinal);
    void recognitionFailed(std::uint64_t token, const std::string& why);
    QCoro::Task<> retry(std::uint64_t generation);

    bool running_ = false;
    PrompterLanguage language_ = PrompterLanguage::english;
    std::optional<std::string> microphoneID_;
    std::optional<std::string> scriptArpa_;
    std::optional<std::string> scriptDictionary_;
    std::chrono::steady_clock::time_point started_;
    std::unique_ptr<SpeechAudioPipe> pipe_;
    std::unique_ptr<audio::AudioCapture> capture_;
    std::unique_ptr<LiveDecoder> decoder_;
    TranscriptSplitter splitter_;
    std::uint64_t token_ = 0;      // one per decoder run; results of earlier runs are ignored
    std::uint64_t generation_ = 0; // one per start and stop; delayed retries of earlier ones do nothing
    int failures_ = 0;             // restarts since the recogniser last heard something
};

} // namespace qc::teleprompter
