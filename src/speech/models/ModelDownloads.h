#pragma once

#include "base/Result.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/transcript/SpeechFailure.h"

#include <cstddef>
#include <functional>
#include <string>

// Fetching the speech models that come from the network. Every download is staged inside the
// models folder and comes into place with one rename at the very end, so the installed test is
// false throughout and a failed or cancelled download leaves the previous state and no staged
// files behind. Blocking: a worker thread; `progress` is called on that thread.
namespace qc::speech {

// The Whisper model file from the address in the settings, checked against the digest and size
// given there. `progress` climbs to at most 0.99 during the transfer and reads 1 once the file is
// in place. `notHosted` for a missing digest, a refused address or an answer other than 200;
// `corrupt` for a wrong digest, a wrong size or a body cut short.
Result<void, SpeechFailure> downloadWhisper(const SpeechControl* control, const std::function<void(double)>& progress);
// The Parakeet model file, in the same way from its own three settings.
Result<void, SpeechFailure> downloadParakeet(const SpeechControl* control, const std::function<void(double)>& progress);

// The word-timing aligner of `language` (two or three lower-case letters) from the download
// base in the settings: the manifest "aligner-<language>.json", its parts joined in order and
// checked against the manifest's SHA-256, and the zip archive unpacked into
// "Models/aligner-<language>". Archive entries with absolute paths, "..", links or sizes past
// the limit are refused as `corrupt`, and so are part names that are not bare file names.
Result<void, SpeechFailure> downloadAligner(const std::string& language, const SpeechControl* control,
                                            const std::function<void(double)>& progress);

// Removes what downloads that never ended (the process crashed or was killed) left in the
// models folder: their staged files and folders. A download still running, in this process or
// another, holds a lock on what it stages, and keeps it. The number of entries removed.
std::size_t removeLeftoverDownloads();

} // namespace qc::speech
