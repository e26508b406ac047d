// Plays a recording through the editor's preview player in a window with its sound and prints,
// as one JSON line, what a person would notice:
//   bench_player_driver <package> [seconds of playing] [full|plain|webcam]
// In the "full" look (the default) the take gets a canvas (gradient, padding, corners, shadow), a zoom over its whole length that
// follows a pointer circling the screen, and the pointer drawn with the longest motion blur, at
// 60 frames a second; "plain" draws the pointer without blur on the bare screen; "webcam" is the
// full look with the package's "camera.mov" in the corner bubble and a slide at a cut every five
// seconds, so that some frames need the screen's, the webcam's and the other shot's pictures. Measured: frames dropped per minute of playing
// (frames never painted whose time came at least a frame before the pause, and the output times
// of the first 30 of them), the time from the play command to the first new frame painted, the time from a paused seek to its frame painted
// (median and 95th percentile of 40 seeks), a step back by a frame from a paused frame (100
// steps), the time from the last of a quick run of 30 scrubbed positions to its frame painted
// (median and longest of 10 runs), the offset between the picture and the sound
// heard on the default output's monitor (the median over every painted frame of five plays, and
// the median of each play's first frame), and the time from an edit that brings in a new mix
// while playing to the new mix heard (median of five, from a muted mix to the take's own).
// Needs a display and a sound server: run it in tests/harness/desktop.

#include "base/cores/CoresAllowed.h"
#include "editorui/player/MediaPlayer.h"
#include "editorui/player/PlayerView.h"
#include "media/playback/PlaybackBuilder.h"
#include "model/pointer/CursorTrack.h"
#include "platform/audio/AudioCapture.h"
#include "platform/clock/HostClock.h"
#include "platform/movie/MovieReader.h"
#include "pointer/vector/VectorCursors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace qc;

struct Painted {
    double host = 0;
    double time = 0;
};

class NotingView : public editorui::PlayerView {
public:
    void showFrame(const QImage& frame, double time) override
    {
        PlayerView::showFrame(frame, time);
        painted.push_back({HostClock::now(), time});
    }
    std::vector<Painted> painted;
};

// The first loud sample heard after `after`, on the host clock.
class Onset : public audio::AudioSink {
public:
    void audio(const audio::AudioChunk& chunk) override
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < chunk.frames && first < 0; ++i)
            if (chunk.time > after && std::abs(chunk.samples[i * chunk.channels]) > 0.05f)
                first = chunk.time + double(i) / 48000;
    }
    void ended(const std::string&) override {}
    void reset()
    {
        std::lock_guard lock(mutex);
        first = -1;
        after = HostClock::now();
    }
    double heard()
    {
        std::lock_guard lock(mutex);
        return first;
    }
    std::mutex mutex;
    double first = -1;
    double after = 0;
};

// Runs the event loop, as the editor's own does (sleeping until the next event), until `done`
// or for `seconds`. A loop of processEvents calls would keep one core busy polling, which the
// editor never does, and would take that core from the preview's threads.
bool waitUntil(const std::function<bool()>& done, double seconds)
{
    if (done && done())
        return true;
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if ((done && done()) || timer.elapsed() >= seconds * 1000)
            loop.quit();
    });
    check.start();
    loop.exec();
    return done && done();
}

void spin(double seconds) { waitUntil({}, seconds); }

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(std::min<double>(v.size() - 1, std::floor(q * v.size())))];
}

enum class Look { full, plain, webcam };

