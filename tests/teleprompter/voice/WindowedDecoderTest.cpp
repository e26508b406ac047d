#include "fixtures/TinyModels.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "support/TempDir.h"
#include "teleprompter/voice/ListeningWindow.h"
#include "teleprompter/voice/SpeechAudioPipe.h"
#include "teleprompter/voice/WindowedDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace qc::teleprompter {
namespace {

using namespace std::chrono_literals;

// What the decoder reported, collected from its thread.
struct Heard {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<std::pair<bool, std::string>> ready;
    std::vector<RecognizerChunk> chunks;
    std::vector<std::string> failures;

    WindowedDecoder::Callbacks callbacks()
    {
        return {[this](bool ok, const std::string& why) { note([&] { ready = {ok, why}; }); },
                [this](const RecognizerChunk& chunk) { note([&] { chunks.push_back(chunk); }); },
                [this](const std::string& why) { note([&] { failures.push_back(why); }); }};
    }
    template <typename Change>
    void note(Change change)
    {
        std::lock_guard guard(lock);
        change();
        changed.notify_all();
    }
    template <typename Done>
    bool waitFor(Done done, std::chrono::seconds limit = 20s)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, limit, done);
    }
};

// A voice-like sound at 48 kHz, as the microphone delivers it.
void speak(SpeechAudioPipe& pipe, double seconds, double& phase)
{
    std::vector<float> sound(std::size_t(seconds * 48000));
    for (float& sample : sound) {
        sample = float(0.3 * std::sin(phase) * (0.6 + 0.4 * std::sin(phase / 97)));
        phase += 2 * M_PI * 220 / 48000;
    }
    pipe.audio({sound.data(), sound.size(), 1, 0});
}

class WindowedWhisper : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        model = new test::TempDir;
        fixtures::writeTinyWhisperModel(*model / "tiny.bin");
    }
    static void TearDownTestSuite()
    {
        delete model;
        model = nullptr;
    }
    static inline test::TempDir* model = nullptr;

    SpeechAudioPipe pipe{48000, 1};
    Heard heard;
    std::shared_ptr<SharedPrompt> prompt = std::make_shared<SharedPrompt>();
};

// The tiny model hears its three words in any sound: they come out volatile first, then final
// once a second decode agrees, and every decode is given the prompt of the moment.
TEST_F(WindowedWhisper, SoundInVolatileThenFinalWordsOutWithThePrompt)
{
    std::mutex promptsLock;
    std::vector<std::string> prompts;
    std::atomic<int> decodes{0};
    const WindowDecode real = whisperDecode(*model / "tiny.bin", "fr");
    const WindowDecode watched = [&](std::span<const float> samples, const std::string& text,
                                     const speech::SpeechControl& control) {
        {
            std::lock_guard guard(promptsLock);
            prompts.push_back(text);
        }
        // The generated model's answer changes with a prompt (often to a lone full stop), so it
        // decodes without one here; that the prompt reaches the library is checked below.
        auto words = real(samples, std::string(), control);
        heard.note([&] { ++decodes; });
        return words;
    };
    const std::string coming = "Le chat dort sur le canapé. Il rêve d'un oiseau bleu. Demain, il ira au jardin.";
    prompt->set(coming);
    pipe.connect();
    WindowedDecoder decoder(pipe, PrompterLanguage::french, watched, prompt, heard.callbacks());
    ASSERT_TRUE(heard.waitFor([&] { return heard.ready.has_value(); }, 60s));
    ASSERT_TRUE(heard.ready->first) << heard.ready->second;

    // The sound comes on the test's own clock, a decode's step at a time, each step once the
    // decode of the last one is done: the pace of a microphone on a machine that keeps up,
    // however long a busy machine takes to decode. Sound faster than the decodes would slide
    // words out of the window before a second decode could confirm them.
    const auto finalSeen = [&] {
        return std::any_of(heard.chunks.begin(), heard.chunks.end(),
                           [](const RecognizerChunk& chunk) { return chunk.isFinal && !chunk.words.empty(); });
    };
    const double step = ListeningWindow::decodeStep + 0.1;
    double phase = 0;
    double fed = 0;
    const int before = decodes;
    int wanted = before;
    for (int steps = 0; steps < 60; ++steps) {
        {
            std::lock_guard guard(heard.lock);
            if (finalSeen())
                break;
        }
        speak(pipe, step, phase);
        fed += step;
        if (fed < ListeningWindow::shortestDecode)
            continue;
        ++wanted;
        ASSERT_TRUE(heard.waitFor([&] { return decodes >= wanted || !heard.failures.empty(); }, 120s))
            << "no decode of the sound up to " << fed << " s";
    }
    decoder.stop();

    ASSERT_TRUE(finalSeen()) << decodes - before << " decodes of " << fed << " s of sound";
    EXPECT_TRUE(heard.failures.empty()) << heard.failures.front();
    // The first words arrive volatile, and the final ones are words the volatile ones held.
    const auto firstWords = std::find_if(heard.chunks.begin(), heard.chunks.end(),
                                         [](const RecognizerChunk& chunk) { return !chunk.words.empty(); });
    ASSERT_NE(firstWords, heard.chunks.end());
    EXPECT_FALSE(firstWords->isFinal);
    std::vector<QString> spoken;
    for (const char* word : fixtures::tinyWhisperWords)
        spoken.push_back(ScriptDocument::normalize(QString::fromUtf8(word)));
    for (const auto& chunk : heard.chunks)
        for (const auto& word : chunk.words)
            EXPECT_NE(std::find(spoken.begin(), spoken.end(), word.normalized), spoken.end())
                << word.text.toStdString();
    // Final ranges only move forward: the window never gives back sound it let go of.
    double lastFinal = 0;
    for (const auto& chunk : heard.chunks)
        if (chunk.isFinal) {
            EXPECT_GE(chunk.rangeEnd, lastFinal);
            lastFinal = chunk.rangeEnd;
        }
    std::lock_guard guard(promptsLock);
    ASSERT_GE(prompts.size(), 3u); // the check at start and two decodes at least
    for (const auto& text : prompts)
        EXPECT_EQ(text, coming);
}

