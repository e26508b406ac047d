#include "platform/audio/AudioCapture.h"
#include "platform/audiooutput/AudioOutput.h"
#include "platform/clock/HostClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace qc::audio {
namespace {

// A 440 Hz tone at half scale, two channels.
class ToneFeed : public AudioFeed {
public:
    void fill(float* out, std::size_t frames) override
    {
        for (std::size_t i = 0; i < frames; ++i, ++n) {
            const float v = 0.5f * std::sin(2 * M_PI * 440 * double(n) / 48000);
            out[2 * i] = out[2 * i + 1] = v;
        }
        filled += frames;
    }
    std::atomic<unsigned long long> filled{0};
    unsigned long long n = 0;
};

// What the monitor heard: how many frames carried sound, and when the first did.
class Listener : public AudioSink {
public:
    void audio(const AudioChunk& chunk) override
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < chunk.frames; ++i)
            if (std::abs(chunk.samples[i * chunk.channels]) > 0.001f) {
                if (first < 0)
                    first = chunk.time + double(i) / 48000;
                ++sounding;
            }
    }
    void ended(const std::string&) override {}
    std::mutex mutex;
    double first = -1;
    long long sounding = 0;
};

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::microseconds(long(seconds * 1e6))); }

TEST(AudioOutput, PlaysTheFeedAndItsClockFollowsWhatIsHeard)
{
    ToneFeed feed;
    auto output = AudioOutput::open(48000, 2, feed);
    ASSERT_TRUE(output->audible());
    Listener listener;
    auto capture = AudioCapture::start({}, listener);
    ASSERT_TRUE(capture) << capture.error();
    sleepFor(0.3);

    EXPECT_EQ(output->heard(), 0);
    const double started = HostClock::now();
    output->start();
    sleepFor(1.0);
    const double heard = output->heard();
    const double elapsed = HostClock::now() - started;
    // The clock lags the wall by the stream's latency (and by what a starved server lost).
    EXPECT_LE(heard, elapsed);
    EXPECT_GE(heard, elapsed * 0.5);
    EXPECT_LT(output->latency(), 0.2) << "a short buffer, so a pause is heard at once";

    output->stop();
    const double stopped = output->heard();
    sleepFor(0.3);
    EXPECT_EQ(output->heard(), stopped) << "a stopped output's clock stands still";
    (*capture)->stop();

    std::lock_guard lock(listener.mutex);
    ASSERT_GT(listener.first, started) << "the tone reached the sound server";
    // The clock counts exactly what came out: a stop drops the rest. (A starved server plays
    // late, never less, so this holds on a loaded machine too.)
    EXPECT_NEAR(double(listener.sounding) / 48000, stopped, 0.03);
}

TEST(AudioOutput, StartingAgainRestartsTheClockAndDropsOldSound)
{
    ToneFeed feed;
    auto output = AudioOutput::open(48000, 2, feed);
    output->start();
    sleepFor(0.4);
    output->stop();
    const double restarted = HostClock::now();
    output->start();
    EXPECT_LT(output->heard(), 0.05);
    // The clock runs again from nothing: once it has counted a tenth of a second, it has counted
    // no more than the time since the start (the old sound is dropped, not played on).
    const double deadline = restarted + 30;
    double heard = 0;
    while ((heard = output->heard()) <= 0.1 && HostClock::now() < deadline)
        sleepFor(0.01);
    EXPECT_GT(heard, 0.1) << "the clock did not run again";
    EXPECT_LE(heard, HostClock::now() - restarted + 0.005);
    output->stop();
}

TEST(AudioOutput, WithoutASoundServerPlaysSilentlyByTheHostClock)
{
    const char* old = std::getenv("PULSE_SERVER");
    ::setenv("PULSE_SERVER", "unix:/nonexistent/quellcast-test-socket", 1);
    ToneFeed feed;
    auto output = AudioOutput::open(48000, 2, feed);
    if (old)
        ::setenv("PULSE_SERVER", old, 1);
    else
        ::unsetenv("PULSE_SERVER");
    EXPECT_FALSE(output->audible());
    const double begun = HostClock::now();
    output->start();
    sleepFor(0.25);
    // The host clock's time since the start, within the output's steps, however late the check.
    const double before = HostClock::now() - begun;
    const double heard = output->heard();
    const double after = HostClock::now() - begun;
    EXPECT_GE(heard, before - 0.05);
    EXPECT_LE(heard, after + 0.005);
    output->stop();
    const double stopped = output->heard();
    sleepFor(0.1);
    EXPECT_EQ(output->heard(), stopped);
    EXPECT_EQ(feed.filled, 0u) << "nothing is pulled when nothing can be heard";
}

} // namespace
} // namespace qc::audio
