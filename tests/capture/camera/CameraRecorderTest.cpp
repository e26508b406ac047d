/*
 * Runs CameraRecorder against a generated pattern and against a camera whose pictures the test
 * pushes one at a time, then compares what the observers saw, what the log says and what the
 * finished movie holds. A test sets the observers, starts the recorder, feeds it pictures and
 * calls stop(), which gives the time of the first written picture or nothing. The log is shared by
 * the whole process, so tests that check it first discard older lines with since().
 */
#include "capture/camera/CameraRecorder.h"
#include "platform/camera/pattern/LogLines.h"
#include "platform/camera/pattern/ManualCamera.h"
#include "platform/camera/pattern/WaitFor.h"
#include "platform/camera/pattern/TestPatternCamera.h"
#include "platform/clock/HostClock.h"
#include "platform/movie/MovieProbe.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace qc {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The log is resolved once per process, so every test of this binary shares one folder.
test::LogLines& logLines()
{
    static test::LogLines lines;
    return lines;
}

TEST(CameraRecorder, SizesAndBitRates)
{
    struct Case {
        int width, height;
        std::pair<int, int> movie;
        std::int64_t bitRate;
    };
    // movieSize() rounds each side up to an even number, while averageBitRate() counts four bits
    // for each captured pixel, before padding: 641 × 481 becomes 642 × 482, but its rate is 641 *
    // 481 * 4 = 1,233,284.
    for (const Case& c : {Case{1920, 1080, {1920, 1080}, 8'294'400}, Case{1280, 720, {1280, 720}, 3'686'400},
                          Case{1552, 1163, {1552, 1164}, 7'219'904}, Case{641, 481, {642, 482}, 1'233'284}}) {
        EXPECT_EQ(CameraRecorder::movieSize(c.width, c.height), c.movie) << c.width;
        EXPECT_EQ(CameraRecorder::averageBitRate(c.width, c.height), c.bitRate) << c.width;
    }
}

TEST(CameraRecorder, RecordsATestPatternOnTheHostClock)
{
    logLines().since();
    test::TempDir dir;
    auto camera = std::make_shared<test::TestPatternCamera>("testsrc2=size=320x180:rate=30:duration=1");
    CameraRecorder recorder(dir / "camera.mov");
    std::atomic<int> observed = 0;
    std::atomic<double> firstObserved = 0;
    recorder.frameObserver = [&](const camera::CameraFrame& f) {
        if (observed++ == 0)
            firstObserved = f.time;
    };
    // Told as soon as the movie begins, for the take's record as it is made.
    std::atomic<int> firstTold = 0;
    std::atomic<double> firstWritten = 0;
    recorder.firstFrameObserver = [&](double t) {
        ++firstTold;
        firstWritten = t;
    };
    int beforeRunning = 0;
    const double before = HostClock::now();
    ASSERT_TRUE(recorder.start(camera, [&](const std::shared_ptr<camera::CameraSource>& s) {
        ++beforeRunning;
        EXPECT_EQ(s, camera);
    }));
    EXPECT_EQ(beforeRunning, 1);
    // Calling stop() earlier could cut the pattern short; one full second at 30 pictures a second
    // is what the count of 30 below relies on.
    ASSERT_TRUE(test::waitFor([&] { return camera->ended(); }));
    const auto first = recorder.stop();
    ASSERT_TRUE(first);
    // stop() hands back the first picture's capture time unchanged, so it must equal what both
    // observers got exactly. The bounds below show that this time is on HostClock and not counted
    // from zero.
    EXPECT_EQ(*first, firstObserved.load());
    EXPECT_EQ(firstTold, 1);
    EXPECT_EQ(*first, firstWritten.load());
    EXPECT_GE(*first, before);
    EXPECT_LE(*first, before + 5);

    const auto lines = logLines().since();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "camera: starting Test pattern");
    EXPECT_EQ(lines[1], "camera: first frame 320\u00d7180");
    int written = -1, dropped = -1;
    ASSERT_EQ(std::sscanf(lines.back().c_str(), "camera: finished OK, %d frames written, %d dropped", &written, &dropped), 2)
        << lines.back();
    EXPECT_EQ(written + dropped, 30);
    EXPECT_EQ(observed, 30);

    const auto movie = test::probeMovie(dir / "camera.mov", false);
    ASSERT_TRUE(movie.opened);
    ASSERT_EQ(movie.tracks.size(), 1u);
    EXPECT_EQ(movie.tracks[0].codec, "h264");
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 180);
    ASSERT_EQ(static_cast<int>(movie.pictures.size()), written);
    EXPECT_NEAR(movie.pictures.front().time, 0.0, 1e-3) << "the movie starts at the first picture";
    // Pictures keep their capture times: 30 a second from the first.
    EXPECT_NEAR(movie.pictures.back().time, (written - 1) / 30.0, 0.05 + dropped / 30.0);
}

