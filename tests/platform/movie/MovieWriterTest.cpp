#include "platform/movie/MovieWriter.h"
#include "platform/movie/MovieProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qc::movie {
namespace {

const int quietFFmpeg = (av_log_set_level(AV_LOG_ERROR), 0);

// A solid picture in BGRX whose pixels live as long as any frame made from it.
VideoFrame solidFrame(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels->size(); i += 4) {
        (*pixels)[i] = b;
        (*pixels)[i + 1] = g;
        (*pixels)[i + 2] = r;
        (*pixels)[i + 3] = 0xff;
    }
    VideoFrame f;
    f.data = pixels->data();
    f.stride = width * 4;
    f.width = width;
    f.height = height;
    f.owner = pixels;
    return f;
}

std::vector<float> tone(std::size_t frames, int channels, double hz, double start)
{
    std::vector<float> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * (start + i / 48000.0)));
    return s;
}

void appendWhenReady(MovieWriter& w, VideoFrame f, double t)
{
    while (!w.videoReady())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(w.appendVideo(std::move(f), t));
}

MovieSettings smallMovie()
{
    MovieSettings s;
    s.video.width = 160;
    s.video.height = 96;
    s.video.bitRate = 160 * 96 * 60 * 0.08;
    s.audio = {{"system", 2, 48000, 192000}, {"mic", 1, 48000, 96000}};
    return s;
}

