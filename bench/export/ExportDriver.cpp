// Exports a recording package the way the editor and the agent server do, and prints how long
// each stage took as one JSON line.
//
//   bench_export_driver <package> <h264|hevc|proRes|gif> <plain|canvas|zoom|zoomblur> <target> [frame rate]
//
// "canvas" puts the screen on a gradient with padding, rounded corners and a shadow. "zoom" and
// "zoomblur" magnify the whole video twice with a zoom that follows a pointer circling the
// screen, without and with motion blur. A package without "cursor.cast" gets one that names its
// first sound track "system".

#include "media/export/Exporter.h"
#include "model/pointer/CursorTrack.h"
#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using namespace qc;
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <package> <h264|hevc|proRes|gif> <plain|canvas> <target> [frame rate]\n", argv[0]);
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
    const bool zoom = look == "zoom" || look == "zoomblur";
    const int fps = argc > 5 ? std::atoi(argv[5]) : 60;

    media::EditSnapshot snapshot;
    snapshot.project = project;
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    if (track) {
        snapshot.track = *track;
    } else {
        snapshot.track.audioTracks = std::vector<std::string>{"system"};
        (void)snapshot.track.write(project.url(RecordingProject::DataFile::cursor));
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
        snapshot.track.samples.clear();
        for (int i = 0; i <= static_cast<int>(length * 60); ++i) {
            const double t = i / 60.0, a = t * 2 * M_PI / 8;
            snapshot.track.samples.push_back({t, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0});
        }
        snapshot.track.screenWidth = 1920;
        snapshot.track.screenHeight = 1080;
        ZoomSegment segment;
        segment.start = 0;
        segment.end = length;
        segment.scale = 2;
        segment.edges = ZoomSegment::EdgeStyle::stop;
        snapshot.edits.zooms = {segment};
        snapshot.edits.settings.motionBlur = look == "zoomblur";
    }

    media::ExportControl control;
    const auto began = std::chrono::steady_clock::now();
    const media::ExportOutcome outcome = media::exportRecording(media::PlaybackBuilder(snapshot), {argv[4], *format, {}}, control);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!outcome.succeeded()) {
        std::fprintf(stderr, "%s\n", outcome.status().c_str());
        return 1;
    }
    std::printf("{\"wall\": %.3f, \"decode\": %.3f, \"compose\": %.3f, \"convert\": %.3f, \"encode\": %.3f}\n", wall,
                outcome.times.decode, outcome.times.compose, outcome.times.convert, outcome.times.encode);
    return 0;
}
