#pragma once

#include "agent/insight/ScreenThumbnails.h"
#include "base/Result.h"
#include "media/audio/VoiceCut.h"
#include "model/package/RecordingProject.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// How much a recording's own picture changes, and the loudness of its sound tracks, measured
// once per screen video and kept while the server runs: an agent asks the same recording
// several questions in a row, and each would otherwise decode the whole take again. An entry is
// used only while "screen.mov" keeps the size and modification time it was measured at.
// Request thread (guarded, so any thread works).
namespace qc::agent {


// One value per window i (0 <= i < count): the mean absolute grey difference, 0...1, between
// the thumbnails of the pictures at resolution × i and resolution × (i + 1). A moment with no
// picture (past the end) repeats the previous one, so its window reads 0. Fails with a
// sentence when the screen video cannot be decoded at all: an undecodable video is not a still
// one.
Result<std::vector<double>, std::string> screenChange(const RecordingProject& project, double resolution, int count,
                                                      std::stop_token stop = {});

// When the screen video's pictures could not all be decoded by the last measure (a damaged
// file), the sentence that says where: the screen reads as still there. None otherwise.
std::optional<std::string> screenDamageNote(const RecordingProject& project);

// The thumbnails kept for "screen.mov" as it is now on disk, by an earlier measure; null when
// none are kept. Never decodes.
std::shared_ptr<const ThumbnailGrid> keptThumbnailGrid(const RecordingProject& project);

// Starts decoding the thumbnails of "screen.mov" as it is now on disk on a thread of its own,
// unless they are kept or being decoded already: the first call on a take starts it, and the
// calls after it find the take's pictures kept instead of decoding their own. One take is
// read at a time (starting another stops the one before); a measure that needs the whole
// grid waits for it. Nothing is started while the take is being recorded. Request thread.
void readScreenInBackground(const RecordingProject& project);

// The pictures kept of "screen.mov" as it is now on disk: the thumbnails of an earlier
// measure, or as far as the background reading has decoded them. Never decodes. One call
// uses it.
class KeptScreen {
public:
    explicit KeptScreen(const RecordingProject& project);
    ~KeptScreen();
    KeptScreen(const KeptScreen&) = delete;
    KeptScreen& operator=(const KeptScreen&) = delete;

    // The kept picture on screen within `tolerance` of `time`, put in `picture` (with its
    // corners when `corners`); `damaged` where the movie is known to be damaged, `unknown`
    // where nothing is kept (yet).
    Seen showing(double time, double tolerance, bool corners, KeptPicture& picture) const;

    // Holds the background reading back until this is destroyed: the call decodes pictures
    // of its own and gets the processor to itself.
    void holdReading();

private:
    std::shared_ptr<const ThumbnailGrid> grid_;
    std::shared_ptr<GridProgress> reading_;
    bool holding_ = false;
};

// The RMS loudness envelope of sound stream `stream` of "screen.mov" at `step` seconds; none
// when the track cannot be read.
std::optional<media::VoiceEnvelope> soundLoudness(const RecordingProject& project, int stream, double step);

} // namespace qc::agent
