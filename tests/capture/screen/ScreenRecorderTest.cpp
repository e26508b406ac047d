#include <gtest/gtest.h>

#include "capture/screen/ScreenRecorder.h"
#include "platform/movie/MovieReader.h"
#include "capture/screen/Painter.h"
#include "capture/screen/TestDesktop.h"
#include "platform/clock/HostClock.h"
#include "platform/movie/MovieProbe.h"
#include "platform/movie/MovieSettings.h"
#include "platform/x11/Shapes.h"
#include "platform/x11/Windows.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include <X11/Xlib.h>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace qc {
namespace {

using namespace std::chrono_literals;

const int quietFFmpeg = (av_log_set_level(AV_LOG_ERROR), 0);

using test::desktop;
using test::displayTarget;

// Plays a 440 Hz tone on the default output for `seconds`, in the background, and returns once
// the sound server plays it.
void playTone(const test::TempDir& dir, double seconds)
{
    // Each tone has a name of its own, so a tone still playing from an earlier case is not
    // taken for this one.
    static int played = 0;
    const std::string name = "tone-" + std::to_string(++played) + ".wav";
    const auto wav = dir / name;
    const std::string make = "sox -q -n -r 48000 -c 2 '" + wav.string() + "' synth " + std::to_string(seconds) +
                             " sine 440 vol 0.5";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string play = "paplay '" + wav.string() + "' >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(play.c_str()), 0);
    const std::string playing = "pactl list sink-inputs | grep -qF 'media.name = \"" + wav.string() + "\"'";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::system(playing.c_str()) != 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the sound server never played " << name;
        std::this_thread::sleep_for(20ms);
    }
}

bool near(const std::array<int, 3>& rgb, std::uint32_t want, int tolerance = 40)
{
    const int r = (want >> 16) & 0xff, g = (want >> 8) & 0xff, b = want & 0xff;
    return std::abs(rgb[0] - r) <= tolerance && std::abs(rgb[1] - g) <= tolerance && std::abs(rgb[2] - b) <= tolerance;
}

// How many pictures differ from the one before by more than the encoder's noise: the changes
// of the screen the movie kept.
std::size_t changedPictures(const test::ProbedMovie& movie)
{
    std::size_t changed = 0;
    for (std::size_t i = 1; i < movie.pictures.size(); ++i) {
        const auto& a = movie.pictures[i - 1].rgb;
        const auto& b = movie.pictures[i].rgb;
        std::size_t differing = 0;
        for (std::size_t p = 0; p + 2 < a.size() && p + 2 < b.size(); p += 3)
            differing += std::max({std::abs(a[p] - b[p]), std::abs(a[p + 1] - b[p + 1]), std::abs(a[p + 2] - b[p + 2])}) > 80;
        changed += differing >= 32;
    }
    return changed;
}

// How many pictures a recorder that writes a picture only for a change may write while a
// painter draws `drawn` changes over `seconds`: those, the first and the stop's, and the still
// screen's repeats (two a fragment) in the pauses of a painter the machine held up.
std::size_t mostPictures(int drawn, double seconds)
{
    return std::size_t(drawn) + 2 + std::size_t(seconds / (movie::MovieSettings{}.fragmentSeconds / 2)) + 1;
}

// How many of `drawn` changes a recorder must keep, however busy the machine: the recorder may
// miss some while its encoder is behind, but a third is far more than a still screen's repeats
// give, which is what a recorder that misses the changes would write.
std::size_t fewestChanges(int drawn) { return std::size_t(std::min(10, drawn / 3)); }

