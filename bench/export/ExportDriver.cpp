// Exports a recording package the way the editor and the agent server do, and prints how long
// each stage took as one JSON line.
//
//   bench_export_driver <package> <h264|hevc|proRes|gif> <plain|canvas|pointer|zoom|zoomblur|webcam|appswitch> <target> [frame rate]
//
// "canvas" puts the screen on a gradient with padding, rounded corners and a shadow. "pointer"
// draws the pointer on the plain screen: a pointer record that sweeps across the screen and back
// every second (fast enough for the motion blur's 64 sub-frames) with a click every half second,
// the arrow as its picture, click ripples on and the longest motion blur. "zoom" and "zoomblur"
// magnify the whole video twice with a zoom that follows a pointer circling the screen (drawn
// as well), without and with motion blur. "plain" and "canvas" draw no pointer. A package
// without "cursor.cast" gets one that names its first sound track "system".

#include "media/export/Exporter.h"
#include "model/pointer/CursorTrack.h"
#include "platform/movie/MovieReader.h"
#include "pointer/vector/VectorCursors.h"

#include <QImage>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>
#include <string>

namespace {

// The pointer record of the "pointer" mode over `duration` seconds of a screen of `size`.
qc::CursorTrack sweepingPointer(qc::CursorTrack track, double duration, double width, double height)
{
    using namespace qc;
    track.screenWidth = width;
    track.screenHeight = height;
    track.samples.clear();
    track.clicks.clear();
    for (int i = 0; i <= static_cast<int>(duration * 60); ++i) {
        const double t = i / 60.0;
        const double phase = std::fmod(t, 1.0);
        const double x = 0.1 + 0.8 * (phase < 0.5 ? phase * 2 : 2 - phase * 2);
        track.samples.push_back({t, x, 0.4 + 0.2 * phase, 0});
    }
    for (double t = 0.25; t < duration; t += 0.5)
        track.clicks.push_back({t, 0.5, 0.5, 0});
    track.releases = std::vector<ClickEvent>{};
    track.cursors = {{0, "cursor-0.png", 28, 40, 5, 5}};
    return track;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace qc;
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <package> <h264|hevc|proRes|gif> <plain|canvas|pointer|zoom|zoomblur|webcam|appswitch> <target> [frame rate [start end]]\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const RecordingProject project{argv[1]};
    const auto format = media::exportFormatFromRaw(argv[2]);
    if (!format) {
        std::fprintf(stderr, "unknown format %s\n", argv[2]);
        return 2;
    }
    const std::string look = argv[3];
    const bool canvas = look == "canvas";
    const bool pointer = look == "pointer";
    const bool zoom = look == "zoom" || look == "zoomblur";
    const int fps = argc > 5 ? std::atoi(argv[5]) : 60;

    media::EditSnapshot snapshot;
    snapshot.project = project;
    auto read = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    CursorTrack track;
    if (read) {
        track = std::move(*read);
    } else {
        // The first sound track is the system sound, a second one the microphone.
        std::vector<std::string> roles{"system", "mic"};
        if (auto movie = movie::MovieReader::open(project.screenURL()))
            roles.resize(std::min(roles.size(), (*movie)->info().sound.size()));
        track.audioTracks = roles;
        (void)track.write(project.url(RecordingProject::DataFile::cursor));
    }
    if (pointer) {
        auto movie = movie::MovieReader::open(project.screenURL());
        if (!movie) {
            std::fprintf(stderr, "%s\n", movie.error().message.c_str());
            return 1;
        }
        const auto info = (*movie)->info();
        track = sweepingPointer(track, info.duration, info.width, info.height);
        const auto arrow = pointer::VectorCursors::candidatesFrom(QString())->front();
        pointer::VectorCursors::render(arrow, 28, 40, 4).save(QString::fromStdString((project.folder / "cursor-0.png").string()));
        snapshot.edits.settings.clickRipple = true;
        snapshot.edits.settings.motionBlur = true;
        snapshot.edits.settings.shutterAngle = ShutterAngle::deg720;
    } else {
        track.samples.clear();
    }
    snapshot.edits.canvas.frameRate = fps;
    if (canvas) {
        snapshot.edits.canvas.padding = 0.08;
        snapshot.edits.canvas.cornerRadius = 24;
        snapshot.edits.canvas.shadow = 0.6;
        snapshot.edits.canvas.gradient = 0;
    }

    if (zoom) {
        // A pointer circling the screen once every 8 s, sampled 60 times a second, and one zoom
        // over the whole take that follows it.
        double length = 0;
        if (auto reader = movie::MovieReader::open(project.screenURL(), 1))
            length = (*reader)->info().duration;
        track.samples.clear();
        for (int i = 0; i <= static_cast<int>(length * 60); ++i) {
            const double t = i / 60.0, a = t * 2 * M_PI / 8;
            track.samples.push_back({t, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0});
        }
        track.screenWidth = 1920;
        track.screenHeight = 1080;
        ZoomSegment segment;
        segment.start = 0;
        segment.end = length;
        segment.scale = 2;
        segment.edges = ZoomSegment::EdgeStyle::stop;
        snapshot.edits.zooms = {segment};
        snapshot.edits.settings.motionBlur = look == "zoomblur";
    }

    if (look == "appswitch") {
        // A fifth of a second cut out every 5 s, each joint shown as an app switch.
        double length = 0;
        if (auto reader = movie::MovieReader::open(project.screenURL(), 1))
            length = (*reader)->info().duration;
        for (double t = 5; t + 0.2 < length; t += 5) {
            CutEdit cut;
            cut.id = Uuid::make();
            cut.start = t;
            cut.end = t + 0.2;
            cut.transition = CutEdit::Transition::appSwitch;
            cut.transitionLength = CutEdit::Transition(CutEdit::Transition::appSwitch).defaultLength();
            snapshot.edits.cuts.push_back(cut);
        }
    }

    snapshot.track = std::make_shared<const CursorTrack>(std::move(track));
    media::ExportControl control;
    const auto began = std::chrono::steady_clock::now();
    std::optional<std::pair<double, double>> range;
    if (argc > 7)
        range = std::pair{std::atof(argv[6]), std::atof(argv[7])};
    const media::ExportOutcome outcome = media::exportRecording(media::PlaybackBuilder(snapshot), {argv[4], *format, range}, control);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!outcome.succeeded()) {
        std::fprintf(stderr, "%s\n", outcome.status().c_str());
        return 1;
    }
    std::printf("{\"wall\": %.3f, \"decode\": %.3f, \"compose\": %.3f, \"convert\": %.3f, \"encode\": %.3f}\n", wall,
                outcome.times.decode, outcome.times.compose, outcome.times.convert, outcome.times.encode);
    return 0;
}
