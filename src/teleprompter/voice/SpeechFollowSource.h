#pragma once

#include "base/Result.h"
#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/voice/FollowRoad.h"
#include "teleprompter/voice/HeardText.h"
#include "teleprompter/voice/ScriptLanguageModel.h"
#include "teleprompter/voice/ScriptParts.h"
#include "teleprompter/voice/TranscriptAssembler.h"
#include "teleprompter/voice/UtteranceReader.h"
#include "teleprompter/voice/WindowedDecoder.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qc::audio {
class AudioCapture;
}

namespace qc::teleprompter {

class LiveDecoder;
class SpeechAudioPipe;

// Listens to the microphone and turns speech into transcript updates, on one of two roads
// (FollowRoad): English with the system recogniser (pocketsphinx) and a language model of the
// script, or Whisper decoding the last seconds again and again, prompted with the script's
// coming sentences (French, and English without pocketsphinx's model). A recogniser that fails
// is restarted a few times with a growing wait; when it keeps failing, one failure sentence is
// reported and listening ends. Main thread; the sound and the decoder run on threads of their
// own and hand results back through queued calls.
class SpeechFollowSource : public QObject {
    Q_OBJECT
public:
    // Seconds waited before each restart of a failed recogniser; after the last, it is given up.
    static constexpr std::array<double, 5> standardRetryDelays{0.5, 1, 2, 4, 8};

    SpeechFollowSource();
    ~SpeechFollowSource() override;

    // Listens to the input named `microphoneID`, or to the default input when none is named or
    // the named one can't be opened (unplugged); the log says which.
    QCoro::Task<Result<void, std::string>> start(const ScriptDocument& script, std::optional<std::string> microphoneID);
    void stop();
    bool isRunning() const { return running_; }
    // Whether the input is open for a recogniser now: from a start or restart until it fails
    // or is stopped, not while a restart waits its turn.
    bool listening() const { return capture_ != nullptr; }
    // The clock of the updates, in seconds since listening began. On the system recogniser's
    // road it is the sound's own clock, the seconds of sound the recogniser has read (over its
    // restarts too): the tracker's timers then measure the talk as it was spoken, however late
    // or bunched the recogniser's results reach this thread on a busy machine, and stand still
    // while the recogniser does. On Whisper's road, the wall's clock.
    double now() const;

    std::function<void(const TranscriptUpdate&)> onUpdate;
    std::function<void(const QString&)> onFailure;
    // The recogniser failed and waits to be started again (true), or was (false).
    std::function<void(bool)> onInterrupted;
    // The sentence of a recogniser given up on; `why` is a fragment ("the microphone stopped").
    // Short enough to stand whole on the status line of the smallest panel.
    static QString stoppedSentence(const std::string& why);

    // The road of the running or last start.
    std::optional<FollowRoad> road() const { return road_; }
    // Where the reader is: the windowed recogniser is prompted with the sentences from there on;
    // a long script's model follows the reader part by part. Kept for the next start when called
    // before it.
    void setReadingWord(int word);

    // Replaces Whisper for the windowed road (the tests watch what it is given).
    WindowDecode windowDecode;
    // The restart schedule in use: the standard one unless the owner gives another (the tests
    // give one of milliseconds, so that giving up is reached without waiting 15 s).
    std::vector<double> retryDelays{standardRetryDelays.begin(), standardRetryDelays.end()};

private:
    // How long after listening begins, or a long script's next part is taken on, the part after
    // it is made.
    static constexpr std::chrono::milliseconds aheadAfter{5000};

    QCoro::Task<Result<void, std::string>> startListening();
    void stopListening();
    void startDecoder(std::uint64_t token, const std::function<void(const std::string&)>& settle);
    void recognised(std::uint64_t token, const std::vector<UtteranceReader::Heard>& results, double soundSeconds);
    double wallSeconds() const;
    void chunk(std::uint64_t token, const RecognizerChunk& chunk);
    void emitAll(const std::vector<TranscriptUpdate>& updates);
    void recognitionFailed(std::uint64_t token, const std::string& why);
    // A long script's parts: the work that makes one's model, the one the reader needs, made on
    // the worker pool and handed to the recogniser.
    std::function<Result<ScriptLanguageModel::Files, std::string>()> modelOf(const ScriptPart& part) const;
    std::string partWords(const ScriptPart& part) const;
    void followPart(int word);
    void preparePart(int index);
    void partReady(const ScriptPart& part, const Result<ScriptLanguageModel::Files, std::string>& model);
    void prepareAhead();
    void scriptUsed(const ScriptLanguageModel::Files& script, const std::string& why);
    QCoro::Task<> retry(std::uint64_t generation);

    bool running_ = false;
    PrompterLanguage language_ = PrompterLanguage::english;
    std::optional<FollowRoad> road_;
    std::optional<ScriptDocument> script_;
    int readingWord_ = 0;
    int promptSentence_ = -1;
    std::shared_ptr<SharedPrompt> prompt_ = std::make_shared<SharedPrompt>();
    std::optional<std::string> microphoneID_;
    std::optional<std::string> scriptArpa_;
    std::optional<std::string> scriptDictionary_;
    std::optional<ScriptParts> parts_;
    std::string scriptKey_;                 // the whole script's, for a script of several parts
    std::optional<ScriptPart> part_;        // the part whose model the recogniser has
    std::optional<int> wantedPart_;         // the part the reader needs, once its model is made
    std::set<int> preparing_;               // parts whose models are being made
    std::set<int> failedParts_;             // parts whose models couldn't be made this start
    std::chrono::steady_clock::time_point started_;
    double soundClock_ = 0; // seconds of sound the recognisers of this start have read
    double runSoundStart_ = 0; // the sound's clock when the running recogniser began
    std::unique_ptr<SpeechAudioPipe> pipe_;
    std::unique_ptr<audio::AudioCapture> capture_;
    std::unique_ptr<LiveDecoder> decoder_;
    std::unique_ptr<WindowedDecoder> windowed_;
    TranscriptSplitter splitter_;
    TranscriptAssembler assembler_;
    std::uint64_t token_ = 0;      // one per decoder run; results of earlier runs are ignored
    std::uint64_t generation_ = 0; // one per start and stop; delayed retries of earlier ones do nothing
    int failures_ = 0;             // restarts since the recogniser last heard something
};

} // namespace qc::teleprompter