TEST(ScreenRecorder, RecordsAnAreaWithSystemSound)
{
    desktop();
    test::TempDir dir;
    test::Painter painter(100, 120, 320, 240, 0xd02020, true);
    playTone(dir, 6);
    ScreenRecorder recorder;
    const double before = HostClock::now();
    const int drawnBefore = painter.frames();
    auto started = recorder.start(displayTarget(), {320.7, 240.2}, dir / "screen.mov", x11::Rect{100, 120, 320, 240},
                                  true, false);
    ASSERT_TRUE(started) << started.error().description();
    EXPECT_EQ(recorder.audioTracks(), std::vector<std::string>{"system"});
    std::this_thread::sleep_for(3s);
    const double stopAt = HostClock::now();
    auto first = recorder.stop();
    const int drawn = painter.frames() - drawnBefore;
    ASSERT_TRUE(first) << first.error().description();
    EXPECT_GE(*first, before);
    EXPECT_LT(*first, stopAt) << "the first picture belongs to the take";

    const auto movie = test::probeMovie(dir / "screen.mov");
    ASSERT_TRUE(movie.opened);
    ASSERT_EQ(movie.tracks.size(), 2u);
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    EXPECT_EQ(movie.tracks[1].title, "system");
    // The painter changes the area 30 times a second, as fast as the machine lets it; unchanged
    // ticks write nothing. (How many of the changes a take keeps on a busy machine is
    // bench/capture's figure.)
    EXPECT_GE(changedPictures(movie), fewestChanges(drawn)) << drawn << " changes drawn";
    EXPECT_LE(movie.pictures.size(), mostPictures(drawn, stopAt - before)) << drawn << " changes drawn";
    EXPECT_GE(movie.pictures.back().time, stopAt - *first) << "the last picture is repeated at the stop";
    // How long stop() itself takes depends on the machine's load; two seconds is far more
    // than it ever needs, and still tells a stop-time picture from a lost one.
    EXPECT_LT(movie.pictures.back().time, stopAt - *first + 2.0);
    EXPECT_TRUE(near(movie.pixel(movie.pictures.size() / 2, 10, 10), 0xd02020));
    EXPECT_GT(movie.rms(0, 0.5, 2.5), 0.05) << "the tone is in the system track";
}

TEST(ScreenRecorder, RecordsAWindowThroughWhatCoversIt)
{
    desktop();
    test::TempDir dir;
    test::Painter target(300, 300, 240, 160, 0x20c040, true, true);
    test::Painter cover(250, 250, 400, 300, 0x2040d0, false);
    auto info = x11::window(desktop().connection.get(), static_cast<std::uint32_t>(target.id()));
    ASSERT_TRUE(info);
    screen::CaptureTarget t;
    t.kind = screen::CaptureTarget::Kind::window;
    t.window = info->id;
    ScreenRecorder recorder;
    const int drawnBefore = target.frames();
    auto started = recorder.start(t, {double(info->frame.width), double(info->frame.height)}, dir / "screen.mov",
                                  std::nullopt, false, false);
    ASSERT_TRUE(started) << started.error().description();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(recorder.stop());
    const int drawn = target.frames() - drawnBefore;
    const auto movie = test::probeMovie(dir / "screen.mov");
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.tracks.size(), 1u);
    ASSERT_GE(changedPictures(movie), fewestChanges(drawn)) << "the covered window's changes, of " << drawn;
    // The window's own content (below its decorations), not the cover's.
    const auto pixel = movie.pixel(movie.pictures.size() / 2, movie.width / 2, movie.height / 2);
    EXPECT_TRUE(near(pixel, 0x20c040)) << pixel[0] << "," << pixel[1] << "," << pixel[2];
}

TEST(ScreenRecorder, KeepsOurOwnWindowsOutOfADisplayRecording)
{
    desktop();
    test::TempDir dir;
    test::Painter beneath(600, 100, 300, 200, 0xe0d020, true);
    test::Painter ours(650, 150, 120, 80, 0xd020d0, false);
    screen::CaptureTarget t = displayTarget();
    t.keepOut = {static_cast<std::uint32_t>(ours.id())};
    ScreenRecorder recorder;
    auto started = recorder.start(t, {300, 200}, dir / "screen.mov", x11::Rect{600, 100, 300, 200}, false, false);
    ASSERT_TRUE(started) << started.error().description();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(recorder.stop());
    const auto movie = test::probeMovie(dir / "screen.mov");
    // Enough pictures to look at the first, the middle and the last.
    ASSERT_GE(movie.pictures.size(), 3u);
    for (std::size_t i : {std::size_t(1), movie.pictures.size() / 2, movie.pictures.size() - 1}) {
        const auto under = movie.pixel(i, 110, 90); // where our window sits
        EXPECT_TRUE(near(under, 0xe0d020)) << "picture " << i << ": " << under[0] << "," << under[1] << "," << under[2];
    }
}

