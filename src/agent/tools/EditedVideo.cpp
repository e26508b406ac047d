#include "agent/tools/EditedVideo.h"

#include "agent/insight/PointerRecord.h"
#include "model/edits/EditStore.h"
#include "model/pointer/CursorTrack.h"
#include "speech/captions/CaptionFixes.h"

namespace qc::agent {

Result<media::EditSnapshot, McpError> editedVideo(const RecordingProject& project)
{
    auto edits = EditStore::load(project);
    if (!edits)
        return fail(McpError{edits.error().message});
    if (!*edits)
        return fail(McpError{"Open this recording in Quellcast once first (that sets up its automatic zooms)."});
    // The record as the server keeps it while the file is unchanged: a long take's record takes
    // seconds to parse.
    auto track = pointerRecord(project);
    if (!track)
        return fail(track.error());
    media::EditSnapshot snapshot{project, std::move(**edits), *track, std::nullopt, 0};
    if (snapshot.edits.captions.enabled)
        snapshot.captions = speech::captionSource(project, snapshot.edits.captions.fixes);
    return snapshot;
}

} // namespace qc::agent
