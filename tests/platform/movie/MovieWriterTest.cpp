/*
 * Records small movies with MovieWriter and reads them back through probeMovie, MovieReader and
 * the ffmpeg and ffprobe programs to check pictures, sound, timing and colours. Helpers make the
 * input: solid pictures, sine tones and a common setting for a 160 by 96 movie. A full recording
 * goes through create, startSession, the appended pictures and sound, and finish, in that order.
 * Recordings that die or run into a file-size limit happen in a forked child, whose exit code
 * tells the parent how the writing ended before the parent reads the file left behind.
 */
#include "platform/movie/MovieReader.h"
#include "platform/movie/MovieWriter.h"
#include "platform/movie/MovieProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qc::movie {
namespace {

// Set while globals are initialised, ahead of the tests. The comma drops the call's void result
// and gives the constant its 0.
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

// Interleaved samples at 48000 a second, with the same sine in each channel. Passing each piece's
// own start time carries the phase on, so joined pieces make one unbroken tone. A peak of 0.5 has
// a root mean square of 0.5 / √2, about 0.354, which is where the 0.35 in the checks comes from.
std::vector<float> tone(std::size_t frames, int channels, double hz, double start)
{
    std::vector<float> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * (start + i / 48000.0)));
    return s;
}

// Waits without a time limit until the writer takes another picture. A failed ASSERT_TRUE leaves
// only this function, so the calling test runs on.
void appendWhenReady(MovieWriter& w, VideoFrame f, double t)
{
    while (!w.videoReady())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(w.appendVideo(std::move(f), t));
}

// The order of the audio entries gives the track number for appendAudio: 0 is system, 1 is mic.
// The video bit rate comes to about 73,728.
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
    // A start far from zero shows that times are stored relative to the session: the picture at t0
    // has to read back at 0.0.
    const double t0 = 1000.0; // host-clock seconds
    EXPECT_FALSE((*writer)->appendVideo(solidFrame(160, 96, 0, 0, 0), t0)) << "no session yet";
    (*writer)->startSession(t0);
    for (int i = 0; i < 60; ++i) {
        const bool red = i < 30;
        appendWhenReady(**writer, solidFrame(160, 96, red ? 220 : 20, 20, red ? 20 : 220), t0 + i / 30.0);
        if (i > 0) {
            // Picture times have to rise strictly. The refused black picture must not turn up in
            // the count of 60 checked below.
            EXPECT_FALSE((*writer)->appendVideo(solidFrame(160, 96, 0, 0, 0), t0 + i / 30.0)) << "same time again";
        }
    }
    // 200 pieces of 480 samples make two seconds. The mic track gets its first piece at 1.0 s, yet
    // has to come out with a silent first second to stay in step with the system track.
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
    // Video comes first, then the sound tracks in the order of the settings, so tracks[1] and
    // tracks[2] match sound[0] and sound[1].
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
    // Picture 10 lies in the red second and picture 50 in the blue one. The limits are wide
    // because lossy encoding shifts colours; red went in as 220, 20, 20.
    const auto red = movie.pixel(10, 80, 48);
    EXPECT_GT(red[0], 180);
    EXPECT_LT(red[2], 60);
    const auto blue = movie.pixel(50, 80, 48);
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(blue[2], 180);

    EXPECT_NEAR(movie.rms(0, 0.1, 1.9), 0.35, 0.05);
    // The spans stay 0.05 s clear of the change at 1.0 s, where the codec can smear the tone's
    // start into the silence.
    EXPECT_LT(movie.rms(1, 0.05, 0.95), 0.01) << "the microphone was silent before 1 s";
    EXPECT_NEAR(movie.rms(1, 1.05, 1.9), 0.35, 0.05);
    // Two seconds of samples show that the silence is really in the track; the appended tone alone
    // would give 1.0.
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
    // smallMovie itself is accepted, so each row spoils just one thing: the folder, an even width
    // or a nonzero width.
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
        // EXPECT_FALSE does not stop the test, so the error is read only when there is one.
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
    // The file exists as soon as create returns, so its absence afterwards is the work of cancel.
    EXPECT_TRUE(std::filesystem::exists(dir / "screen.mov"));
    (*writer)->cancel();
    EXPECT_FALSE(std::filesystem::exists(dir / "screen.mov"));
}

