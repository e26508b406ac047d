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

// The same for a take's own movie, kept for each version of the file (the file it names, its
// size and its change times) so that the next question about an unchanged take does not read
// the header again: a long take's header runs to megabytes of sample tables. A movie replaced
// or written again is read again; a failure is not kept. Any thread.
Result<MovieFacts, std::string> keptMovieFacts(const std::filesystem::path& file);

} // namespace qc::agent
