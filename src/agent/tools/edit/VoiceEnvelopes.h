#pragma once

#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <functional>
#include <memory>
#include <vector>

namespace qc::agent::editing {

// Seconds per value of a voice envelope.
inline constexpr double envelopeStep = 0.02;

// The loudness of the recording's microphone track, one RMS value per 0.02 s of 16 kHz mono
// samples: measured once per recording folder and kept while the server runs (the whole track
// is decoded for it). None when the pointer record names no "mic" track or the movie's sound
// cannot be read; a failure is not kept, so the next call tries again. Request thread.
std::shared_ptr<const std::vector<float>> voiceEnvelope(const RecordingProject& project, const CursorTrack& track);

// Whether the microphone is speaking over a span of the recording (the polish's voice test on
// the envelope); none without a microphone envelope.
std::function<bool(double, double)> micSpeaking(const RecordingProject& project, const CursorTrack& track);

} // namespace qc::agent::editing