// A still screen with a window that keeps drawing over it, as the capture bar's dot and timer
// do during a take: when the window is kept out, the recording's picture never changes, so
// nothing is written but the first picture and the stop's; a recorded window's drawing is
// written, also where it lies over a kept-out one. Long fragments, so that the still screen is
// not repeated on the way.
TEST(ScreenRecorder, TheDrawingOfWindowsKeptOutTakesNoPicture)
{
    desktop();
    struct Case {
        const char* what;
        bool keptOutDraws;  // the kept-out window pulses
        bool recordedAbove; // a recorded window pulses over the middle of the kept-out one
        bool framed;        // the kept-out window is cut to a frame over a recorded window pulsing in its hole
        bool written;       // its pulses are written
    };
    const Case cases[] = {
        {"a kept-out window pulses", true, false, false, false},
        {"a recorded window pulses over a kept-out one", false, true, false, true},
        {"a recorded window pulses inside a kept-out frame", false, false, true, true},
    };
    const x11::Rect area{700, 300, 400, 300};
    for (const Case& c : cases) {
        test::TempDir dir;
        test::Painter still(area.x, area.y, area.width, area.height, 0x2060a0, false);
        // Like the recording frame round a recorded area: a window of ours over the whole area
        // that exists only as a 10-pixel frame, with a recorded window drawing in its hole.
        std::optional<test::Painter> inside;
        if (c.framed)
            inside.emplace(area.x + 150, area.y + 110, 100, 80, 0x20d040, true);
        test::Painter ours = c.framed ? test::Painter(area.x, area.y, area.width, area.height, 0xd020d0, false)
                                      : test::Painter(area.x + 100, area.y + 80, 200, 140, 0xd020d0, c.keptOutDraws);
        if (c.framed) {
            const int w = area.width, h = area.height, b = 10;
            x11::setBoundingShape(desktop().connection.get(), static_cast<std::uint32_t>(ours.id()),
                                  {{0, 0, w, b}, {0, h - b, w, b}, {0, b, b, h - 2 * b}, {w - b, b, b, h - 2 * b}});
            XSync(desktop().connection.get(), False);
        }
        std::optional<test::Painter> above;
        if (c.recordedAbove)
            above.emplace(area.x + 150, area.y + 110, 100, 80, 0x20d040, true);
        test::Painter& pulsing = c.keptOutDraws ? ours : c.framed ? *inside : *above;
        screen::CaptureTarget t = displayTarget();
        t.keepOut = {static_cast<std::uint32_t>(ours.id())};
        ScreenRecorder recorder(600.0);
        auto started =
            recorder.start(t, {double(area.width), double(area.height)}, dir / "screen.mov", area, false, false);
        ASSERT_TRUE(started) << c.what << ": " << started.error().description();
        // Forty pulses drawn and sent to the server, however slowly the machine draws them.
        const int from = pulsing.frames();
        const double giveUp = HostClock::now() + 60;
        while (pulsing.frames() < from + 40 && HostClock::now() < giveUp)
            std::this_thread::sleep_for(10ms);
        ASSERT_GE(pulsing.frames(), from + 40) << c.what;
        ASSERT_TRUE(recorder.stop()) << c.what;
        const auto movie = test::probeMovie(dir / "screen.mov", c.written);
        if (c.written) {
            // A starved recorder takes one picture for several pulses.
            EXPECT_GE(changedPictures(movie), 5u) << c.what;
        } else {
            EXPECT_GE(movie.pictures.size(), 1u) << c.what;
            EXPECT_LE(movie.pictures.size(), 2u) << c.what << ": the first picture and the stop's, nothing between";
        }
    }
}

