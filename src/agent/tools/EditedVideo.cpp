#include "agent/tools/EditedVideo.h"

#include "agent/recordings/PointerRecord.h"
#include "agent/recordings/KeptPerVersion.h"
#include "editor/faces/FaceFinder.h"
#include "editor/model/FollowedCarets.h"
#include "media/playback/StillPicture.h"
#include "model/edits/EditStore.h"
#include "model/pointer/CursorTrack.h"
#include "model/screentext/ImageText.h"
#include "platform/movie/MovieReader.h"
#include "speech/captions/CaptionFixes.h"

namespace qc::agent {

namespace {

KeptPerVersion<movie::MovieInfo> keptScreens(4);

} // namespace

Result<EditDocument, McpError> savedEdits(const RecordingProject& project, std::string_view unopened)
{
    auto edits = EditStore::load(project);
    if (!edits)
        return fail(McpError{edits.error().message});
    if (!*edits)
        return fail(McpError{std::string(unopened)});
    return std::move(**edits);
}

Result<media::EditSnapshot, McpError> editedVideo(const RecordingProject& project)
{
    auto edits = savedEdits(project, "Open this recording in Quellcast once first (that sets up its automatic zooms).");
    if (!edits)
        return fail(edits.error());
    // The record as the server keeps it while the file is unchanged: a long take's record takes
    // seconds to parse.
    auto track = pointerRecord(project);
    if (!track)
        return fail(track.error());
    // The carets and the face the editor follows: the stuck carets demoted and the video's carets
    // from "carets.cast" merged in, the face from the editor's search.
    const auto stillText = ImageText::read(project.url(RecordingProject::DataFile::image));
    auto followed = std::make_shared<const CursorTrack>(editor::followedCarets(project, **track, stillText.has_value()));
    media::EditSnapshot snapshot{project, std::move(*edits), followed, std::nullopt, 0,
                                 editor::FaceFinder::found(project)};
    // A still picture plays the performance of its highlights, as in the editor.
    if (stillText) {
        const HighlightScript script = media::highlightPerformance(*stillText, snapshot.edits, *followed);
        media::layStillPicture(snapshot, *stillText, script, std::make_shared<const CursorTrack>(script.track));
    }
    if (snapshot.edits.captions.enabled)
        snapshot.captions = speech::captionSource(project, snapshot.edits.captions.fixes);
    return snapshot;
}

Result<movie::MovieInfo, McpError> screenMovie(const RecordingProject& project)
{
    return keptScreens.get(project.screenURL(), [](const std::filesystem::path& file) -> Result<movie::MovieInfo, McpError> {
        auto reader = movie::MovieReader::open(file, 1);
        if (!reader)
            return fail(McpError{"The screen recording cannot be opened. " + reader.error().message});
        return (*reader)->info();
    });
}

} // namespace qc::agent
