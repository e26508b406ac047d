#pragma once

#include "base/Result.h"
#include "media/sync/AudioSync.h"
#include "model/look/AudioSettings.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <filesystem>
#include <optional>
#include <string>

// A narration recorded on another device: copied into the recording package, lined up with
// the recording's own sound, and played in place of the microphone. The editor model owns the
// state ("syncing", the one problem sentence) and runs `syncAudio` on a worker thread between
// `prepareSync` and `finishSync`.
namespace qc::media::externalvoice {

inline constexpr std::string_view kNoReference =
    "This recording has no audio to match it with: line it up with the slider.";
inline constexpr std::string_view kWeakMatch = "The two recordings don't clearly match: check that it's the same take.";
inline constexpr double kClearMatch = 1.5;

// Copies `source` into the package as "external-audio-" + eight characters + "." + its
// lower-cased extension ("m4a" without one), never over an existing file, and returns the
// record to attach (offset 0, no match yet). Fails with "Couldn't copy the file: " and why.
Result<ExternalAudio, std::string> importFile(const std::filesystem::path& packageFolder,
                                              const std::filesystem::path& source);

// What a sync compares: the recording's "mic" track (else its "system" track) and the attached
// file. Fails with `kNoReference` when the recording has neither or they cannot be found in
// its movie; none when no external voice is attached.
struct SyncRequest {
    std::string file; // the attached file's name when the sync started
    SyncTrack reference;
    SyncTrack external;
};
Result<std::optional<SyncRequest>, std::string> prepareSync(const RecordingProject& project, const CursorTrack& track,
                                                            const AudioSettings& audio);

// What a finished sync changes. The result is dropped when the attached file is no longer the
// one the sync started with (it was replaced or removed meanwhile).
struct SyncOutcome {
    std::optional<AudioSettings> audio;  // the settings with the new offset and match
    std::optional<std::string> problem; // the sentence to show; none when all is well
};
SyncOutcome finishSync(const AudioSettings& current, const std::string& syncedFile,
                       const Result<AudioSyncResult, std::string>& result);

} // namespace qc::media::externalvoice
