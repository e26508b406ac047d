#pragma once

// Recording packages with exactly known content for the insight tools: the screen video made by
// the ffmpeg program from plain colour sources (so screen changes are exact), sound tracks named
// as a take names them, and a pointer record written by the record's own writer.

#include "fixtures/FixturePackage.h"
#include "model/pointer/CursorTrack.h"

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

namespace qc::test {

// Runs ffmpeg with `arguments`; the error is its standard error.
inline Result<void, std::string> runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-loglevel", "error", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return fail("ffmpeg failed: " + ffmpeg.readAllStandardError().toStdString());
    return {};
}

// The sound of a colour movie's "mic" track: a tone from `start` for `length` seconds.
struct Tone {
    double start = 1;
    double length = 2;
};

// A movie of `seconds` (at least 4) at 10 pictures a second, 320 x 180: black 0-2 s, white
// 2-4 s, black from 4 s, losslessly coded so the greys are exact; a silent "system" track and a
// "mic" track with `tone`.
inline Result<void, std::string> writeColourMovie(const std::filesystem::path& file, int seconds = 8, Tone tone = {})
{
    const QString length = QString::number(seconds);
    const QString delay = QString::number(int(tone.start * 1000));
    return runFfmpeg({"-f", "lavfi", "-i", "color=c=black:s=320x180:r=10:d=2",
                      "-f", "lavfi", "-i", "color=c=white:s=320x180:r=10:d=2",
                      "-f", "lavfi", "-i", "color=c=black:s=320x180:r=10:d=" + QString::number(seconds - 4),
                      "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo",
                      "-f", "lavfi", "-i", "sine=f=440:r=48000:d=" + QString::number(tone.length),
                      "-filter_complex", "[0][1][2]concat=n=3:v=1:a=0[v];[4]adelay=" + delay + "|" + delay + ",apad[m]",
                      "-map", "[v]", "-map", "3", "-map", "[m]", "-t", length,
                      "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p", "-c:a", "aac",
                      "-metadata:s:a:0", "title=system", "-metadata:s:a:1", "title=mic",
                      QString::fromStdString(file.string())});
}

// Overwrites the coded pictures of `movie` from `from` seconds on (up to `to`), as a damaged
// disk would: the file's index stays whole, so its length still reads.
inline Result<void, std::string> damagePictures(const std::filesystem::path& movie, double from,
                                                double to = std::numeric_limits<double>::infinity())
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "packet=pts_time,pos,size", "-of",
                            "json", QString::fromStdString(movie.string())});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return fail("ffprobe could not list the packets of " + movie.string());
    const auto packets = nlohmann::json::parse(probe.readAllStandardOutput().toStdString())["packets"];
    std::fstream file(movie, std::ios::in | std::ios::out | std::ios::binary);
    int damaged = 0;
    for (const auto& packet : packets) {
        const double time = std::stod(packet["pts_time"].get<std::string>());
        if (time < from - 1e-6 || time >= to - 1e-6)
            continue;
        file.seekp(std::stoll(packet["pos"].get<std::string>()));
        const std::string garbage(std::stoul(packet["size"].get<std::string>()), 'Z');
        file.write(garbage.data(), std::streamsize(garbage.size()));
        ++damaged;
    }
    if (damaged == 0)
        return fail("no picture of " + movie.string() + " lies in the stretch to damage");
    return {};
}

// A movie of 8 s at `rate` pictures a second, 320 x 180, losslessly coded: black, with a white
// window from 2 s to 5 s and from 6 s on, inset 4 pixels from the left and top, 6 from the
// right and 7 from the bottom: along the corners' diagonals the black runs 4, 6, 7 and 7
// pixels deep (top-left, top-right, bottom-left, bottom-right). The window shows at the
// middle of the take, so the zoom tools read it as a window recording.
inline Result<void, std::string> writeWindowMovie(const std::filesystem::path& file, int rate = 10)
{
    return runFfmpeg({"-f", "lavfi", "-i",
                      "color=c=black:s=320x180:r=" + QString::number(rate) + ":d=8,"
                      "drawbox=x=4:y=4:w=310:h=169:color=white:t=fill:enable='between(t,2,4.95)+gte(t,6)'",
                      "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p", QString::fromStdString(file.string())});
}

// A package named `name` whose screen video is the colour movie above and whose pointer record
// is `track` (screen size and pointer image taken from the shared fixture; the sound track names
// too, unless `track` gives its own), with `editsText` as its edit document when given.
inline Result<RecordingProject, std::string> makeColourTake(const std::filesystem::path& parent, const std::string& name,
                                                            CursorTrack track,
                                                            std::optional<std::string> editsText = std::nullopt,
                                                            int seconds = 8, Tone tone = {})
{
    fixtures::FixtureSpec spec;
    spec.name = name;
    spec.duration = 1;
    spec.width = 320;
    spec.height = 180;
    spec.fps = 10;
    spec.micSound = true;
    spec.editsText = std::move(editsText);
    auto project = fixtures::makeFixturePackage(parent, spec);
    if (!project)
        return project;
    if (auto movie = writeColourMovie(project->screenURL(), seconds, tone); !movie)
        return fail(movie.error());
    const auto file = project->url(RecordingProject::DataFile::cursor);
    auto made = CursorTrack::read(file);
    if (!made)
        return fail(made.error().message);
    track.screenWidth = made->screenWidth;
    track.screenHeight = made->screenHeight;
    track.cursors = made->cursors;
    if (!track.audioTracks)
        track.audioTracks = made->audioTracks;
    if (auto written = track.write(file); !written)
        return fail(written.error().message);
    return project;
}

} // namespace qc::test
