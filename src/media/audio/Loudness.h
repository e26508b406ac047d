#pragma once

#include "media/audio/VoiceCut.h"

#include <filesystem>
#include <optional>

namespace qc::media {

// The RMS envelope of one sound track of a file, read as 16 kHz mono: one level per `step`
// seconds (at least one sample's worth); a last window that is not full is dropped. None when
// the track cannot be read. Slow: run it off the main thread. Any thread.
std::optional<VoiceEnvelope> loudness(const std::filesystem::path& file, int stream, double step);

} // namespace qc::media
