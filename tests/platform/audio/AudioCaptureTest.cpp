/*
 * Runs AudioCapture against a live sound server, which the tests drive from outside with paplay
 * and pactl. A sink notes the pieces and the end notice it is given, and the tests judge the
 * capture by those notes: stamps, loudness and how often an end was reported. The last test needs
 * no sound, because there the start itself must fail.
 */
#include "platform/audio/AudioCapture.h"
#include "platform/clock/HostClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace qc::audio {
namespace {

using namespace std::chrono_literals;

// The callbacks write these fields under the mutex, so a test takes it too before reading them.
struct Collect : AudioSink {
    std::mutex mutex;
    std::vector<double> times;         // of each piece
    std::vector<double> lateness;      // now minus the piece's end, when it arrived
    double loudest = 0;
    int ends = 0;
    std::string why;
    void audio(const AudioChunk& c) override
    {
        std::lock_guard lock(mutex);
        times.push_back(c.time);
        // A piece of 480 frames stamped 10.00 ends at 10.01; if it arrives at 10.03, its lateness
        // is 0.02. The divisor is the rate the tests ask for.
        lateness.push_back(HostClock::now() - (c.time + double(c.frames) / 48000.0));
        for (std::size_t i = 0; i < c.frames * c.channels; ++i)
            loudest = std::max(loudest, double(std::fabs(c.samples[i])));
    }
    void ended(const std::string& w) override
    {
        std::lock_guard lock(mutex);
        ++ends;
        why = w;
    }
};

// Returns what the command printed, with its line breaks, or an empty string when popen fails. The
// exit status is dropped, so a caller has to judge by the text.
std::string run(const char* command)
{
    std::string out;
    if (FILE* p = popen(command, "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}

TEST(AudioCapture, RecordsTheSystemSoundStampedOnTheHostClock)
{
    test::TempDir dir;
    const std::string wav = (dir / "tone.wav").string();
    ASSERT_EQ(std::system(("sox -q -n -r 48000 -c 2 '" + wav + "' synth 2 sine 440 vol 0.5").c_str()), 0);
    Collect sink;
    const double before = HostClock::now();
    auto capture = AudioCapture::start({AudioSource::systemSound, std::nullopt, 2, 48000}, sink);
    ASSERT_TRUE(capture) << capture.error();
    ASSERT_EQ(std::system(("paplay '" + wav + "'").c_str()), 0);
    // Gives the last pieces time to arrive before the stop.
    std::this_thread::sleep_for(200ms);
    (*capture)->stop();
    std::lock_guard lock(sink.mutex);
    ASSERT_GT(sink.times.size(), 50u);
    // The tone is made at volume 0.5, so a peak above 0.3 tells it from silence while leaving room
    // for some loss on the way.
    EXPECT_GT(sink.loudest, 0.3);
    EXPECT_GE(sink.times.front(), before - 0.5);
    for (std::size_t i = 1; i < sink.times.size(); ++i)
        EXPECT_GT(sink.times[i], sink.times[i - 1]) << i;
    // Each piece is stamped when it was heard, which is before it arrives, and not long before.
    for (double late : sink.lateness) {
        EXPECT_GT(late, -0.02);
        EXPECT_LT(late, 0.5);
    }
    EXPECT_EQ(sink.ends, 0) << "a stop asked for is not an end by itself";
}

TEST(AudioCapture, TellsWhenTheSoundServerDropsTheStream)
{
    // An input of its own that can be taken away: the monitor of a second null output.
    const std::string module = run("pactl load-module module-null-sink sink_name=drop_sink");
    ASSERT_FALSE(module.empty());
    Collect sink;
    auto capture = AudioCapture::start({AudioSource::microphone, std::string("drop_sink.monitor"), 1, 48000}, sink);
    ASSERT_TRUE(capture) << capture.error();
    std::this_thread::sleep_for(200ms);
    // Unloads by the number that the load printed, so other null outputs on the server stay.
    ASSERT_EQ(std::system(("pactl unload-module " + module).c_str()), 0);
    // The server tells the stream's end on its own time, late on a busy machine.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    // The lock is released before each sleep; held across it, it would keep ended() from recording
    // the very thing awaited.
    for (bool ended = false; !ended && std::chrono::steady_clock::now() < giveUp;) {
        {
            std::lock_guard lock(sink.mutex);
            ended = sink.ends > 0;
        }
        if (!ended)
            std::this_thread::sleep_for(10ms);
    }
    {
        std::lock_guard lock(sink.mutex);
        EXPECT_EQ(sink.ends, 1);
        EXPECT_FALSE(sink.why.empty());
    }
    (*capture)->stop();
}

TEST(AudioCapture, AMissingInputIsASentence)
{
    Collect sink;
    auto capture = AudioCapture::start({AudioSource::microphone, std::string("no-such-input"), 1, 48000}, sink);
    ASSERT_FALSE(capture);
    EXPECT_EQ(capture.error(), "The microphone \"no-such-input\" isn't connected. Plug it in or choose another microphone.");
}

} // namespace
} // namespace qc::audio