// Writes `seconds` of 30 pictures a second plus system sound in a child process that then
// dies without closing the movie (`crash`) or runs into a file-size limit (`limitBytes`).
int writeInChild(const std::filesystem::path& file, double seconds, bool crash, rlim_t limitBytes)
{
    // The fork keeps the sudden exit and the size limit out of the test process. The child leaves
    // by _exit on every path, so it runs no destructors and never returns into the test framework.
    const pid_t pid = fork();
    if (pid == 0) {
        if (limitBytes) {
            // Writing past the limit raises SIGXFSZ, which ends a process by default. Once
            // ignored, the write fails with an error that the writer can report.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{limitBytes, limitBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        MovieSettings s = smallMovie();
        // Only the system track stays, as the child writes no microphone sound.
        s.audio.resize(1);
        s.fragmentSeconds = 2.0;
        auto writer = MovieWriter::create(file, s);
        if (!writer)
            _exit(10);
        (*writer)->startSession(0);
        bool failedOnce = false;
        // 20 seconds make 600 turns. The wait inside also ends when the writer has failed, so a
        // broken writer cannot hold the child there.
        for (int i = 0; i < seconds * 30; ++i) {
            // A changing picture keeps every frame costly enough to fill the file.
            while (!(*writer)->videoReady() && !(*writer)->failed())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            (*writer)->appendVideo(solidFrame(160, 96, i * 37 % 255, i * 91 % 255, i * 13 % 255), i / 30.0);
            // 1600 samples at 48000 a second last 1/30 s, exactly one picture, so sound and
            // pictures advance together.
            auto sys = tone(1600, 2, 440, i / 30.0);
            (*writer)->appendAudio(0, sys.data(), 1600, i / 30.0);
            // Keeps a failure seen during the loop, so the exit code does not depend on failed()
            // alone after finish.
            failedOnce = failedOnce || (*writer)->failed();
        }
        // Leaving without finish or the writer's destructor leaves the file with only what had
        // reached it by then.
        if (crash)
            _exit(0);
        auto done = (*writer)->finish(seconds);
        // 0 means finished, 20 that finish failed and the writer had reported a failure, 21 that
        // finish failed without such a report. Code 10 above means that no writer could be made.
        _exit(done ? 0 : (failedOnce || (*writer)->failed() ? 20 : 21));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MovieWriter, AMovieCutShortStillPlaysUpToItsLastFragment)
{
    test::TempDir dir;
    {
        const auto file = dir / "crash.mov";
        ASSERT_EQ(writeInChild(file, 7.0, true, 0), 0);
        // Only the number of pictures matters here, so colours are not converted. Of the 210
        // pictures written, two fragments of 2 s account for 120; the rest may be lost.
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
        // Fewer than the full 600 shows that the limit really cut the movie short.
        EXPECT_LT(movie.pictures.size(), 20u * 30u);
    }
}

// A colour in 8-bit RGB and its BT.709 studio-range Y, Cb, Cr.
struct KnownColour {
    const char* name;
    std::uint8_t r, g, b;

    // Y runs from 16 to 235, and Cb and Cr from 16 to 240 around 128. For pure red y is 0.2126,
    // which gives Y = 16 + 219 * 0.2126 = 62.6, Cb = 102.3 and Cr = 240.
    std::array<double, 3> bt709() const
    {
        const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
        const double y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
        return {16 + 219 * y, 128 + 224 * (B - y) / 1.8556, 128 + 224 * (R - y) / 1.5748};
    }
};

constexpr KnownColour knownColours[] = {
    {"red", 255, 0, 0},       {"green", 0, 255, 0},       {"blue", 0, 0, 255},
    {"grey", 128, 128, 128},  {"skin", 224, 172, 138},
};
constexpr int picturesPerColour = 4;
constexpr double colourRate = 10; // pictures a second

// Everything a program printed on its standard output, or nothing when it failed.
std::optional<std::string> outputOf(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[1 << 16];
    // fread gives 0 at the end of the output, which ends the loop. Appending by byte count keeps
    // zero bytes, which raw pictures can contain.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // pclose waits for the command and gives its exit status, where 0 is success.
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

std::string quoted(const std::filesystem::path& path)
{
    // Single quotes keep the shell from splitting the path at spaces; a quote within it would end
    // the quoting early.
    return "'" + path.string() + "'"; // temporary folders hold no quotes
}

TEST(MovieWriter, AWriteFailureLeavesAMovieThatDecodesCleanlyUpToIt)
{
    // The limit falls inside a fragment: the part of it written before the failure must not
    // stay at the end of the file as a damaged picture.
    for (const rlim_t limit : {rlim_t(300 * 1024), rlim_t(433 * 1024 + 77)}) {
        test::TempDir dir;
        const auto file = dir / "full.mov";
        ASSERT_EQ(writeInChild(file, 20.0, false, limit), 20) << "the write failure is reported";
        // 2>&1 brings the error messages into the captured text, and at this log level a movie
        // that decodes without errors prints nothing. The null output decodes the whole movie
        // without writing a file.
        const auto errors = outputOf("ffmpeg -v error -nostdin -i " + quoted(file) + " -fps_mode passthrough -f null - 2>&1");
        ASSERT_TRUE(errors) << "ffmpeg could not read the movie";
        EXPECT_EQ(*errors, "") << "limit " << limit;
        const auto movie = test::probeMovie(file, false);
        EXPECT_GE(movie.pictures.size(), 2u * 30u) << "the whole fragments before the failure are kept";
    }
}

// Each known colour as a few solid pictures, in order.
std::filesystem::path writeKnownColours(const test::TempDir& dir)
{
    const auto file = dir / "colours.mov";
    MovieSettings settings;
    // No sound track is set up. The bit rate of 64 * 64 * 10 * 4 = 163,840 gives four bits to each
    // pixel, plenty for solid colours.
    settings.video = {64, 64, 64 * 64 * 10 * 4, 10};
    auto writer = MovieWriter::create(file, settings);
    // ASSERT_TRUE works only in functions that return void, so the failure is noted here and the
    // early return follows by hand.
    EXPECT_TRUE(writer) << writer.error().message;
    if (!writer)
        return file;
    (*writer)->startSession(0);
    // Counts on across the colours so that times keep rising: red takes 0.0 to 0.3 s, green starts
    // at 0.4 s, and finish gets 20 / 10 = 2.0 s.
    int index = 0;
    for (const KnownColour& colour : knownColours) {
        for (int i = 0; i < picturesPerColour; ++i, ++index)
            appendWhenReady(**writer, solidFrame(64, 64, colour.r, colour.g, colour.b), index / colourRate);
    }
    EXPECT_TRUE((*writer)->finish(index / colourRate));
    return file;
}

// The movie says which colours it holds, BT.709 in studio range, and holds them that way: our
// own reader hands out pictures marked so with the values BT.709 gives, and FFmpeg's tools,
// like any player, read the tags and show the colours that were recorded.
TEST(MovieWriter, RecordsColoursAsMarkedBt709)
{
    test::TempDir dir;
    const auto file = writeKnownColours(dir);

    auto reader = MovieReader::open(file);
    ASSERT_TRUE(reader) << reader.error().message;
    for (std::size_t c = 0; c < std::size(knownColours); ++c) {
        const KnownColour& colour = knownColours[c];
        SCOPED_TRACE(colour.name);
        // Adding 2 picks the third of a colour's four pictures, so its neighbours in time have the
        // same colour. For green, c is 1 and the time is (4 + 2) / 10 = 0.6 s.
        const auto picture = (*reader)->pictureAt((c * picturesPerColour + 2) / colourRate);
        ASSERT_TRUE(picture) << picture.error().message;
        const AVFrame* f = picture->frame.get();
        ASSERT_EQ(f->format, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(f->colorspace, AVCOL_SPC_BT709);
        EXPECT_EQ(f->color_primaries, AVCOL_PRI_BT709);
        EXPECT_EQ(f->color_trc, AVCOL_TRC_BT709);
        EXPECT_EQ(f->color_range, AVCOL_RANGE_MPEG);
        const auto expected = colour.bt709();
        // In 4:2:0 the Cb and Cr planes are half as wide and high, so the centre at (32, 32) in Y
        // is (16, 16) in them. Rows are stepped by linesize, which can exceed the width.
        EXPECT_NEAR(f->data[0][32 * f->linesize[0] + 32], expected[0], 2.5);
        EXPECT_NEAR(f->data[1][16 * f->linesize[1] + 16], expected[1], 2.5);
        EXPECT_NEAR(f->data[2][16 * f->linesize[2] + 16], expected[2], 2.5);
    }

    const auto tags = outputOf("ffprobe -v error -select_streams v:0 -show_entries "
                               "stream=color_space,color_transfer,color_primaries,color_range -of default=nw=1 "
                               + quoted(file));
    ASSERT_TRUE(tags);
    for (const char* tag : {"color_range=tv", "color_space=bt709", "color_transfer=bt709", "color_primaries=bt709"})
        EXPECT_NE(tags->find(tag), std::string::npos) << tag << " in\n" << *tags;

    const auto rgb = outputOf("ffmpeg -v error -i " + quoted(file) + " -f rawvideo -pix_fmt rgb24 -");
    ASSERT_TRUE(rgb);
    const std::size_t pictureBytes = 64 * 64 * 3;
    // 20 pictures of 12,288 bytes make 245,760, so a picture dropped or doubled would show up here
    // and not as a wrong colour below.
    ASSERT_EQ(rgb->size(), pictureBytes * picturesPerColour * std::size(knownColours));
    for (std::size_t c = 0; c < std::size(knownColours); ++c) {
        const KnownColour& colour = knownColours[c];
        SCOPED_TRACE(colour.name);
        // Finds the centre pixel of the third picture of each colour. For red that is 2 * 12288 +
        // (32 * 64 + 32) * 3 = 30816.
        const std::size_t at = (c * picturesPerColour + 2) * pictureBytes + (32 * 64 + 32) * 3;
        // char can be signed, so without the cast a value such as 255 could read as -1.
        EXPECT_NEAR(std::uint8_t((*rgb)[at]), colour.r, 4);
        EXPECT_NEAR(std::uint8_t((*rgb)[at + 1]), colour.g, 4);
        EXPECT_NEAR(std::uint8_t((*rgb)[at + 2]), colour.b, 4);
    }
}

} // namespace
} // namespace qc::movie
