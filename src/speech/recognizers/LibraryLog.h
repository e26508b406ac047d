#pragma once

namespace qc::speech {

// Sends whisper.cpp's and ggml's error lines to the application's log and drops their chatter.
// Once per process; any thread.
void routeSpeechLibraryLog();

} // namespace qc::speech
