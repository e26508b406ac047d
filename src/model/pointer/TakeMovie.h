#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc {

// What a take's own movie tells about the take, for making its pointer record when the take
// never ended: each part absent when the movie cannot be read.
struct TakeMovie {
    std::optional<double> duration;              // seconds of picture complete on disk
    std::optional<std::pair<int, int>> pixels;   // the picture's size
    std::optional<std::vector<std::string>> soundTracks; // their names, in track order
};

TakeMovie readTakeMovie(const std::filesystem::path& movie);

} // namespace qc
