#include "agent/tools/EditedVideo.h"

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
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    if (!track)
        return fail(McpError{track.error().message});
    media::EditSnapshot snapshot{project, std::move(**edits), std::move(*track), std::nullopt, 0};
    if (snapshot.edits.captions.enabled)
        snapshot.captions = speech::captionSource(project, snapshot.edits.captions.fixes);
    return snapshot;
}

} // namespace qc::agent
