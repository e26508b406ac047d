#pragma once

namespace qc::audio {

// Whether a sound server (PulseAudio, or PipeWire serving its interface) answers a connection
// right now. Does not start one. Any thread; returns within a few seconds at most.
bool soundServerAnswers();

} // namespace qc::audio
