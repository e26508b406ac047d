/*
 * Runs an English decoder on its own thread, from loading to the end of listening. run reports
 * through ready whether the decoder started, then loops: it takes a waiting script model between
 * utterances, reads a block from the pipe, feeds it to the UtteranceReader and passes the results
 * to the read callback. Other threads reach it through the stopping_ flag and the one-place
 * nextScript_ slot guarded by nextLock_.
 */
#include "teleprompter/voice/LiveDecoder.h"

#include "base/log/Log.h"
#include "teleprompter/voice/SpeechAudioPipe.h"

#include <chrono>
#include <utility>
#include <vector>

namespace qc::teleprompter {

LiveDecoder::LiveDecoder(SpeechAudioPipe& pipe, Setup setup, Callbacks callbacks)
    : pipe_(pipe), setup_(std::move(setup)), callbacks_(std::move(callbacks))
{
    // Started last, when the members run uses are built; ready may be called before the
    // constructor returns.
    thread_ = std::thread([this] { run(); });
}

LiveDecoder::~LiveDecoder()
{
    stop();
}

void LiveDecoder::stop()
{
    // The flag is set before the join, or the loop would not end. It is looked at once a round, so
    // stop waits for the block in hand. Must not be called from a callback, since the thread
    // cannot join itself. A second call finds nothing to join.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

void LiveDecoder::useScript(ScriptLanguageModel::Files script)
{
    const std::lock_guard held(nextLock_);
    nextScript_ = std::move(script);
}

std::optional<ScriptLanguageModel::Files> LiveDecoder::takeNextScript()
{
    const std::lock_guard held(nextLock_);
    // Empties the slot as it reads it, so a model is taken on once.
    return std::exchange(nextScript_, std::nullopt);
}

void LiveDecoder::run()
{
    try {
        auto loaded = EnglishDecoder::load(setup_);
        // The second load is tried only if a script model was set; without one the first error
        // stands.
        if (!loaded && setup_.script) {
            Log::write("voice follow: " + loaded.error() + "; listening with the general model");
            setup_.script.reset();
            loaded = EnglishDecoder::load(setup_);
        }
        if (!loaded) {
            callbacks_.ready(false, loaded.error());
            return;
        }
        EnglishDecoder& decoder = **loaded;
        if (!decoder.begin()) {
            callbacks_.ready(false, "the recogniser couldn't begin listening");
            return;
        }
        callbacks_.ready(true, {});
        // Room for a tenth of a second at the pipe's rate.
        std::vector<std::int16_t> samples(SpeechAudioPipe::outputRate / 10);
        UtteranceReader reader;
        while (!stopping_.load()) {
            // A new model is taken on in a pause, between two utterances: the decoder changes
            // its search only then, and no word being said is cut.
            if (!reader.inSpeech())
                if (auto next = takeNextScript()) {
                    std::string why;
                    // The model is swapped inside the restart. A refused model only fills why and
                    // listening goes on, while a failed restart ends the thread. Words the restart
                    // returns are reported before scriptUsed.
                    auto heard = reader.restart(decoder, [&] {
                        if (auto used = decoder.useScript(*next); !used)
                            why = used.error();
                    });
                    if (!heard) {
                        callbacks_.failed(heard.error());
                        return;
                    }
                    if (!heard->empty())
                        callbacks_.read(*heard, reader.soundSeconds());
                    if (callbacks_.scriptUsed)
                        callbacks_.scriptUsed(*next, why);
                }
            const std::size_t count = pipe_.read(samples.data(), samples.size());
            if (count == 0) {
                // Asked only after an empty read, so sound still in the pipe is decoded before the
                // end is reported.
                if (pipe_.hasEnded()) {
                    callbacks_.failed("the microphone stopped");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            auto heard = reader.feed(decoder, samples.data(), count);
            if (!heard) {
                callbacks_.failed(heard.error());
                return;
            }
            callbacks_.read(*heard, reader.soundSeconds());
        }
        decoder.finish();
    } catch (const std::exception& error) {
        // An exception leaving the thread's function would end the whole program, so it is turned
        // into a failed call.
        callbacks_.failed(std::string("the recogniser stopped: ") + error.what());
    } catch (...) {
        callbacks_.failed("the recogniser stopped on an unknown error");
    }
}

} // namespace qc::teleprompter
