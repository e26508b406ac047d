#include "SinkBlocks.h"

#include "base/log/Log.h"
#include "platform/settings/SettingsStore.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "support/EventLoop.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/TeleprompterPanel.h"
#include "teleprompter/voice/VoiceFollower.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/resource.h>

namespace qc::teleprompter {
namespace {

std::vector<float> readWave(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(float(std::int16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8))) / 32768.f);
    return samples;
}

const QString script = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. Every morning I drink a cup of hot coffee with milk. "
    "Tomorrow we will travel to the mountains by train.");

class Desktop : public ::testing::Test {
protected:
    Desktop() : store(std::filesystem::path(dir.path().toStdString()) / "settings.json") {}
    QTemporaryDir dir;
    SettingsStore store;
    LiveFollowers followers;
};

// espeak-ng reads the first two sentences into a PulseAudio source; the teleprompter follows
// them to the start of the third and scrolls.
TEST_F(Desktop, FollowsAVoiceReadingTheScript)
{
    ASSERT_TRUE(speech::SystemRecognizer::supports("en_US"));
    const std::string module = test::commandOutput("pactl load-module module-null-sink sink_name=voice_sink rate=48000 channels=1");
    ASSERT_FALSE(module.empty());
    // A quiet stream keeps the sink awake, so its monitor hears the voice from its first word.
    const std::string keepAwake = test::commandOutput("sh -c 'pacat --playback --device=voice_sink --raw --latency-msec=20 "
                                      "</dev/zero >/dev/null 2>&1 & echo $!'");
    ASSERT_TRUE(test::runSinkInSmallBlocks("voice_sink"));
    const std::string wav = dir.path().toStdString() + "/voice.wav";
    ASSERT_EQ(std::system(("espeak-ng -v en-us -s 150 -w '" + wav + "' 'The quick brown fox jumps over the lazy dog. "
                           "Every morning I drink a cup of hot coffee with milk.'").c_str()), 0);

    const std::string wav16 = dir.path().toStdString() + "/voice16.wav";
    ASSERT_EQ(std::system(("sox '" + wav + "' -r 16000 -c 1 -b 16 '" + wav16 + "'").c_str()), 0);
    qputenv("XDG_CACHE_HOME", dir.path().toUtf8());
    const auto setUpAt = std::chrono::steady_clock::now();
    TeleprompterModel model(store, followers, nullptr);
    model.setScript(script);
    model.microphoneID = [] { return std::string("voice_sink.monitor"); };
    const ScriptDocument document(script, PrompterLanguage::english);
    // A layout of one line per sentence, 46.4 points apart.
    PrompterLayout layout{{}, {}, 46.4, int(document.words.size())};
    for (const auto& sentence : document.sentences) {
        layout.lineTops.push_back(46.4 * sentence.index);
        layout.lineFirstWord.push_back(sentence.firstWord);
    }
    model.setContentHeight(46.4 * 3);
    model.setLayout(layout);
    model.setSessionActive(true);
    model.setFollowVoice(true);
    ASSERT_TRUE(model.hasFollower());
    ASSERT_TRUE(test::waitUntil([&] { return model.isListening() || model.voiceError(); }, 60));
    ASSERT_FALSE(model.voiceError()) << model.voiceError()->toStdString();
    std::fprintf(stderr, "listening after %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - setUpAt).count());

    const auto began = std::chrono::steady_clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
    const auto cpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double cpuBefore = cpuSeconds();
    std::thread player([&] { std::system(("paplay --device=voice_sink '" + wav + "'").c_str()); });
    const int third = document.sentences[2].firstWord;
    // The follower must be at the end of the second sentence, where the reading line moves on to
    // the third: all but its last word read (that one stays lit until the reader goes on).
    const bool reached = test::waitUntil([&] { return model.readWord().value_or(0) >= third - 2; }, 45);
    const double reachedAt = seconds();
    player.join();
    std::fprintf(stderr, "processor while following: %.0f %% of one core\n", 100 * (cpuSeconds() - cpuBefore) / seconds());
    std::fprintf(stderr, "reached %d after %.1f s, read %d\n", int(reached), seconds(), model.readWord().value_or(-1));
    EXPECT_TRUE(reached) << "read words: " << model.readWord().value_or(-1);
    EXPECT_TRUE(test::waitUntil([&] { return model.offset() > 40.0; }, 60))
        << "the text scrolled towards the third line: " << model.offset();

    model.stopVoice();
    test::commandOutput("kill " + keepAwake);
    test::commandOutput("pactl unload-module " + module);

    // The lag from the end of the speech to the dimming of its last words.
    const double spoken = double(readWave(wav16).size()) / 16000;
    std::fprintf(stderr, "voice follow: speech of %.1f s, its end dimmed %.1f s later\n", spoken, reachedAt - spoken);
}

// How many lines of the program's log so far hold `text` (the desktop gives the run a log of
// its own).
std::size_t logLines(const std::string& text)
{
    Log::flush();
    const char* state = std::getenv("XDG_STATE_HOME");
    std::ifstream in(std::filesystem::path(state ? state : "") / "Quellcast/Logs/Quellcast.log");
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(text) != std::string::npos;
    return count;
}

// The chosen microphone is unplugged: before listening starts, and while following. Both times
// the teleprompter listens to the default input instead and follows the voice it hears there;
// nothing fails, and a microphone that is simply gone is not logged as one that refused.
TEST_F(Desktop, AnUnpluggedMicrophoneFallsBackToTheDefaultInput)
{
    ASSERT_TRUE(speech::SystemRecognizer::supports("en_US"));
    qputenv("XDG_CACHE_HOME", dir.path().toUtf8());
    {
        TeleprompterModel model(store, followers, nullptr);
        model.setScript(script);
        model.microphoneID = [] { return std::string("virtmic"); };
        model.setSessionActive(true);
        model.setFollowVoice(true);
        ASSERT_TRUE(test::waitUntil([&] { return model.isListening() || model.voiceError(); }, 60));
        EXPECT_FALSE(model.voiceError()) << model.voiceError()->toStdString();
        EXPECT_EQ(logLines("voice follow: couldn't pick microphone"), 0u);
        model.stopVoice();
    }

    const std::string module = test::commandOutput("pactl load-module module-null-sink sink_name=lost_sink rate=48000 channels=1");
    ASSERT_FALSE(module.empty());
    TeleprompterModel model(store, followers, nullptr);
    model.setScript(script);
    model.microphoneID = [] { return std::string("lost_sink.monitor"); };
    const ScriptDocument document(script, PrompterLanguage::english);
    PrompterLayout layout{{}, {}, 46.4, int(document.words.size())};
    for (const auto& sentence : document.sentences) {
        layout.lineTops.push_back(46.4 * sentence.index);
        layout.lineFirstWord.push_back(sentence.firstWord);
    }
    model.setContentHeight(46.4 * 3);
    model.setLayout(layout);
    model.setFollowVoice(false); // stored on by the first model
    model.setSessionActive(true);
    model.setFollowVoice(true);
    ASSERT_TRUE(test::waitUntil([&] { return model.isListening() || model.voiceError(); }, 60));
    ASSERT_FALSE(model.voiceError()) << model.voiceError()->toStdString();
    int failures = 0;
    QObject::connect(model.follower(), &VoiceFollowing::failure, [&] { ++failures; });
    const std::size_t startedBefore = logLines("voice follow: listening after ");
    test::commandOutput("pactl unload-module " + module);
    EXPECT_TRUE(test::waitUntil([&] { return logLines("voice follow: listening after ") > startedBefore; }, 15))
        << "listening started again on the default input";
    EXPECT_EQ(logLines("voice follow: couldn't pick microphone"), 0u);
    EXPECT_TRUE(model.isListening());
    EXPECT_FALSE(model.voiceError().has_value());

    // The voice, played into the default output, reaches the default input (its monitor).
    const std::string wav = dir.path().toStdString() + "/voice.wav";
    ASSERT_EQ(std::system(("espeak-ng -v en-us -s 150 -w '" + wav + "' 'The quick brown fox jumps over the lazy dog. "
                           "Every morning I drink a cup of hot coffee with milk.'").c_str()), 0);
    std::thread player([&] { std::system(("paplay --device=rec_sink '" + wav + "'").c_str()); });
    const bool followed = test::waitUntil([&] { return model.readWord().value_or(0) >= 6; }, 45);
    player.join();
    EXPECT_TRUE(followed) << "read words: " << model.readWord().value_or(-1);
    EXPECT_EQ(failures, 0);
    model.stopVoice();
}

// A script of thousands of words in the panel: listening begins with the model of the part
// around the reading place alone; the reader moved far on (the text scrolled there), the part
// around the new place is made and the recogniser takes it on without starting again, and the
// reader's sentences there, whose words the first part never had, are followed.
TEST_F(Desktop, ALongScriptIsFollowedWhereverTheReaderMovesIt)
{
    ASSERT_TRUE(speech::SystemRecognizer::supports("en_US"));
    const std::string module = test::commandOutput("pactl load-module module-null-sink sink_name=long_sink rate=48000 channels=1");
    ASSERT_FALSE(module.empty());
    const std::string keepAwake = test::commandOutput("sh -c 'pacat --playback --device=long_sink --raw --latency-msec=20 "
                                                      "</dev/zero >/dev/null 2>&1 & echo $!'");
    ASSERT_TRUE(test::runSinkInSmallBlocks("long_sink"));
    const QString far = QStringLiteral(
        "Seven purple turtles swim beneath the wooden bridge. Our neighbor repairs antique clocks on Sundays.");
    QString lines;
    for (int i = 0; i < 1150; ++i)
        lines += i == 800 ? far + "\n" : QStringLiteral("Line number %1 of a long script.\n").arg(i);
    qputenv("XDG_CACHE_HOME", dir.path().toUtf8());
    TeleprompterModel model(store, followers, nullptr);
    model.setScript(lines);
    model.setFollowVoice(true);
    model.microphoneID = [] { return std::string("long_sink.monitor"); };
    TeleprompterPanel panel(store);
    const std::size_t listeningBefore = logLines("voice follow: listening after ");
    model.restart();
    panel.show(model);
    ASSERT_TRUE(test::waitUntil([&] { return model.isListening() || model.voiceError(); }, 60));
    ASSERT_FALSE(model.voiceError()) << model.voiceError()->toStdString();
    const ScriptDocument& document = *model.document();
    // The first part: words 1 to the sentence that begins after word 2000.
    EXPECT_EQ(logLines("(words 1\u20132"), 1u) << "listening began with the first part's model";
    EXPECT_EQ(logLines(" of " + std::to_string(document.words.size()) + ")"), 1u);

    // The text moved to the far sentences: the part around them is made and taken on.
    int first = 0;
    while (document.words[std::size_t(first)].text != "Seven")
        ++first;
    const int second = document.sentences[std::size_t(document.words[std::size_t(first)].sentenceIndex + 1)].firstWord;
    ASSERT_TRUE(model.layout().has_value());
    model.nudge(model.layout()->y(first) - model.offset());
    EXPECT_TRUE(test::waitUntil([&] { return logLines("listening with the script language model of words") > 0; }, 60))
        << "the part around word " << first << " was not taken on";
    EXPECT_EQ(logLines("voice follow: listening after "), listeningBefore + 1) << "the recogniser started again";

    const std::string wav = dir.path().toStdString() + "/far.wav";
    ASSERT_EQ(std::system(("espeak-ng -v en-us -s 150 -w '" + wav + "' '" + far.toStdString() + "'").c_str()), 0);
    std::thread player([&] { std::system(("paplay --device=long_sink '" + wav + "'").c_str()); });
    const bool reached = test::waitUntil([&] { return model.readWord().value_or(0) >= second - 2; }, 45);
    player.join();
    EXPECT_TRUE(reached) << "read words: " << model.readWord().value_or(-1) << ", the far sentences begin at " << first;
    panel.close();
    model.stopVoice();
    test::commandOutput("kill " + keepAwake);
    test::commandOutput("pactl unload-module " + module);
}

// Ctrl+Alt+P, pressed through XTest like any key, pauses the scrolling from any application.
TEST_F(Desktop, AHotKeyPausesTheScroll)
{
    TeleprompterModel model(store, followers, nullptr);
    QString lines;
    for (int i = 0; i < 60; ++i)
        lines += QStringLiteral("Line number %1 of a long script.\n").arg(i);
    model.setScript(lines);
    TeleprompterPanel panel(store);
    model.restart();
    panel.show(model);
    model.togglePlaying();
    ASSERT_TRUE(model.isPlaying());
    ASSERT_TRUE(test::waitUntil([&] { return model.offset() > 5; }, 10));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto press = [&](KeySym sym, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
    };
    press(XK_Control_L, true);
    press(XK_Alt_L, true);
    press(XK_p, true);
    press(XK_p, false);
    press(XK_Alt_L, false);
    press(XK_Control_L, false);
    XFlush(display);
    EXPECT_TRUE(test::waitUntil([&] { return !model.isPlaying(); }, 60));
    const double paused = model.offset();
    // The scroll's own tick, 60 a second, falls due within the wait, and the loop's last turn
    // fires every timer due by then: a text still scrolling would have moved.
    test::spinEventLoop(0.3);
    EXPECT_EQ(model.offset(), paused);
    XCloseDisplay(display);
    panel.close();
    EXPECT_FALSE(model.sessionActive());
}

} // namespace
} // namespace qc::teleprompter
