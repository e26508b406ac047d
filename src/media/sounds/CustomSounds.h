#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qc::media {

// Decodes a sound file the user chose (untrusted) into what the effects track mixes: mono
// 32-bit float at 48 kHz, at most `maxLength` seconds of it, with its leading silence trimmed
// to 2 ms and a 5 ms fade at its end. Results are cached for the life of the process by path,
// modification time and length, so a changed file decodes anew. Fails with a sentence when
// the file cannot be read or decoded; an empty list when it holds no sound at all. Any thread.
Result<std::vector<float>, std::string> decodeCustomSound(const std::filesystem::path& file, double maxLength);

} // namespace qc::media
