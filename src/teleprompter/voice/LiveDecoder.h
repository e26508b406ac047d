#pragma once

#include "teleprompter/voice/EnglishDecoder.h"
#include "teleprompter/voice/UtteranceReader.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace qc::teleprompter {

class SpeechAudioPipe;

// Live recognition of English with pocketsphinx on a thread of its own: it reads the pipe,
// reports the words of the utterance being spoken as they change, and the final words when
// the speaker pauses. A script model that cannot be used is logged and listening goes on
// with the general model alone. Each block read is reported with the seconds of sound read so
// far (the sound's clock), with or without results.
class LiveDecoder {
public:
    using Setup = EnglishDecoder::Setup;
    // Each is called on the decoder's thread.
    struct Callbacks {
        std::function<void(bool ok, const std::string& why)> ready;
        std::function<void(const std::vector<UtteranceReader::Heard>& results, double soundSeconds)> read;
        std::function<void(const std::string& why)> failed;
    };

    LiveDecoder(SpeechAudioPipe& pipe, Setup setup, Callbacks callbacks);
    ~LiveDecoder(); // stops
    LiveDecoder(const LiveDecoder&) = delete;
    LiveDecoder& operator=(const LiveDecoder&) = delete;

    // Waits for the thread to end; nothing is called afterwards.
    void stop();

private:
    void run();

    SpeechAudioPipe& pipe_;
    Setup setup_;
    Callbacks callbacks_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace qc::teleprompter
