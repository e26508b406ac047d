#include "SinkBlocks.h"

#include "fixtures/TinyModels.h"
#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/voice/SpeechFollowSource.h"
#include "teleprompter/voice/VoiceFollower.h"

#include <QCoroTask>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <cstdio>
#include <thread>

namespace qc::teleprompter {
namespace {

std::string made(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    return folder.string();
}

const QString frenchScript = QString::fromUtf8("Le chat dort sur le canapé. Il rêve d'un oiseau bleu. Demain, il ira au jardin.");

// The French road as the application wires it: the follower makers of the executable, the
// model store's files and settings, and a PulseAudio source, with a generated Whisper model.
class WhisperRoad : public ::testing::Test {
protected:
    test::TempDir home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", made(home / "config")};
    test::ScopedEnv data{"XDG_DATA_HOME", made(home / "data")};
    test::ScopedEnv cache{"XDG_CACHE_HOME", made(home / "cache")};
    SettingsStore store{home / "prompter.json"};
    LiveFollowers followers;

    void installWhisper()
    {
        std::filesystem::create_directories(speech::whisperModelFile().parent_path());
        fixtures::writeTinyWhisperModel(speech::whisperModelFile());
        SettingsStore::application().set(speech::whisperModelBytesSetting,
                                         std::int64_t(std::filesystem::file_size(speech::whisperModelFile())));
        ASSERT_TRUE(speech::whisperInstalled());
    }
};

TEST_F(WhisperRoad, TheRecordSlotAndTheStartSayWhereToGetTheFrenchModel)
{
    // English is followed by pocketsphinx here, which comes with the system.
    EXPECT_FALSE(followers.needsDownloadedModel(PrompterLanguage::english));
    EXPECT_TRUE(followers.needsDownloadedModel(PrompterLanguage::french));

    TeleprompterModel model(store, followers, nullptr);
    model.setScript(frenchScript);
    model.setLanguage(PrompterLanguage::french);
    model.setEnabled(true);
    model.setFollowVoice(true);
    model.prepareVoiceModel();
    const auto* failed = std::get_if<VoiceModelFailed>(&model.voiceModel());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->language, PrompterLanguage::french);
    EXPECT_EQ(failed->message.toStdString(), speech::WhisperRecognizer::notInstalledSentence());

    // A follower started all the same says the same sentence.
    model.setSessionActive(true);
    model.startVoice();
    ASSERT_TRUE(test::waitUntil([&] { return model.voiceError().has_value(); }, 10));
    EXPECT_EQ(model.voiceError()->toStdString(), speech::WhisperRecognizer::notInstalledSentence());
    model.stopVoice();

