#pragma once

#include "base/Result.h"
#include "model/package/RecordingProject.h"
#include "speech/transcript/SpeechFailure.h"

#include <cstddef>
#include <filesystem>
#include <vector>

// The narration as recognisers and the aligner read it: the microphone track of "screen.mov",
// 32-bit float samples, 16,000 a second, one channel, sample k at k / 16,000 s of recording time.
namespace qc::speech {

inline constexpr int speechSampleRate = 16000;

// The position of the microphone among the movie's sound tracks (sorted by track ID): the first
// "mic" in the pointer record's track names. Fails with `noMicrophone` when there is none, and
// with the record's own sentence when "cursor.cast" cannot be read.
Result<std::size_t, SpeechFailure> micPosition(const RecordingProject& project);

// The demuxer stream of the sound track at `position` (sorted by track ID), or `noAudio`.
Result<int, SpeechFailure> micStream(const RecordingProject& project, std::size_t position);

// Decodes the microphone track into a new scratch file "quellcast-mic-<UUID>.wav" (32-bit float
// WAV) in the recording's scratch folder and returns its path. Nothing is left behind on failure.
Result<std::filesystem::path, SpeechFailure> micFile(const RecordingProject& project, std::size_t position);

// The samples of a 16 kHz mono file written by `micFile` (or any sound file, resampled).
Result<std::vector<float>, SpeechFailure> samplesOf(const std::filesystem::path& file);

// The microphone's samples from max(from, 0) to `to`, for timing corrected words.
Result<std::vector<float>, SpeechFailure> micSamples(const RecordingProject& project, double from, double to);

} // namespace qc::speech