// The shape a kept-out window has now decides, not the one it had at the start: a frame round
// a recorded window pulsing in its hole, then a whole box over it drawing itself, then the
// frame again.
TEST(ScreenRecorder, AKeptOutWindowHidesChangesWhereItsShapeIsNow)
{
    desktop();
    ::Display* d = desktop().connection.get();
    test::TempDir dir;
    const x11::Rect area{700, 300, 400, 300};
    const int w = area.width, h = area.height, b = 10;
    const std::vector<x11::Rect> frame{{0, 0, w, b}, {0, h - b, w, b}, {0, b, b, h - 2 * b}, {w - b, b, b, h - 2 * b}};
    test::Painter still(area.x, area.y, area.width, area.height, 0x2060a0, false);
    test::Painter inside(area.x + 150, area.y + 110, 100, 80, 0x20d040, true);
    test::Painter ours(area.x, area.y, area.width, area.height, 0xd020d0, true);
    x11::setBoundingShape(d, static_cast<std::uint32_t>(ours.id()), frame);
    XSync(d, False);
    screen::CaptureTarget t = displayTarget();
    t.keepOut = {static_cast<std::uint32_t>(ours.id())};
    ScreenRecorder recorder(600.0);
    auto started = recorder.start(t, {double(area.width), double(area.height)}, dir / "screen.mov", area, false, false);
    ASSERT_TRUE(started) << started.error().description();
    // Forty pulses of `painter` drawn and sent to the server, however slowly the machine draws them.
    auto fortyPulses = [](const test::Painter& painter) {
        const int from = painter.frames();
        const double giveUp = HostClock::now() + 60;
        while (painter.frames() < from + 40 && HostClock::now() < giveUp)
            std::this_thread::sleep_for(10ms);
        return painter.frames() >= from + 40;
    };
    ASSERT_TRUE(fortyPulses(inside));
    x11::clearBoundingShape(d, static_cast<std::uint32_t>(ours.id()));
    XSync(d, False);
    const double boxFrom = HostClock::now();
    ASSERT_TRUE(fortyPulses(ours));
    x11::setBoundingShape(d, static_cast<std::uint32_t>(ours.id()), frame);
    XSync(d, False);
    const double frameAgainFrom = HostClock::now();
    ASSERT_TRUE(fortyPulses(inside));
    auto first = recorder.stop();
    ASSERT_TRUE(first);
    const auto movie = test::probeMovie(dir / "screen.mov", false);
    int framed = 0, boxed = 0, framedAgain = 0;
    for (const auto& p : movie.pictures) {
        const double at = *first + p.time;
        (at < boxFrom ? framed : at < frameAgainFrom ? boxed : framedAgain) += 1;
    }
    // Each phase has forty pulses: a starved recorder takes one picture for several of them, and
    // a shape it failed to follow gives at most one.
    EXPECT_GE(framed, 5) << "the recorded window's pulses in the frame's hole";
    // A change taken just before the box came, and the box covering the hole.
    EXPECT_LE(boxed, 2) << "the box's own drawing, which covers the recorded window";
    EXPECT_GE(framedAgain, 5) << "the recorded window's pulses once the box is a frame again";
}

