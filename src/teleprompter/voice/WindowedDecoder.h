#pragma once

#include "base/Result.h"
#include "speech/transcript/SpeechControl.h"
#include "teleprompter/script/PrompterLanguage.h"
#include "teleprompter/voice/ListeningWindow.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace qc::teleprompter {

class SpeechAudioPipe;

// The text the recogniser is told comes next (the script's coming sentences), set on the main
// thread as the reader moves and read by the decoding thread before each decode.
class SharedPrompt {
public:
    void set(std::string text)
    {
        std::lock_guard guard(lock_);
        text_ = std::move(text);
    }
    std::string get() const
    {
        std::lock_guard guard(lock_);
        return text_;
    }

private:
    mutable std::mutex lock_;
    std::string text_;
};

// One decode of a stretch of 16 kHz mono sound with a prompt; stopped early through the
// control. The error is a sentence; a stop asked for gives an empty one.
using WindowDecode = std::function<Result<std::vector<DecodedWord>, std::string>(
    std::span<const float> samples, const std::string& prompt, const speech::SpeechControl& control)>;

// Whisper with the installed model, in the language's code ("fr", "en").
WindowDecode whisperDecode(std::filesystem::path model, std::string language);

// Live recognition by decoding the last seconds of sound again and again (ListeningWindow) on a
// thread of its own: it reads the pipe, decodes whenever enough new sound arrived, and reports
// each decode's final and volatile words. Before listening it decodes a second of silence, so
// a model that is missing or cannot be loaded is reported as not ready rather than later.
class WindowedDecoder {
public:
    // Each is called on the decoder's thread.
    struct Callbacks {
        std::function<void(bool ok, const std::string& why)> ready;
        std::function<void(const RecognizerChunk& chunk)> chunk;
        std::function<void(const std::string& why)> failed;
    };

    WindowedDecoder(SpeechAudioPipe& pipe, PrompterLanguage language, WindowDecode decode,
                    std::shared_ptr<const SharedPrompt> prompt, Callbacks callbacks);
    ~WindowedDecoder(); // stops
    WindowedDecoder(const WindowedDecoder&) = delete;
    WindowedDecoder& operator=(const WindowedDecoder&) = delete;

    // Stops a decode under way and waits for the thread to end; nothing is called afterwards.
    void stop();

private:
    void run();

    SpeechAudioPipe& pipe_;
    PrompterLanguage language_;
    WindowDecode decode_;
    std::shared_ptr<const SharedPrompt> prompt_;
    Callbacks callbacks_;
    speech::SpeechControl control_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace qc::teleprompter