media::EditSnapshot lookedSnapshot(const RecordingProject& project, double length, int width, int height, Look look)
{
    media::EditSnapshot snapshot;
    snapshot.project = project;
    auto shared = std::make_shared<CursorTrack>();
    CursorTrack& track = *shared;
    snapshot.track = shared;
    track.audioTracks = std::vector<std::string>{"system"};
    track.screenWidth = width;
    track.screenHeight = height;
    for (int i = 0; i <= static_cast<int>(length * 60); ++i) {
        const double t = i / 60.0, a = t * 2 * M_PI / 8;
        track.samples.push_back({t, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0});
    }
    for (double t = 0.25; t < length; t += 0.5)
        track.clicks.push_back({t, 0.5, 0.5, 0});
    track.releases = std::vector<ClickEvent>{};
    track.cursors = {{0, "cursor-0.png", 28, 40, 5, 5}};
    const auto arrow = pointer::VectorCursors::candidatesFrom(QString())->front();
    pointer::VectorCursors::render(arrow, 28, 40, 4).save(QString::fromStdString((project.folder / "cursor-0.png").string()));
    EditDocument& edits = snapshot.edits;
    edits.canvas.frameRate = 60;
    if (look == Look::plain)
        return snapshot;
    edits.canvas.padding = 0.08;
    edits.canvas.cornerRadius = 24;
    edits.canvas.shadow = 0.6;
    edits.canvas.gradient = 0;
    edits.settings.motionBlur = true;
    edits.settings.shutterAngle = ShutterAngle::deg720;
    ZoomSegment zoom;
    zoom.start = 0;
    zoom.end = length;
    zoom.scale = 2;
    edits.zooms = {zoom};
    if (look != Look::webcam)
        return snapshot;
    track.cameraOffset = 0.0;
    CameraSection bubble;
    bubble.mode = CameraSection::Mode::picture;
    edits.cameraSections = {bubble};
    for (double at = 4; at + 1 < length; at += 5) {
        CutEdit cut;
        cut.id = Uuid::make();
        cut.start = at;
        cut.end = at + 0.5;
        cut.transition = CutEdit::Transition::slide;
        cut.transitionLength = 0.6;
        edits.cuts.push_back(cut);
    }
    return snapshot;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <package> [seconds of playing]\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const RecordingProject project{argv[1]};
    const double playing = argc > 2 ? std::atof(argv[2]) : 20;
    const std::string lookName = argc > 3 ? argv[3] : "full";
    if (lookName != "full" && lookName != "plain" && lookName != "webcam") {
        std::fprintf(stderr, "the look is full, plain or webcam, not %s\n", lookName.c_str());
        return 2;
    }
    const Look look = lookName == "plain" ? Look::plain : lookName == "webcam" ? Look::webcam : Look::full;
    if (look == Look::webcam && !std::filesystem::exists(project.cameraURL())) {
        std::fprintf(stderr, "the webcam look needs the package's camera.mov (bench/player/run.py writes one)\n");
        return 2;
    }
    auto reader = movie::MovieReader::open(project.screenURL(), 1);
    if (!reader) {
        std::fprintf(stderr, "%s\n", reader.error().message.c_str());
        return 1;
    }
    const auto info = (*reader)->info();
    media::PlaybackBuilder builder(lookedSnapshot(project, info.duration, info.width, info.height, look));
    auto playback = builder.makePlayback();
    if (!playback) {
        std::fprintf(stderr, "%s\n", playback.error().message.c_str());
        return 1;
    }
    auto shared = std::make_shared<const media::Playback>(std::move(*playback));
    auto renderer = builder.makeRenderer(*shared, true);
    auto item = std::make_shared<editor::PreviewItem>();
    item->playback = shared;
    item->renderer = *renderer;
    item->mix = builder.makeAudioMix(shared->audioTracks, shared->map);
    const double duration = shared->map.outputDuration();

    NotingView view;
    view.resize(1280, 720);
    view.show();
    editorui::MediaPlayer player(view);
    player.setItem(item, 0);
    if (!waitUntil([&] { return player.soundReady() && view.shownTime(); }, 120)) {
        std::fprintf(stderr, "the preview did not get ready\n");
        return 1;
    }

    // Paused seeks to random times.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(0, duration);
    std::vector<double> seeks;
    for (int i = 0; i < 40; ++i) {
        const double asked = HostClock::now();
        double took = -1;
        player.seek(anywhere(random), [&](bool done) { took = done ? HostClock::now() - asked : 0; });
        waitUntil([&] { return took >= 0; }, 10);
        seeks.push_back(took);
    }

    // Stepping back a frame at a time, each step waited for, from 20 random times.
    const double frame = 1.0 / 60;
    std::vector<double> steps;
    for (int i = 0; i < 20; ++i) {
        double at = std::uniform_real_distribution<double>(1, duration)(random);
        for (int k = 0; k < 5; ++k, at -= frame) {
            const double asked = HostClock::now();
            double took = -1;
            player.seek(at, [&](bool done) { took = done ? HostClock::now() - asked : 0; });
            waitUntil([&] { return took >= 0; }, 10);
            if (k > 0)
                steps.push_back(took);
        }
    }

    // Scrubbing: 30 positions 16 ms apart, back and forth over a few seconds as a dragged
    // pointer gives them; measured from the last one asked to its frame shown.
    std::vector<double> settles;
    for (int i = 0; i < 10; ++i) {
        const double from = std::uniform_real_distribution<double>(0, duration)(random);
        double asked = 0, settled = -1;
        for (int k = 0; k < 30; ++k) {
            const double at = std::clamp(from + 1.5 * std::sin(k * 0.2), 0.0, duration);
            asked = HostClock::now();
            player.seek(at, [&, k](bool done) {
                if (done && k == 29)
                    settled = HostClock::now();
            });
            spin(0.016);
        }
        waitUntil([&] { return settled >= 0; }, 10);
        settles.push_back(settled - asked);
    }

    // Plays: five short ones for the start and the sound, one long one for the dropped frames.
    Onset onset;
    auto capture = audio::AudioCapture::start({}, onset);
    std::vector<double> firstFrame, offsets, firstOffsets;
    for (int run = 0; run < 5; ++run) {
        const double from = 1 + run * 2.0;
        bool seeked = false;
        player.seek(from, [&](bool) { seeked = true; });
        waitUntil([&] { return seeked; }, 10);
        spin(0.3);
        onset.reset();
        view.painted.clear();
        const double asked = HostClock::now();
        player.play();
        spin(1.5);
        player.pause();
        auto first = std::find_if(view.painted.begin(), view.painted.end(), [&](const Painted& p) { return p.time > from + 1e-6; });
        if (first != view.painted.end())
            firstFrame.push_back(first->host - asked);
        if (capture && onset.heard() > 0) {
            const double soundOrigin = onset.heard() - from;
            for (const Painted& p : view.painted)
                if (p.time > from + 1e-6)
                    offsets.push_back(p.host - p.time - soundOrigin);
            if (first != view.painted.end())
                firstOffsets.push_back(first->host - first->time - soundOrigin);
        }
    }

    // A new mix while playing: from the take's sound muted to its own, as an edit of the sound
    // hands the player a new mix; measured from the hand-over to the first loud sound heard.
    std::vector<double> newMix;
    if (capture) {
        auto muted = std::make_shared<editor::PreviewItem>(*item);
        for (auto& track : muted->mix.tracks)
            track.volume = 0;
        for (int run = 0; run < 5; ++run) {
            player.setItem(muted, 1 + run * 2.0);
            waitUntil([&] { return player.soundReady(); }, 10);
            player.play();
            spin(0.5);
            onset.reset();
            const double swapped = HostClock::now();
            player.replacePicture(item);
            waitUntil([&] { return onset.heard() > 0; }, 5);
            player.pause();
            if (onset.heard() > 0)
                newMix.push_back(onset.heard() - swapped);
        }
        player.setItem(item, 0);
        waitUntil([&] { return player.soundReady() && view.shownTime(); }, 10);
    }
    if (capture)
        (*capture)->stop();

    const double start = 0;
    bool seeked = false;
    player.seek(start, [&](bool) { seeked = true; });
    waitUntil([&] { return seeked; }, 10);
    view.painted.clear();
    const auto before = player.figures();
    const double span = std::min(playing, duration - 0.5);
    player.play();
    spin(span);
    const double reached = player.currentTime();
    player.pause();
    const long long shown = static_cast<long long>(std::count_if(view.painted.begin(), view.painted.end(),
                                                                 [&](const Painted& p) { return p.time > start + 1e-6; }));
    const double expected = (reached - start) * 60;
    // A frame is dropped when it was never painted though its time came a whole frame before
    // the pause. Counting painted frames against the span played instead would count the part
    // of a frame between the last one due and the pause, and a due frame the pause overtook
    // before it could be painted, as drops: up to a frame a play, which in a 20-second play is
    // three a minute where none was dropped.
    std::vector<long long> paintedFrames;
    for (const Painted& p : view.painted)
        if (p.time > start + 1e-6)
            paintedFrames.push_back(std::llround(p.time * 60));
    std::sort(paintedFrames.begin(), paintedFrames.end());
    paintedFrames.erase(std::unique(paintedFrames.begin(), paintedFrames.end()), paintedFrames.end());
    const long long firstDue = std::llround(start * 60) + 1;
    const long long lastDue = static_cast<long long>(std::floor(reached * 60 + 1e-6)) - 1;
    std::vector<long long> droppedFrames;
    for (long long f = firstDue; f <= lastDue; ++f)
        if (!std::binary_search(paintedFrames.begin(), paintedFrames.end(), f))
            droppedFrames.push_back(f);
    const double minutes = std::max(reached - start, 1e-6) / 60;
    const double droppedPerMinute = double(droppedFrames.size()) / minutes;
    const double spanPerMinute = (expected - shown) / minutes;
    std::string droppedAt;
    for (std::size_t i = 0; i < droppedFrames.size() && i < 30; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "%s%.3f", i ? ", " : "", double(droppedFrames[i]) / 60);
        droppedAt += at;
    }

    std::printf("{\"look\": \"%s\", \"cores\": %d, \"size\": \"%dx%d\", \"fps\": 60, \"played_s\": %.2f, \"frames_shown\": %lld, "
                "\"frames_expected\": %.0f, \"dropped_per_minute\": %.1f, \"span_less_shown_per_minute\": %.1f, "
                "\"dropped_at_s\": [%s], \"drawn_not_shown\": %lld, "
                "\"play_to_first_frame_ms\": %.1f, \"seek_median_ms\": %.1f, \"seek_p95_ms\": %.1f, "
                "\"step_back_median_ms\": %.1f, \"step_back_p95_ms\": %.1f, \"scrub_settle_median_ms\": %.1f, "
                "\"scrub_settle_max_ms\": %.1f, "
                "\"av_offset_median_ms\": %.1f, \"av_offset_p95_abs_ms\": %.1f, \"av_first_frame_offset_median_ms\": %.1f, "
                "\"new_mix_heard_median_ms\": %.1f, \"audible\": %s}\n",
                lookName.c_str(), coresAllowed(), info.width, info.height, reached - start, shown, expected,
                droppedPerMinute, spanPerMinute, droppedAt.c_str(), player.figures().framesDropped - before.framesDropped,
                quantile(firstFrame, 0.5) * 1000, quantile(seeks, 0.5) * 1000, quantile(seeks, 0.95) * 1000,
                quantile(steps, 0.5) * 1000, quantile(steps, 0.95) * 1000, quantile(settles, 0.5) * 1000,
                quantile(settles, 1) * 1000,
                quantile(offsets, 0.5) * 1000,
                [&] {
                    std::vector<double> a;
                    for (double o : offsets)
                        a.push_back(std::abs(o));
                    return quantile(a, 0.95) * 1000;
                }(),
                quantile(firstOffsets, 0.5) * 1000, quantile(newMix, 0.5) * 1000,
                player.audible() ? "true" : "false");
    return 0;
}
