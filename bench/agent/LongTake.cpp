#include "LongTake.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qc::bench {

namespace fs = std::filesystem;

fs::path longMovie()
{
    const char* configured = std::getenv("QC_BENCH_LONG_MOVIE");
    const fs::path movie = configured ? configured : "/tmp/quellcast-bench-long-1080p30-recorder.mov";
    if (fs::exists(movie))
        return movie;
    // Made beside it and renamed, so an interrupted run leaves no short movie behind.
    const fs::path part = movie.parent_path() / (movie.stem().string() + ".part.mov");
    // Encoded as the screen recorder encodes: libx264 ultrafast with zerolatency (no look-ahead,
    // each picture in slices), a key picture every 120 pictures, no reordering, its average bit
    // rate for 1080p, BT.709 studio range, and half-second fragments. A picture read afresh
    // then decodes at most 119 pictures from the key picture before it, as on a user's take.
    const std::string make =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i anullsrc=r=48000:cl=stereo "
        "-f lavfi -i sine=f=440:r=48000 -t " + std::to_string(int(takeSeconds)) +
        " -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -tune zerolatency -g 120 -bf 0 -b:v 9953280"
        " -pix_fmt yuv420p -color_range tv -colorspace bt709 -color_primaries bt709 -color_trc bt709"
        " -c:a aac -movflags empty_moov+default_base_moof -frag_duration 500000 '" + part.string() + "'";
    if (std::system(make.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not make the benchmark's movie");
    fs::rename(part, movie);
    return movie;
}

CursorTrack busyHalfHour()
{
    CursorTrack track;
    track.screenWidth = 1920;
    track.screenHeight = 1080;
    for (int i = 0; i <= int(takeSeconds) * 60; ++i) {
        const double t = i / 60.0;
        // The path tools work on the places the pointer rests.
        const double moving = std::fmod(t, 10.0) < 9 ? t : std::floor(t / 10) * 10 + 9;
        track.samples.push_back({t, 0.5 + 0.3 * std::sin(moving / 3), 0.5 + 0.3 * std::cos(moving / 3), 0});
    }
    for (int i = 0; i < int(takeSeconds / 5); ++i)
        track.clicks.push_back({5.0 * i + 0.5, 0.4, 0.6, 0});
    track.keys.emplace();
    track.keyKinds.emplace();
    for (int burst = 0; burst < int(takeSeconds / 30); ++burst)
        for (int k = 0; k < 10; ++k) {
            track.keys->push_back(30.0 * burst + 10 + 0.15 * k);
            track.keyKinds->push_back(k == 5 ? 1 : 0);
        }
    track.audioTracks = std::vector<std::string>{"system", "mic"};
    // As this program's takes say: whether a window was recorded needs no picture.
    track.captureMode = "display";
    return track;
}

void makeLongTake(const fs::path& recordings, const std::string& name)
{
    const fs::path folder = recordings / (name + ".quellcast");
    fs::create_directories(folder);
    fs::create_symlink(longMovie(), folder / "screen.mov");
    if (!busyHalfHour().write(folder / "cursor.cast"))
        throw std::runtime_error("cannot write a pointer record");
    std::ofstream(folder / "edits.cast") << "{}";
}

} // namespace qc::bench
