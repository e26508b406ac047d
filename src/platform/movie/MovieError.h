#pragma once

#include <string>

namespace qc::movie {

// Why a movie could not be written: a sentence from the writer or from FFmpeg, ready to follow
// "Could not write the video: ".
struct MovieError {
    std::string message;
};

} // namespace qc::movie
