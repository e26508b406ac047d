/*
 * Runs recognition on a worker thread: one trial decode, then a loop that drains the pipe into the
 * window, decodes when the window is ready and reports the chunks. Stopping takes two signals, a
 * flag that ends the loop and a control that cuts short a decode under way. Once ready has
 * reported success, the run ends silently if it was stopped and through failed otherwise.
 */
#include "teleprompter/voice/WindowedDecoder.h"

#include "speech/recognizers/DownloadedRecognizers.h"
#include "teleprompter/voice/SpeechAudioPipe.h"

#include <chrono>

namespace qc::teleprompter {

WindowDecode whisperDecode(std::filesystem::path model, std::string language)
{
    // The model path and language are moved into the function, which outlives this call.
    return [model = std::move(model), language = std::move(language)](
               std::span<const float> samples, const std::string& prompt,
               const speech::SpeechControl& control) -> Result<std::vector<DecodedWord>, std::string> {
        auto heard = speech::WhisperRecognizer::words(model, samples, speech::WhisperRequest{language, prompt, true},
                                                      &control);
        if (!heard) {
            // The empty reason marks a cancelled decode; run puts words of its own in its place.
            if (heard.error().kind == speech::SpeechFailure::Kind::cancelled)
                return fail(std::string());
            return fail(heard.error().description());
        }
        std::vector<DecodedWord> words;
        for (const auto& word : *heard)
            words.push_back({QString::fromStdString(word.text), word.start, word.end});
        return words;
    };
}

WindowedDecoder::WindowedDecoder(SpeechAudioPipe& pipe, PrompterLanguage language, WindowDecode decode,
                                 std::shared_ptr<const SharedPrompt> prompt, Callbacks callbacks)
    : pipe_(pipe), language_(language), decode_(std::move(decode)), prompt_(std::move(prompt)),
      callbacks_(std::move(callbacks))
{
    // Started in the body, when all the members run uses have been built. The ready callback may
    // come before the constructor has returned.
    thread_ = std::thread([this] { run(); });
}

WindowedDecoder::~WindowedDecoder()
{
    stop();
}

void WindowedDecoder::stop()
{
    // The flag goes up before the cancel, so a decode that returns because of it finds the flag
    // set and run leaves without calling failed. Calling stop from a callback would make the
    // thread join itself, so it must come from another thread.
    stopping_ = true;
    control_.cancel();
    // False once joined, so the destructor may follow an earlier stop.
    if (thread_.joinable())
        thread_.join();
}

void WindowedDecoder::run()
{
    try {
        // Loads the model (once per process) and proves it decodes.
        const std::vector<float> silence(ListeningWindow::rate, 0.0f);
        if (auto tried = decode_(silence, prompt_->get(), control_); !tried) {
            callbacks_.ready(false, tried.error().empty() ? "listening was stopped" : tried.error());
            return;
        }
        // The trial may succeed although a stop was asked for meanwhile; ready must not then
        // report success.
        if (stopping_.load()) {
            callbacks_.ready(false, "listening was stopped");
            return;
        }
        callbacks_.ready(true, {});
        ListeningWindow window(language_);
        // Room for a tenth of a second: 1600 samples at 16 kHz.
        std::vector<std::int16_t> read(SpeechAudioPipe::outputRate / 10);
        std::vector<float> sound;
        while (!stopping_.load()) {
            // Everything waiting joins the window before a decode, so a slow decode never
            // leaves the window behind the reader.
            std::size_t count = 0;
            while ((count = pipe_.read(read.data(), read.size())) > 0) {
                sound.resize(count);
                // Brings 16-bit samples into the range from -1 up to just under 1: -32768 gives
                // -1.0, 16384 gives 0.5.
                for (std::size_t i = 0; i < count; ++i)
                    sound[i] = float(read[i]) / 32768.0f;
                window.append(sound);
            }
            if (pipe_.hasEnded()) {
                callbacks_.failed("the microphone stopped");
                return;
            }
            if (!window.readyToDecode()) {
                // Keeps the loop from spinning while sound gathers, yet short enough for a stop to
                // be noticed soon.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            auto heard = decode_(window.samples(), prompt_->get(), control_);
            // Looked at before the error, since a cancelled decode also comes back as one. A
            // result that arrives after a stop is dropped.
            if (stopping_.load())
                return;
            if (!heard) {
                callbacks_.failed(heard.error().empty() ? "the recogniser stopped" : heard.error());
                return;
            }
            for (const RecognizerChunk& chunk : window.decoded(*heard))
                callbacks_.chunk(chunk);
        }
    } catch (const std::exception& error) {
        // An exception leaving the thread's function would end the whole process, so it is
        // reported as a failure instead, even if ready was not called yet.
        callbacks_.failed(std::string("the recogniser stopped: ") + error.what());
    } catch (...) {
        callbacks_.failed("the recogniser stopped on an unknown error");
    }
}

} // namespace qc::teleprompter
