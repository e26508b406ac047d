#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>

namespace qc::agent {

// What the agent tools need to know of a movie without decoding it.
struct MovieFacts {
    double duration = 0; // seconds
    // Pixel size of the first video track; 0 x 0 when there is none.
    int width = 0;
    int height = 0;
    bool hasVideo = false;
};

// Reads the container's header. Fails with a sentence when the file cannot be opened or is not
// a movie. Any thread.
Result<MovieFacts, std::string> probeMovie(const std::filesystem::path& file);

} // namespace qc::agent
