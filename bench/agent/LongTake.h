#pragma once

// The half-hour 1080p take the agent tools are measured on: a movie made once by ffmpeg and
// kept between runs, a busy pointer record, and the recording package that joins them.

#include "model/pointer/CursorTrack.h"

#include <filesystem>
#include <string>

namespace qc::bench {

constexpr double takeSeconds = 1800;

// The movie at QC_BENCH_LONG_MOVIE (default /tmp/quellcast-bench-long-1080p30-recorder.mov): 1080p30
// test pictures, silent system audio and a tone on the microphone. Made the first time, which
// takes minutes.
std::filesystem::path longMovie();

// Half an hour of a busy take: 60 pointer samples a second along a slow circle, the pointer
// resting for a second every 10 s, a click every 5 s, a burst of ten keys every 30 s with one
// typo each, a microphone track, and the whole screen recorded.
CursorTrack busyHalfHour();

// "<name>.quellcast" in `recordings`: the movie linked in, the pointer record and empty edits.
void makeLongTake(const std::filesystem::path& recordings, const std::string& name);

} // namespace qc::bench
