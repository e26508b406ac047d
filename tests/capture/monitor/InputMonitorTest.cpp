#include "platform/camera/pattern/LogLines.h"
#include "capture/monitor/InputMonitor.h"
#include "platform/camera/pattern/ManualCamera.h"
#include "platform/camera/pattern/WaitFor.h"
#include "platform/camera/pattern/TestPatternCamera.h"
#include "platform/clock/HostClock.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace qc {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

test::LogLines& logLines()
{
    static test::LogLines lines;
    return lines;
}

std::vector<std::string> matching(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// A tone played into the test desktop's output, heard on its monitor.
void playTone(const test::TempDir& dir, double seconds)
{
    const auto wav = dir / "tone.wav";
    const std::string make = "sox -q -n -r 48000 -c 2 '" + wav.string() + "' synth " + std::to_string(seconds)
                             + " sine 440 vol 0.5";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_EQ(std::system(("paplay --device=rec_sink '" + wav.string() + "' &").c_str()), 0);
}

TEST(InputMonitor, LevelBars)
{
    struct Case {
        float db, bar;
    };
    for (const Case& c : {Case{-160, 0}, Case{-60, 0}, Case{-35, 0.5f}, Case{-10, 1}, Case{0, 1}, Case{-50, 0.2f}})
        EXPECT_FLOAT_EQ(InputMonitor::levelBar(c.db), c.bar) << c.db;
}

TEST(InputMonitor, TellsASilentMicrophoneFromOneThatHearsSound)
{
    logLines().since();
    test::TempDir dir;
    SettingsStore store(dir / "settings.json");
    InputMonitor monitor(store);
    int heardCalls = 0;
    monitor.onHeard = [&] { ++heardCalls; };
    const std::optional<std::string> mic = "rec_sink.monitor";

    const double opened = HostClock::now();
    monitor.monitorMic(true, mic);
    monitor.monitorMic(true, mic); // the same device: left running
    EXPECT_FALSE(monitor.micSilent());
    ASSERT_TRUE(test::waitFor([&] { return monitor.micSilent(); }));
    EXPECT_GE(HostClock::now() - opened, 3.0);
    EXPECT_TRUE(monitor.micSeemsDead()) << "never heard before";
    EXPECT_EQ(monitor.levels(), std::vector<float>(12, 0.0f));
    auto lines = logLines().since();
    EXPECT_EQ(matching(lines, "input monitor: mic open").size(), 1u);
    ASSERT_EQ(matching(lines, "input monitor: mic silent").size(), 1u);
    EXPECT_THAT(matching(lines, "input monitor: mic silent")[0],
                ::testing::AnyOf("input monitor: mic silent (peak -160 dB)", "input monitor: mic silent (no level)"));

    // Sound after the verdict turns it back, and the microphone is remembered once.
    playTone(dir, 1.5);
    ASSERT_TRUE(test::waitFor([&] { return !monitor.micSilent(); }));
    EXPECT_THAT(logLines().since(), Contains(HasSubstr("input monitor: mic has sound (peak -")));
    ASSERT_TRUE(test::waitFor([&] {
        return std::count_if(monitor.levels().begin(), monitor.levels().end(), [](float b) { return b > 0.8f; }) >= 4;
    }));
    EXPECT_GT(monitor.levels().back(), 0.8f) << "newest last";
    EXPECT_EQ(heardCalls, 1);
    EXPECT_EQ(store.value("micsHeard"), nlohmann::json::array({"rec_sink.monitor"}));
    EXPECT_FALSE(monitor.micSeemsDead());

    // Once the tone ends, the bars fall and the verdict stays "heard" for this opening.
    ASSERT_TRUE(test::waitFor([&] { return monitor.levels() == std::vector<float>(12, 0.0f); }));
    EXPECT_FALSE(monitor.micSilent());
    EXPECT_EQ(heardCalls, 1);

    // A new opening starts afresh; hearing it again neither repeats the entry nor the call twice.
    monitor.monitorMic(false, mic);
    monitor.monitorMic(true, mic);
    playTone(dir, 0.5);
    ASSERT_TRUE(test::waitFor([&] { return heardCalls == 2; }));
    EXPECT_EQ(store.value("micsHeard"), nlohmann::json::array({"rec_sink.monitor"}));
    monitor.monitorMic(false, mic);
    EXPECT_THAT(matching(logLines().since(), "input monitor: mic closed"),
                ElementsAre("input monitor: mic closed (heard)", "input monitor: mic closed (heard)"));
    EXPECT_EQ(monitor.levels(), std::vector<float>(12, 0.0f));
}

TEST(InputMonitor, KeepsTheVerdictOnlyForItsOwnDevice)
{
    // An input of its own that nothing plays into.
    const std::string module = run("pactl load-module module-null-sink sink_name=quiet_sink");
    ASSERT_FALSE(module.empty());
    logLines().since();
    test::TempDir dir;
    SettingsStore store(dir / "settings.json");
    store.setValue("micsHeard", nlohmann::json::array({"rec_sink.monitor"}));
    InputMonitor monitor(store);
    const std::optional<std::string> quiet = "quiet_sink.monitor";

    monitor.monitorMic(true, quiet);
    ASSERT_TRUE(test::waitFor([&] { return monitor.micSilent(); }));
    monitor.monitorMic(false, quiet, true);
    EXPECT_TRUE(monitor.micSilent());
    EXPECT_TRUE(monitor.micSeemsDead());
    // Opening another device closes the first and forgets its verdict.
    monitor.monitorMic(true, std::string("rec_sink.monitor"));
    EXPECT_FALSE(monitor.micSilent());
    EXPECT_FALSE(monitor.micSeemsDead());
    monitor.monitorMic(false, std::string("rec_sink.monitor"));

    monitor.monitorMic(true, quiet);
    ASSERT_TRUE(test::waitFor([&] { return monitor.micSilent(); }));
    monitor.monitorMic(false, std::string("rec_sink.monitor"), true); // another device: forgotten
    EXPECT_FALSE(monitor.micSilent());
    EXPECT_FALSE(monitor.micSeemsDead());
    const auto lines = logLines().since();
    EXPECT_EQ(matching(lines, "input monitor: mic open").size(), 3u);
    EXPECT_EQ(matching(lines, "input monitor: mic closed (nothing heard)").size(), 3u);
    run("pactl unload-module " + module);
}

TEST(InputMonitor, AnUnknownMicrophoneFallsBackToTheDefaultInput)
{
    test::TempDir dir;
    SettingsStore store(dir / "settings.json");
    InputMonitor monitor(store);
    monitor.monitorMic(true, std::string("no-such-microphone"));
    playTone(dir, 1.0);
    ASSERT_TRUE(test::waitFor([&] { return store.value("micsHeard").has_value(); }));
    // The default input of the test desktop is the output's monitor; the key is the one asked for.
    EXPECT_EQ(store.value("micsHeard"), nlohmann::json::array({"no-such-microphone"}));
    monitor.monitorMic(false, std::nullopt);
}

TEST(InputMonitor, MeasuresBrightnessOnASparseGrid)
{
    using test::solidFrame;
    EXPECT_EQ(InputMonitor::luma(solidFrame(4, 4, 0, 10, 20, 31)), 20.0f) << "(B + G + R) / 3 in integers";
    EXPECT_EQ(InputMonitor::luma(camera::CameraFrame{}), std::nullopt);

    // One bright pixel: a 100 × 50 picture is sampled everywhere, a 1920 × 1080 one every 30th
    // pixel each way.
    auto withDot = [](int w, int h, int x, int y) {
        camera::CameraFrame f = solidFrame(w, h, 0, 0, 0, 0);
        auto* p = const_cast<std::uint8_t*>(f.data) + y * f.stride + x * 4;
        p[0] = p[1] = p[2] = 255;
        return f;
    };
    EXPECT_FLOAT_EQ(*InputMonitor::luma(withDot(100, 50, 99, 49)), 255.0f / 5000);
    EXPECT_FLOAT_EQ(*InputMonitor::luma(withDot(1920, 1080, 31, 31)), 0.0f);
    EXPECT_FLOAT_EQ(*InputMonitor::luma(withDot(1920, 1080, 30, 30)), 255.0f / (64 * 36));
}

TEST(InputMonitor, TellsABlackCameraFromADarkOne)
{
    logLines().since();
    InputMonitor monitor;
    {
        test::TestPatternCamera black("color=c=black:size=320x180:rate=30");
        monitor.watchCamera(black);
        ASSERT_TRUE(black.start());
        const double started = HostClock::now();
        ASSERT_TRUE(test::waitFor([&] { return monitor.cameraBlack(); }));
        EXPECT_GE(HostClock::now() - started, 1.5);
        black.stop();
    }
    EXPECT_THAT(logLines().since(), ElementsAre("input monitor: camera black (luma 0)"));

    // A dark grey picture just above the threshold, handed over directly as during a take,
    // from two threads at once.
    test::TestPatternCamera grey("color=c=0x0f0f0f:size=320x180:rate=30");
    test::TestPatternCamera greyToo("color=c=0x0f0f0f:size=320x180:rate=30");
    // When the last picture was handed over: the detector has had pictures for as long as that.
    std::atomic<double> handedAt{0};
    const auto handOver = [&](const camera::CameraFrame& f) {
        monitor.cameraFrame(f);
        handedAt = HostClock::now();
    };
    grey.addObserver(handOver);
    greyToo.addObserver(handOver);
    ASSERT_TRUE(grey.start());
    ASSERT_TRUE(greyToo.start());
    ASSERT_TRUE(test::waitFor([&] { return !monitor.cameraBlack(); }));
    // Dark pictures for well over the detector's 1.5 s, and what it published on them heard.
    const double lit = HostClock::now();
    ASSERT_TRUE(test::waitUntil([&] { return handedAt > lit + 2.5; }, 60)) << "the cameras stopped";
    ASSERT_TRUE(test::waitUntilQueuedWorkRan());
    EXPECT_FALSE(monitor.cameraBlack());
    grey.stop();
    greyToo.stop();
    EXPECT_THAT(logLines().since(), ElementsAre("input monitor: camera has a picture (luma 15)"));
}

} // namespace
} // namespace qc
