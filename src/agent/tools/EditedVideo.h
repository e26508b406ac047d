#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "media/playback/EditSnapshot.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "platform/movie/MovieInfo.h"

#include <string_view>

namespace qc::agent {

// What a tool says of a recording never opened in the editor, which writes its first edits.
constexpr std::string_view openFirstSentence =
    "Open this recording in Quellcast once first (that sets up its edits), then use it here.";

// The edits as saved. Fails with the store's sentence, or with `unopened` when the recording has
// none yet. Any thread.
Result<EditDocument, McpError> savedEdits(const RecordingProject& project,
                                          std::string_view unopened = openFirstSentence);

// What the edited video of a recording is drawn from, as the editor would take it: the edits
// as saved, the pointer record. Fails when the recording was never opened in the editor (which
// writes its first edits) or a file cannot be read. Nothing is written. Any thread.
Result<media::EditSnapshot, McpError> editedVideo(const RecordingProject& project);

// The screen movie as the editor's reader sees it (picture size and length, sound tracks), kept
// for each version of "screen.mov" so that asking again about an unchanged take does not open
// it again. Fails with the reader's sentence. Any thread.
Result<movie::MovieInfo, McpError> screenMovie(const RecordingProject& project);

} // namespace qc::agent
