#pragma once

#include "teleprompter/voice/EnglishDecoder.h"
#include "teleprompter/voice/UtteranceReader.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qc::teleprompter {

class SpeechAudioPipe;

// Live recognition of English with pocketsphinx on a thread of its own: it reads the pipe,
// reports the words of the utterance being spoken as they change, and the final words when
// the speaker pauses. A script model that cannot be used is logged and listening goes on
// with the general model alone. Each block read is reported with the seconds of sound read so
// far (the sound's clock), with or without results. The script model may be changed while it
// listens.
class LiveDecoder {
public:
    using Setup = EnglishDecoder::Setup;
    // Each is called on the decoder's thread.
    struct Callbacks {
        std::function<void(bool ok, const std::string& why)> ready;
        std::function<void(const std::vector<UtteranceReader::Heard>& results, double soundSeconds)> read;
        std::function<void(const std::string& why)> failed;
        // A model given to `useScript` is the one decoding (`why` empty), or couldn't be used.
        std::function<void(const ScriptLanguageModel::Files& script, const std::string& why)> scriptUsed;
    };

    LiveDecoder(SpeechAudioPipe& pipe, Setup setup, Callbacks callbacks);
    ~LiveDecoder(); // stops
    LiveDecoder(const LiveDecoder&) = delete;
    LiveDecoder& operator=(const LiveDecoder&) = delete;

    // Waits for the thread to end; nothing is called afterwards.
    void stop();
    // Decodes with this script model from the next pause on (a long script's next part): the
    // sound goes on being read meanwhile, and what the decoder has learnt of the voice stays.
    // A model given before the last was taken on replaces it. Any thread.
    void useScript(ScriptLanguageModel::Files script);

private:
    void run();
    std::optional<ScriptLanguageModel::Files> takeNextScript();

    SpeechAudioPipe& pipe_;
    Setup setup_;
    Callbacks callbacks_;
    std::atomic<bool> stopping_{false};
    std::mutex nextLock_;
    std::optional<ScriptLanguageModel::Files> nextScript_;
    std::thread thread_;
};

} // namespace qc::teleprompter