// Pictures handed over one by one: what is written, what is dropped and what is ignored.
TEST(CameraRecorder, WritesDropsAndIgnoresPicturesAsTheyCome)
{
    logLines().since();
    test::TempDir dir;
    auto camera = std::make_shared<test::ManualCamera>();
    CameraRecorder recorder(dir / "camera.mov");
    std::vector<double> observed;
    recorder.frameObserver = [&](const camera::CameraFrame& f) { observed.push_back(f.time); };
    ASSERT_TRUE(recorder.start(camera, nullptr));
    EXPECT_TRUE(camera->running());

    // An odd size: the last column (blue) and row are repeated into the padding.
    auto odd = [](double t) {
        camera::CameraFrame f = test::solidFrame(63, 35, t, 0, 0, 255);
        auto* px = const_cast<std::uint8_t*>(f.data);
        for (int y = 0; y < 35; ++y) {
            // x = 62 is the last of 63 columns. Rows are stride bytes apart, which need not be 63
            // * 4, and a pixel takes four bytes with blue first.
            std::uint8_t* p = px + y * f.stride + 62 * 4;
            p[0] = 255, p[1] = 0, p[2] = 0;
        }
        return f;
    };
    camera->push(odd(100.0));                                  // written
    camera->push(odd(100.0));                                  // same time: dropped
    camera->push(test::solidFrame(64, 36, 100.033, 0, 255, 0)); // the camera changed its size: dropped
    recorder.setPaused(true);
    camera->push(odd(100.066)); // ignored
    camera->push(odd(100.1));   // ignored
    recorder.setPaused(false);
    camera->push(odd(100.133)); // written
    camera->push(odd(100.166)); // written
    // Of the seven pictures pushed, the two during the pause never reach the observer. The
    // repeated time and the changed size do reach it but are not written: five observed, three
    // written, two dropped.
    EXPECT_THAT(observed, ElementsAre(100.0, 100.0, 100.033, 100.133, 100.166));

    const auto first = recorder.stop();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 100.0);
    EXPECT_FALSE(camera->running()) << "the recording's camera stops with it";
    camera->push(odd(100.2)); // after stop: nothing
    EXPECT_EQ(observed.size(), 5u);
    EXPECT_THAT(logLines().since(), ElementsAre("camera: starting Manual camera", "camera: first frame 63\u00d735",
                                                "camera: finished OK, 3 frames written, 2 dropped"));

    const auto movie = test::probeMovie(dir / "camera.mov");
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.width, 64);
    EXPECT_EQ(movie.height, 36);
    ASSERT_EQ(movie.pictures.size(), 3u);
    // The pause stays in the movie as a gap: 100.133 - 100.0 = 0.133, with nothing shifted to
    // close it.
    EXPECT_NEAR(movie.pictures[1].time, 0.133, 1e-3);
    EXPECT_NEAR(movie.pictures[2].time, 0.166, 1e-3);
    for (const auto& [x, y] : {std::pair{63, 10}, std::pair{63, 35}, std::pair{20, 35}}) {
        const auto rgb = movie.pixel(0, x, y);
        // Clamping to column 62 and row 34 finds the nearest captured pixel: (63, 35) is compared
        // with (62, 34).
        const auto edge = movie.pixel(0, std::min(x, 62), std::min(y, 34));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgb[c], edge[c], 40) << x << "," << y << " padding repeats the edge";
    }
    // The comparison above would also pass if edge and padding were both black, so the colour
    // itself is checked. In a movie pixel blue is at index 2, not 0.
    EXPECT_GT(movie.pixel(0, 63, 10)[2], 150) << "the blue edge column, not black";
}

TEST(CameraRecorder, AStopBeforeAnyPictureLeavesNoFile)
{
    logLines().since();
    test::TempDir dir;
    auto camera = std::make_shared<test::ManualCamera>();
    CameraRecorder recorder(dir / "camera.mov");
    ASSERT_TRUE(recorder.start(camera, nullptr));
    // The only picture comes during the pause and counts for nothing, so stop() has no first time
    // to give and no movie is left behind.
    recorder.setPaused(true);
    camera->push(test::solidFrame(64, 36, 5.0, 0, 0, 0));
    EXPECT_EQ(recorder.stop(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir / "camera.mov"));
    EXPECT_THAT(logLines().since(), ElementsAre("camera: starting Manual camera", "camera: stopped without any frames"));
}

TEST(CameraRecorder, AWriterThatCannotStartIsLoggedOnce)
{
    logLines().since();
    test::TempDir dir;
    auto camera = std::make_shared<test::ManualCamera>();
    CameraRecorder recorder(dir / "no-such-folder" / "camera.mov");
    ASSERT_TRUE(recorder.start(camera, nullptr));
    // The writer can't create its file in a folder that does not exist. Five pictures still give a
    // single failure line, between the starting line and the closing one.
    for (int i = 0; i < 5; ++i)
        camera->push(test::solidFrame(64, 36, 5.0 + i / 30.0, 0, 0, 0));
    EXPECT_EQ(recorder.stop(), std::nullopt);
    const auto lines = logLines().since();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[1], HasSubstr("camera: writer failed to start: "));
    EXPECT_EQ(lines[2], "camera: stopped without any frames");
}

TEST(CameraRecorder, ACameraThatCannotStartIsASentence)
{
    test::TempDir dir;
    {
        auto camera = std::make_shared<test::ManualCamera>();
        camera->refuseStart("The camera \"Manual camera\" is in use by another program. Close it and try again.");
        CameraRecorder recorder(dir / "camera.mov");
        int calls = 0;
        // The callback is called once even when the camera refuses, so the call is no sign that
        // the camera runs; only the result of start() tells that.
        auto started = recorder.start(camera, [&](const auto&) { ++calls; });
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error().description(), "The camera \"Manual camera\" is in use by another program. Close it and try again.");
        EXPECT_EQ(calls, 1);
    }
    CameraRecorder recorder(dir / "camera.mov");
    // Here start() takes a device description instead of a ready source, and the sentence names
    // the camera by its second field. A recorder whose start failed can still be stopped and gives
    // no time.
    auto missing = recorder.start(camera::CameraDevice{"/dev/v4l/by-id/usb-gone-video-index0", "Desk Cam", "/dev/video97"},
                                  nullptr);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().description(), "The camera \"Desk Cam\" isn't connected. Plug it in or choose another camera.");
    EXPECT_EQ(recorder.stop(), std::nullopt);
}

} // namespace
} // namespace qc