// Two seconds at 30 pictures a second: red for the first second, then blue; the system track
// holds a tone from the start, the microphone track only from 1.0 s (it arrived late).
TEST(MovieWriter, WritesPicturesAndNamedSoundTracksOnOneClock)
{
    test::TempDir dir;
    const auto file = dir / "screen.mov";
    auto writer = MovieWriter::create(file, smallMovie());
    ASSERT_TRUE(writer) << writer.error().message;
    EXPECT_FALSE((*writer)->encoderName().empty());
    const double t0 = 1000.0; // host-clock seconds
    EXPECT_FALSE((*writer)->appendVideo(solidFrame(160, 96, 0, 0, 0), t0)) << "no session yet";
    (*writer)->startSession(t0);
    for (int i = 0; i < 60; ++i) {
        const bool red = i < 30;
        appendWhenReady(**writer, solidFrame(160, 96, red ? 220 : 20, 20, red ? 20 : 220), t0 + i / 30.0);
        if (i > 0) {
            EXPECT_FALSE((*writer)->appendVideo(solidFrame(160, 96, 0, 0, 0), t0 + i / 30.0)) << "same time again";
        }
    }
    for (int chunk = 0; chunk < 200; ++chunk) { // 10 ms pieces
        const double at = chunk * 0.01;
        auto sys = tone(480, 2, 440, at);
        ASSERT_TRUE((*writer)->appendAudio(0, sys.data(), 480, t0 + at));
        if (at >= 1.0) {
            auto mic = tone(480, 1, 880, at);
            ASSERT_TRUE((*writer)->appendAudio(1, mic.data(), 480, t0 + at));
        }
    }
    ASSERT_TRUE((*writer)->finish(t0 + 2.0));

    const auto movie = test::probeMovie(file);
    ASSERT_TRUE(movie.opened);
    ASSERT_EQ(movie.tracks.size(), 3u);
    EXPECT_EQ(movie.tracks[0].type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(movie.tracks[0].width, 160);
    EXPECT_EQ(movie.tracks[0].height, 96);
    EXPECT_EQ(movie.tracks[1].title, "system");
    EXPECT_EQ(movie.tracks[1].channels, 2);
    EXPECT_EQ(movie.tracks[2].title, "mic");
    EXPECT_EQ(movie.tracks[2].channels, 1);
    EXPECT_EQ(movie.tracks[1].codec, "aac");
    ASSERT_EQ(movie.pictures.size(), 60u);
    EXPECT_NEAR(movie.pictures[0].time, 0.0, 1e-3);
    EXPECT_NEAR(movie.pictures[45].time, 1.5, 1e-3);
    EXPECT_NEAR(movie.duration, 2.0, 0.05);
    const auto red = movie.pixel(10, 80, 48);
    EXPECT_GT(red[0], 180);
    EXPECT_LT(red[2], 60);
    const auto blue = movie.pixel(50, 80, 48);
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(blue[2], 180);

    EXPECT_NEAR(movie.rms(0, 0.1, 1.9), 0.35, 0.05);
    EXPECT_LT(movie.rms(1, 0.05, 0.95), 0.01) << "the microphone was silent before 1 s";
    EXPECT_NEAR(movie.rms(1, 1.05, 1.9), 0.35, 0.05);
    EXPECT_NEAR(movie.sound[1].size() / 48000.0, 2.0, 0.05);
}

TEST(MovieWriter, RefusesWhatItCannotWriteAndLeavesNothing)
{
    test::TempDir dir;
    struct Case {
        const char* what;
        std::filesystem::path file;
        int width, height;
    };
    const Case cases[] = {
        {"missing folder", dir / "nowhere" / "screen.mov", 160, 96},
        {"odd width", dir / "odd.mov", 161, 96},
        {"too small", dir / "tiny.mov", 0, 96},
    };
    for (const Case& c : cases) {
        MovieSettings s = smallMovie();
        s.video.width = c.width;
        s.video.height = c.height;
        auto writer = MovieWriter::create(c.file, s);
        EXPECT_FALSE(writer) << c.what;
        if (!writer) {
            EXPECT_FALSE(writer.error().message.empty()) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.what;
    }
}

TEST(MovieWriter, CancelRemovesTheFile)
{
    test::TempDir dir;
    auto writer = MovieWriter::create(dir / "screen.mov", smallMovie());
    ASSERT_TRUE(writer);
    EXPECT_TRUE(std::filesystem::exists(dir / "screen.mov"));
    (*writer)->cancel();
    EXPECT_FALSE(std::filesystem::exists(dir / "screen.mov"));
}

// Writes `seconds` of 30 pictures a second plus system sound in a child process that then
// dies without closing the movie (`crash`) or runs into a file-size limit (`limitBytes`).
int writeInChild(const std::filesystem::path& file, double seconds, bool crash, rlim_t limitBytes)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (limitBytes) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{limitBytes, limitBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        MovieSettings s = smallMovie();
        s.audio.resize(1);
        s.fragmentSeconds = 2.0;
        auto writer = MovieWriter::create(file, s);
        if (!writer)
            _exit(10);
        (*writer)->startSession(0);
        bool failedOnce = false;
        for (int i = 0; i < seconds * 30; ++i) {
            // A changing picture keeps every frame costly enough to fill the file.
            while (!(*writer)->videoReady() && !(*writer)->failed())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            (*writer)->appendVideo(solidFrame(160, 96, i * 37 % 255, i * 91 % 255, i * 13 % 255), i / 30.0);
            auto sys = tone(1600, 2, 440, i / 30.0);
            (*writer)->appendAudio(0, sys.data(), 1600, i / 30.0);
            failedOnce = failedOnce || (*writer)->failed();
        }
        if (crash)
            _exit(0);
        auto done = (*writer)->finish(seconds);
        _exit(done ? 0 : (failedOnce || (*writer)->failed() ? 20 : 21));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MovieWriter, AMovieCutShortStillPlaysUpToItsLastFragment)
{
    test::TempDir dir;
    {
        const auto file = dir / "crash.mov";
        ASSERT_EQ(writeInChild(file, 7.0, true, 0), 0);
        const auto movie = test::probeMovie(file, false);
        ASSERT_TRUE(movie.opened);
        EXPECT_GE(movie.pictures.size(), 4u * 30u) << "at least two whole fragments";
        EXPECT_FALSE(movie.sound.at(0).empty());
    }
    {
        const auto file = dir / "full.mov";
        ASSERT_EQ(writeInChild(file, 20.0, false, 400 * 1024), 20) << "the write failure is reported";
        const auto movie = test::probeMovie(file, false);
        ASSERT_TRUE(movie.opened);
        EXPECT_GE(movie.pictures.size(), 2u * 30u);
        EXPECT_LT(movie.pictures.size(), 20u * 30u);
    }
}

} // namespace
} // namespace qc::movie