// The prompt reaches the library: the same sound decodes differently with the coming sentences
// than without them.
TEST_F(WindowedWhisper, ThePromptChangesWhatIsHeard)
{
    std::vector<float> sound(8 * 16000);
    double phase = 0;
    for (float& sample : sound) {
        sample = float(0.3 * std::sin(phase) * (0.6 + 0.4 * std::sin(phase / 97)));
        phase += 2 * M_PI * 220 / 16000;
    }
    const WindowDecode decode = whisperDecode(*model / "tiny.bin", "fr");
    const speech::SpeechControl control;
    const auto plain = decode(sound, "", control);
    const auto prompted = decode(sound, "Le chat dort sur le canapé. Il rêve d'un oiseau bleu. Demain, il ira au jardin.", control);
    ASSERT_TRUE(plain) << plain.error();
    ASSERT_TRUE(prompted) << prompted.error();
    const auto described = [](const std::vector<DecodedWord>& words) {
        std::string text;
        for (const auto& word : words)
            text += word.text.toStdString() + "@" + std::to_string(word.start) + "-" + std::to_string(word.end) + " ";
        return text;
    };
    EXPECT_NE(described(*plain), described(*prompted));
    EXPECT_EQ(described(*plain), described(*decode(sound, "", control))); // a decode is repeatable
}

// Stopping cancels a decode under way instead of waiting for it, and nothing is reported after.
TEST_F(WindowedWhisper, StopCancelsADecodeUnderWay)
{
    std::atomic<int> decodes{0};
    std::atomic<bool> cancelledInside{false};
    const WindowDecode slow = [&](std::span<const float>, const std::string&,
                                  const speech::SpeechControl& control) -> Result<std::vector<DecodedWord>, std::string> {
        if (decodes++ == 0)
            return std::vector<DecodedWord>{}; // the check at start
        while (!control.cancelled())
            std::this_thread::sleep_for(5ms);
        cancelledInside = true;
        return fail(std::string());
    };
    pipe.connect();
    auto decoder = std::make_unique<WindowedDecoder>(pipe, PrompterLanguage::english, slow, prompt, heard.callbacks());
    double phase = 0;
    speak(pipe, 1.5, phase);
    ASSERT_TRUE(heard.waitFor([&] { return heard.ready.has_value(); }));
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (decodes < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(decodes.load(), 2);
    const auto stopping = std::chrono::steady_clock::now();
    decoder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s);
    EXPECT_TRUE(cancelledInside);
    EXPECT_TRUE(heard.failures.empty());
    EXPECT_TRUE(heard.chunks.empty());

    // The real library stops too: a decoder stopped while it decodes shuts down cleanly.
    Heard again;
    pipe.connect();
    {
        WindowedDecoder real(pipe, PrompterLanguage::french, whisperDecode(*model / "tiny.bin", "fr"), prompt,
                             again.callbacks());
        ASSERT_TRUE(again.waitFor([&] { return again.ready.has_value(); }, 60s));
        speak(pipe, 6, phase);
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_TRUE(again.failures.empty());
}

// A missing or damaged model is a sentence saying what to do, before any listening.
TEST_F(WindowedWhisper, MissingAndDamagedModelsAreSentences)
{
    test::TempDir folder;
    {
        std::ofstream junk(folder / "junk.bin", std::ios::binary);
        junk << "not a model at all, just some bytes";
    }
    const struct {
        std::filesystem::path file;
        std::string sentence;
    } cases[] = {
        {folder / "absent.bin", speech::WhisperRecognizer::notInstalledSentence()},
        {folder / "junk.bin", speech::WhisperRecognizer::damagedSentence()},
    };
    for (const auto& c : cases) {
        Heard result;
        WindowedDecoder decoder(pipe, PrompterLanguage::french, whisperDecode(c.file, "fr"), prompt,
                                result.callbacks());
        ASSERT_TRUE(result.waitFor([&] { return result.ready.has_value(); }));
        EXPECT_FALSE(result.ready->first);
        EXPECT_EQ(result.ready->second, c.sentence);
    }
}

// The microphone going away ends listening with a reason, which the source retries.
TEST_F(WindowedWhisper, TheMicrophoneEndingIsAFailure)
{
    const WindowDecode quiet = [](std::span<const float>, const std::string&, const speech::SpeechControl&) {
        return Result<std::vector<DecodedWord>, std::string>(std::vector<DecodedWord>{});
    };
    WindowedDecoder decoder(pipe, PrompterLanguage::english, quiet, prompt, heard.callbacks());
    ASSERT_TRUE(heard.waitFor([&] { return heard.ready.has_value(); }));
    pipe.ended("the device was unplugged");
    ASSERT_TRUE(heard.waitFor([&] { return !heard.failures.empty(); }));
    EXPECT_EQ(heard.failures.front(), "the microphone stopped");
}

} // namespace
} // namespace qc::teleprompter
