#pragma once

#include "base/Result.h"
#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/MovieError.h"

#include <filesystem>
#include <string>

namespace qc::movie {

// The file's name in quotes, for the sentences the readers fail with.
std::string quotedName(const std::filesystem::path& file);

// Opens a movie or sound file and reads its stream information. Fails with a sentence when the
// file is missing or cannot be read.
Result<InputPtr, MovieError> openInput(const std::filesystem::path& file);

} // namespace qc::movie