TEST(ScreenRecorder, PauseLeavesAGapInPictureAndSound)
{
    desktop();
    test::TempDir dir;
    test::Painter painter(100, 500, 200, 120, 0x3080e0, true);
    playTone(dir, 6);
    ScreenRecorder recorder;
    ASSERT_TRUE(recorder.start(displayTarget(), {200, 120}, dir / "screen.mov", x11::Rect{100, 500, 200, 120}, true,
                               false));
    std::this_thread::sleep_for(1s);
    const double pausedAt = HostClock::now();
    recorder.pause();
    std::this_thread::sleep_for(1500ms);
    const double resumedAt = HostClock::now();
    recorder.resume();
    std::this_thread::sleep_for(1s);
    auto first = recorder.stop();
    ASSERT_TRUE(first);
    const auto movie = test::probeMovie(dir / "screen.mov", false);
    const double gapFrom = pausedAt - *first, gapTo = resumedAt - *first;
    int inGap = 0;
    std::optional<double> firstAfter;
    for (const auto& p : movie.pictures) {
        if (p.time > gapFrom + 0.05 && p.time < gapTo - 0.02)
            ++inGap;
        if (p.time >= gapTo - 0.02 && !firstAfter)
            firstAfter = p.time;
    }
    EXPECT_EQ(inGap, 0);
    ASSERT_TRUE(firstAfter);
    // The held screen is written at the resume instant unless the encoder's queue is full at
    // that moment (a busy machine); then the next change follows within a few frames.
    EXPECT_NEAR(*firstAfter, gapTo, 0.1) << "the screen as it was at the end of the pause, at the resume instant";
    EXPECT_LT(movie.rms(0, gapFrom + 0.1, gapTo - 0.1), 0.01) << "no sound during the pause";
    EXPECT_GT(movie.rms(0, 0.2, gapFrom - 0.1), 0.05);
    EXPECT_GT(movie.rms(0, gapTo + 0.1, gapTo + 0.8), 0.05);
}

TEST(ScreenRecorder, AStillScreenLastsUntilTheStop)
{
    desktop();
    test::TempDir dir;
    test::Painter painter(1200, 600, 200, 100, 0x808080, true);
    ScreenRecorder recorder;
    ASSERT_TRUE(recorder.start(displayTarget(), {200, 100}, dir / "screen.mov", x11::Rect{1200, 600, 200, 100}, false,
                               false));
    std::this_thread::sleep_for(500ms);
    painter.freeze();
    std::this_thread::sleep_for(2s);
    const double stopAt = HostClock::now();
    auto first = recorder.stop();
    const double stopped = HostClock::now();
    ASSERT_TRUE(first);
    const auto movie = test::probeMovie(dir / "screen.mov", false);
    ASSERT_GE(movie.pictures.size(), 3u);
    // While the screen stands still, its picture is only repeated, twice a fragment, so that a
    // crash cannot take the still stretch with it.
    std::size_t still = 0;
    for (std::size_t i = 1; i + 1 < movie.pictures.size(); ++i) {
        if (movie.pictures[i].time < 1.0)
            continue;
        ++still;
        EXPECT_GE(movie.pictures[i].time - movie.pictures[i - 1].time, 0.2) << "picture " << i;
    }
    EXPECT_GE(still, 2u) << "the still screen was never repeated";
    EXPECT_LE(still, 10u);
    // The stop instant lies between the call and its return.
    EXPECT_GE(movie.pictures.back().time, stopAt - *first);
    EXPECT_LE(movie.pictures.back().time, stopped - *first);
    EXPECT_GE(movie.duration, stopAt - *first);
    EXPECT_LE(movie.duration, stopped - *first + 0.05);
}

TEST(ScreenRecorder, AStillScreensPictureReachesTheDiskWithoutWaitingForTheNextChange)
{
    desktop();
    test::TempDir dir;
    test::Painter painter(1200, 600, 200, 100, 0x808080, true);
    ScreenRecorder recorder;
    double first = 0;
    recorder.setOnFirstFrame([&](double t) { first = t; });
    ASSERT_TRUE(recorder.start(displayTarget(), {200, 100}, dir / "screen.mov", x11::Rect{1200, 600, 200, 100}, false,
                               false));
    std::this_thread::sleep_for(500ms);
    painter.freeze();
    std::this_thread::sleep_for(3s);
    // What a crash now would leave: the file as it stands.
    std::filesystem::copy_file(dir / "screen.mov", dir / "now.mov");
    const double copiedAt = HostClock::now();
    // As long as the editor finds it.
    const auto reader = movie::MovieReader::open(dir / "now.mov", 1);
    ASSERT_TRUE(reader) << reader.error().message;
    ASSERT_GT(first, 0);
    const double lag = copiedAt - first - (*reader)->info().duration;
    EXPECT_LT(lag, 1.0) << "the movie on disk ends " << lag << " s before the present";
    std::printf("a still screen's movie on disk ends %.2f s before the present\n", lag);
    ASSERT_TRUE(recorder.stop());
}

