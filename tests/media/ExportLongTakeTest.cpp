#include "media/export/Exporter.h"
#include "media/support/RecordingFixture.h"
#include "platform/movie/MovieReader.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>
#include <iostream>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qc::media {
namespace {

// The peak resident memory of this process in MB, from the kernel's own count.
long peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

// Whether the address checker's runtime is in this process (the tests' own code is built
// without it, the product's code with it in the sanitizer build).
extern "C" void __asan_init() __attribute__((weak));
bool addressChecked()
{
    return &__asan_init != nullptr;
}

// A take of `seconds` as a person might leave running: a tiny 64 × 64 picture and silent
// "system" and "mic" tracks, made by repeating ten seconds without re-encoding so that even
// two hours take only moments to build. `realRate`: 30 pictures a second and sound at 48 kHz,
// so as many packets (and as large an index) as a real take of that length; else 5 pictures
// a second and sound at 8 kHz.
RecordingProject longTake(const std::filesystem::path& folder, const std::string& name, int seconds,
                          bool realRate = false)
{
    fixtures::FixtureSpec spec;
    spec.name = name;
    spec.duration = 1;
    spec.width = 64;
    spec.height = 64;
    spec.micSound = true;
    auto made = fixtures::makeFixturePackage(folder, spec);
    EXPECT_TRUE(made) << made.error();
    const auto tenSeconds = folder / (name + "-ten.mov");
    const std::string rates = realRate ? "r=30:d=10 -f lavfi -i anullsrc=r=48000:cl=stereo -f lavfi -i anullsrc=r=48000:cl=mono"
                                       : "r=5:d=10 -f lavfi -i anullsrc=r=8000:cl=stereo -f lavfi -i anullsrc=r=8000:cl=mono";
    const std::string makeTenSeconds = "ffmpeg -v quiet -y -f lavfi -i color=c=gray:s=64x64:" + rates
                                       + " -t 10 -map 0 -map 1 -map 2 -c:v libx264 -g " + (realRate ? "60" : "10")
                                       + " -c:a aac " + tenSeconds.string();
    EXPECT_EQ(std::system(makeTenSeconds.c_str()), 0);
    const std::string repeat = "ffmpeg -v quiet -y -stream_loop " + std::to_string(seconds / 10) + " -i " + tenSeconds.string()
                               + " -map 0 -c copy -t " + std::to_string(seconds) + " " + made->screenURL().string();
    EXPECT_EQ(std::system(repeat.c_str()), 0);
    return *made;
}

class ExportLongTakeTest : public test::RecordingFixture {
protected:
    // Exports `range` of the take in a child process and returns the child's peak memory in
    // MB; -1 when the export failed.
    static long clipPeak(const RecordingProject& take, std::pair<double, double> range, const std::filesystem::path& target)
    {
        const EditSnapshot s = snapshot(plainEdits(), take);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            // What the test process held before the fork is not the export's.
            std::ofstream("/proc/self/clear_refs") << "5";
            ExportControl control;
            const ExportOutcome outcome = exportRecording(PlaybackBuilder(s), {target, ExportFormat::h264, range}, control);
            const long peak = outcome.succeeded() ? peakMegabytes() : -1;
            [[maybe_unused]] const auto written = write(pipeEnds[1], &peak, sizeof peak);
            _exit(0);
        }
        close(pipeEnds[1]);
        long peak = -1;
        if (read(pipeEnds[0], &peak, sizeof peak) != sizeof peak)
            peak = -1;
        close(pipeEnds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return peak;
    }
};

TEST_F(ExportLongTakeTest, AClipFromTheMiddleOfATwoHourTakeNeedsNoMoreMemoryThanFromAShortOne)
{
    test::TempDir dir;
    const RecordingProject hours = longTake(dir.path(), "Hours", 7200);
    const RecordingProject minute = longTake(dir.path(), "Minute", 60);

    const auto fromHours = dir / "FromHours.mp4";
    const long hoursPeak = clipPeak(hours, {3600, 3610}, fromHours);
    const long minutePeak = clipPeak(minute, {25, 35}, dir / "FromMinute.mp4");
    ASSERT_GT(hoursPeak, 0);
    ASSERT_GT(minutePeak, 0);
    // Decoding the two hours of sound whole at 48 kHz stereo took over 2.7 GB a track. What
    // grows with the length is the movie's index and the pointer's and camera's tables, some
    // tens of MB an hour. (The bound leaves room for the address sanitiser's quarantine of
    // freed memory, up to 256 MB: 262 MB measured with it, 88 MB without.)
    std::cerr << "peak memory of a 10 s clip: " << hoursPeak << " MB from two hours, " << minutePeak
              << " MB from one minute\n";
    EXPECT_LT(hoursPeak, addressChecked() ? 400 : 200) << "MB";
    EXPECT_LT(hoursPeak, minutePeak * 2) << "MB, against " << minutePeak << " MB for the short take";

    auto reader = movie::MovieReader::open(fromHours);
    ASSERT_TRUE(reader);
    EXPECT_NEAR((*reader)->info().duration, 10.0, 0.1);
    EXPECT_EQ((*reader)->info().sound.size(), 1u);
}

// At a real take's packet rate the movie's index is about 30 MB for two hours, held by every
// opening of the take: the export opens it once, for its pictures and both sound tracks.
TEST_F(ExportLongTakeTest, ATwoHourTakeIsOpenedOnceForItsPicturesAndSound)
{
    test::TempDir dir;
    const RecordingProject hours = longTake(dir.path(), "Hours", 7200, true);
    const RecordingProject minute = longTake(dir.path(), "Minute", 60, true);
    const long hoursPeak = clipPeak(hours, {3600, 3610}, dir / "FromHours.mp4");
    const long minutePeak = clipPeak(minute, {25, 35}, dir / "FromMinute.mp4");
    ASSERT_GT(hoursPeak, 0);
    ASSERT_GT(minutePeak, 0);
    std::cerr << "peak memory of a 10 s clip at a real packet rate: " << hoursPeak << " MB from two hours, "
              << minutePeak << " MB from one minute\n";
    // Opened three times, as each reader once did, the two hours cost 123 MB more than the
    // minute; opened once, 63 MB. The address checker also keeps each outgrown copy of the index
    // while the demuxer enlarges it (up to its 256 MB of kept memory): 273 against 205 MB there.
    const long bound = addressChecked() ? 240 : 90;
    EXPECT_LT(hoursPeak - minutePeak, bound) << "MB more for two hours than for one minute";
}

} // namespace
} // namespace qc::media
