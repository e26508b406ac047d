#pragma once

namespace qc::speech {

// Whether the downloaded recognisers can run in this build. Both run on whisper.cpp, which this
// build does not include yet, so neither is ever taken as installed: English goes to the system
// recogniser, and French, which only they hear, cannot be transcribed.
inline bool parakeetInstalled() { return false; }
inline bool whisperReady() { return false; }

} // namespace qc::speech