// Flashes a window through distinct pictures, as fast as the server takes them, at host times
// it notes: flash k paints the window's thirds, left to right, in the greys of k's three digits
// in base 9, which survive the encoder well. A picture taken half-way through a flash shows an
// earlier flash, never a later one.
class Flasher {
public:
    static constexpr int kFlashes = 9 * 9 * 9 - 1;
    static constexpr int kWidth = 300, kHeight = 100;
    static int grey(int digit) { return 30 + 22 * digit; }
    // The flash a picture shows, from the greys at the middle of its thirds, if any.
    static std::optional<int> shown(const test::ProbedMovie& movie, std::size_t picture)
    {
        int k = 0;
        for (int third = 2; third >= 0; --third) {
            const auto rgb = movie.pixel(picture, kWidth / 6 + third * kWidth / 3, kHeight / 2);
            int digit = 0;
            while (digit < 9 && !near(rgb, std::uint32_t(grey(digit)) * 0x010101u, 8))
                ++digit;
            if (digit == 9)
                return std::nullopt;
            k = 9 * k + digit;
        }
        return k;
    }

    Flasher(int x, int y) : sentAt_(kFlashes + 1)
    {
        display_ = XOpenDisplay(nullptr);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, kWidth, kHeight, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect, &a);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XMapRaised(display_, window_);
        XSync(display_, False);
        fill(0);
    }
    ~Flasher()
    {
        XSync(display_, False);
        XFreeGC(display_, gc_);
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    void run()
    {
        for (int k = 1; k <= kFlashes; ++k) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            fill(k);
        }
    }
    double sentAt(int k) const { return sentAt_[std::size_t(k)]; }

private:
    void fill(int k)
    {
        sentAt_[std::size_t(k)] = HostClock::now();
        for (int third = 0, rest = k; third < 3; ++third, rest /= 9) {
            XSetForeground(display_, gc_, std::uint32_t(grey(rest % 9)) * 0x010101u);
            XFillRectangle(display_, window_, gc_, third * kWidth / 3, 0, kWidth / 3, kHeight);
        }
        // Sent at once, not waited for: the server takes the flashes in turn with the grabs.
        XFlush(display_);
    }

    ::Display* display_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    std::vector<double> sentAt_;
};

TEST(ScreenRecorder, NoPictureIsTimedBeforeWhatItShows)
{
    desktop();
    test::TempDir dir;
    Flasher flasher(600, 600);
    ScreenRecorder recorder;
    ASSERT_TRUE(recorder.start(displayTarget(), {Flasher::kWidth, Flasher::kHeight}, dir / "screen.mov",
                               x11::Rect{600, 600, Flasher::kWidth, Flasher::kHeight}, false, false));
    flasher.run();
    auto first = recorder.stop();
    ASSERT_TRUE(first) << first.error().description();
    const auto movie = test::probeMovie(dir / "screen.mov");
    std::size_t known = 0;
    int early = 0;
    for (std::size_t i = 0; i < movie.pictures.size(); ++i) {
        const auto k = Flasher::shown(movie, i);
        if (!k)
            continue;
        ++known;
        // The movie's clock counts in 1/60000 s.
        if (*first + movie.pictures[i].time < flasher.sentAt(*k) - 1e-4) {
            ++early;
            ADD_FAILURE() << "picture " << i << " shows flash " << *k << " "
                          << (flasher.sentAt(*k) - *first - movie.pictures[i].time) * 1000 << " ms before it";
        }
    }
    EXPECT_GE(known, movie.pictures.size() / 2) << "too few pictures show a flash to judge";
    EXPECT_EQ(early, 0);
}