    installWhisper();
    model.prepareVoiceModel();
    EXPECT_TRUE(std::holds_alternative<VoiceModelReady>(model.voiceModel()));
    // English needs nothing downloaded: ready whatever Whisper's state.
    model.setLanguage(PrompterLanguage::english);
    model.prepareVoiceModel();
    EXPECT_TRUE(std::holds_alternative<VoiceModelReady>(model.voiceModel()));
}

// A French reading into a PulseAudio source comes out of the source as updates: words open
// first, then final in a closed segment; stopping ends listening cleanly.
TEST_F(WhisperRoad, AFrenchVoiceBecomesTranscriptUpdates)
{
    installWhisper();
    const std::string module = test::commandOutput("pactl load-module module-null-sink sink_name=whisper_sink rate=48000 channels=1");
    ASSERT_FALSE(module.empty());
    const std::string keepAwake = test::commandOutput("sh -c 'pacat --playback --device=whisper_sink --raw --latency-msec=20 "
                                        "</dev/zero >/dev/null 2>&1 & echo $!'");
    ASSERT_TRUE(test::runSinkInSmallBlocks("whisper_sink"));
    const std::string wav = (home / "voix.wav").string();
    ASSERT_EQ(std::system(("espeak-ng -v fr -s 150 -w '" + wav + "' \"Le chat dort sur le canapé. Il rêve d'un oiseau "
                           "bleu.\"").c_str()), 0);

    const auto began = std::chrono::steady_clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
    SpeechFollowSource source;
    // Whisper on the installed model, given no prompt: the generated model's answer to one is
    // a lone full stop. What the source would prompt with is kept.
    std::mutex promptsLock;
    std::vector<std::string> prompts;
    const WindowDecode whisper = whisperDecode(speech::whisperModelFile(), "fr");
    source.windowDecode = [&](std::span<const float> samples, const std::string& prompt,
                              const speech::SpeechControl& control) {
        {
            std::lock_guard guard(promptsLock);
            prompts.push_back(prompt);
        }
        return whisper(samples, std::string(), control);
    };
    std::vector<TranscriptUpdate> updates;
    source.onUpdate = [&](const TranscriptUpdate& update) { updates.push_back(update); };
    std::optional<Result<void, std::string>> started;
    const ScriptDocument document(frenchScript, PrompterLanguage::french);
    auto starting = [&]() -> QCoro::Task<> { started = co_await source.start(document, "whisper_sink.monitor"); };
    starting();
    ASSERT_TRUE(test::waitUntil([&] { return started.has_value(); }, 60));
    ASSERT_TRUE(*started) << started->error();
    EXPECT_EQ(source.road(), FollowRoad::whisper);
    EXPECT_TRUE(source.isRunning());
    std::fprintf(stderr, "listening after %.1f s\n", seconds());

    std::thread player([&] { std::system(("paplay --device=whisper_sink '" + wav + "'").c_str()); });
    const bool heardFinal = test::waitUntil(
        [&] {
            return std::any_of(updates.begin(), updates.end(),
                               [](const TranscriptUpdate& u) { return u.isFinal && !u.words.empty(); });
        },
        // The speech lasts seconds and takes 17 s to be final on a quiet machine, 58-63 s with every core
        // busy; the limit is for a recogniser that never answers.
        240);
    std::fprintf(stderr, "final words after %.1f s, %zu updates\n", seconds(), updates.size());
    player.join();
    source.stop();
    test::commandOutput("kill " + keepAwake);
    test::commandOutput("pactl unload-module " + module);

    ASSERT_TRUE(heardFinal);
    ASSERT_FALSE(updates.empty());
    EXPECT_FALSE(updates.front().isFinal);
    std::int64_t segment = 0;
    for (const auto& update : updates) {
        EXPECT_GE(update.segmentID, segment);
        segment = update.segmentID;
    }
    EXPECT_FALSE(source.isRunning());
    {
        std::lock_guard guard(promptsLock);
        ASSERT_FALSE(prompts.empty());
        // Reading begins at the first word: the first three sentences.
        EXPECT_EQ(prompts.back(), frenchScript.toStdString());
    }
    // Stopping joined the decoder's threads: what they sent before ends with what was queued.
    const std::size_t afterStop = updates.size();
    ASSERT_TRUE(test::waitUntilQueuedWorkRan());
    EXPECT_EQ(updates.size(), afterStop);
}

// A Whisper road whose decodes keep failing is restarted after growing waits, then reported
// once, and nothing more is tried. The waits are given in tenths of the application's, so
// that giving up comes in 1.5 s rather than 15.
TEST_F(WhisperRoad, ADecoderThatKeepsFailingIsRetriedThenReportedOnce)
{
    installWhisper();
    const std::string module = test::commandOutput("pactl load-module module-null-sink sink_name=retry_sink rate=48000 channels=1");
    ASSERT_FALSE(module.empty());
    const std::string noise = test::commandOutput("sh -c 'pacat --playback --device=retry_sink --raw --latency-msec=20 --format=s16le --rate=48000 "
                                    "--channels=1 </dev/urandom >/dev/null 2>&1 & echo $!'");
    ASSERT_TRUE(test::runSinkInSmallBlocks("retry_sink"));
    SpeechFollowSource source;
    source.retryDelays = {0.05, 0.1, 0.2, 0.4, 0.8};
    std::atomic<int> broken{0};
    source.windowDecode = [&](std::span<const float> samples, const std::string&,
                              const speech::SpeechControl&) -> Result<std::vector<DecodedWord>, std::string> {
        if (std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }))
            return std::vector<DecodedWord>{}; // the check before listening passes
        ++broken;
        return fail(std::string("the decoder broke"));
    };
    std::vector<QString> failures;
    source.onFailure = [&](const QString& message) { failures.push_back(message); };
    std::optional<Result<void, std::string>> started;
    const ScriptDocument document(frenchScript, PrompterLanguage::french);
    auto starting = [&]() -> QCoro::Task<> { started = co_await source.start(document, "retry_sink.monitor"); };
    starting();
    ASSERT_TRUE(test::waitUntil([&] { return started.has_value(); }, 30));
    ASSERT_TRUE(*started) << started->error();
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(test::waitUntil([&] { return !failures.empty(); }, 45));
    const double reportedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // A restart wrongly planned after giving up would open the input once its wait is over:
    // a timer of the same thread set now for longer than the longest wait fires after it, and
    // the restart then either listens or has already failed its decode.
    const double longest = *std::max_element(source.retryDelays.begin(), source.retryDelays.end());
    bool waited = false;
    QTimer::singleShot(int(std::lround(longest * 1000)) + 50, [&] { waited = true; });
    ASSERT_TRUE(test::waitUntil([&] { return waited; }, 60));
    ASSERT_TRUE(test::waitUntilQueuedWorkRan());
    EXPECT_FALSE(source.listening()) << "a restart was planned after giving up";
    test::commandOutput("kill " + noise);
    test::commandOutput("pactl unload-module " + module);

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].toStdString(), "The decoder broke. Turn Follow My Voice off and on.");
    // The first decode and one after each of the five restarts.
    EXPECT_EQ(broken.load(), 6);
    // Every wait was waited: they add up to 1.55 s.
    EXPECT_GT(reportedAfter, 1.5);
    EXPECT_FALSE(source.isRunning());
}

} // namespace
} // namespace qc::teleprompter
