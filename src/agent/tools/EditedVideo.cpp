#include "agent/tools/EditedVideo.h"

#include "model/edits/EditStore.h"
#include "model/pointer/CursorTrack.h"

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
    return media::EditSnapshot{project, std::move(**edits), std::move(*track), std::nullopt, 0};
}

} // namespace qc::agent