TEST(ScreenRecorder, AClosedWindowStopsTheTakeByItselfAndTheFileStillFinishes)
{
    desktop();
    test::TempDir dir;
    test::Painter target(200, 200, 200, 150, 0xc08020, true, true);
    auto info = x11::window(desktop().connection.get(), static_cast<std::uint32_t>(target.id()));
    ASSERT_TRUE(info);
    screen::CaptureTarget t;
    t.kind = screen::CaptureTarget::Kind::window;
    t.window = info->id;
    ScreenRecorder recorder;
    std::atomic<int> calls{0};
    std::string why;
    ASSERT_TRUE(recorder.start(t, {double(info->frame.width), double(info->frame.height)}, dir / "screen.mov",
                               std::nullopt, false, false));
    recorder.setOnUnexpectedStop([&](const RecorderError& w) {
        EXPECT_EQ(w.kind, RecorderError::Kind::captureEnded);
        why = w.underlying.value_or("");
        ++calls;
    });
    std::this_thread::sleep_for(800ms);
    target.destroy();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (calls == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(calls, 1) << "the closed window did not stop the take";
    // One call only, also a moment later.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(why.empty());
    auto first = recorder.stop();
    ASSERT_TRUE(first) << first.error().description();
    EXPECT_EQ(calls, 1);
    const auto movie = test::probeMovie(dir / "screen.mov", false);
    // What was written before the window closed: its first picture, its changes and the stop's.
    EXPECT_GE(movie.pictures.size(), 3u);
}

TEST(ScreenRecorder, AFailedStartSaysWhatToDoAndLeavesNothing)
{
    desktop();
    test::TempDir dir;
    const auto file = dir / "screen.mov";
    struct Case {
        const char* what;
        PixelSize size;
        std::optional<x11::Rect> area;
        bool microphone;
        std::optional<std::string> microphoneID;
        std::string description;
    };
    const Case cases[] = {
        {"too narrow", {1.9, 1000}, x11::Rect{0, 0, 1, 1000}, false, {}, "Could not write the video: unknown error"},
        {"outside every display", {200, 100}, x11::Rect{-5000, -5000, 200, 100}, false, {},
         "The area to record lies outside every display. Select the area again."},
        {"missing microphone", {200, 100}, x11::Rect{0, 0, 200, 100}, true, "no-such-microphone",
         "The microphone \"no-such-microphone\" isn't connected. Plug it in or choose another microphone."},
    };
    for (const Case& c : cases) {
        ScreenRecorder recorder;
        auto started = recorder.start(displayTarget(), c.size, file, c.area, false, c.microphone, c.microphoneID);
        ASSERT_FALSE(started) << c.what;
        EXPECT_EQ(started.error().description(), c.description) << c.what;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    }

    // A window that never shows gives no picture: the stop says so and removes the file.
    test::Painter hidden(10, 10, 100, 100, 0x123456, false, false, false);
    screen::CaptureTarget t;
    t.kind = screen::CaptureTarget::Kind::window;
    t.window = static_cast<std::uint32_t>(hidden.id());
    ScreenRecorder recorder;
    ASSERT_TRUE(recorder.start(t, {100, 100}, file, std::nullopt, false, false));
    std::this_thread::sleep_for(300ms);
    auto stopped = recorder.stop();
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().description(), "No video frames were captured.");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ScreenRecorder, SizesAndBitRates)
{
    EXPECT_EQ(ScreenRecorder::frameSize({1919.6, 1080.4}), std::make_pair(1918, 1080));
    EXPECT_EQ(ScreenRecorder::averageBitRate(1920, 1080), 9953280);
    EXPECT_EQ(ScreenRecorder::averageBitRate(3024, 1964), 28507852);
}

} // namespace
} // namespace qc
