#include "agent/tools/EditedVideo.h"

#include "agent/insight/PointerRecord.h"
#include "agent/recordings/FileVersion.h"
#include "model/edits/EditStore.h"
#include "model/pointer/CursorTrack.h"
#include "platform/movie/MovieReader.h"
#include "speech/captions/CaptionFixes.h"

#include <list>
#include <mutex>

namespace qc::agent {

namespace {

struct KeptScreen {
    FileVersion version;
    movie::MovieInfo info;
};

constexpr std::size_t keptScreens = 4;
std::mutex keptLock;
std::list<KeptScreen> kept; // most recent first

} // namespace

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

Result<movie::MovieInfo, McpError> screenMovie(const RecordingProject& project)
{
    const std::filesystem::path file = project.screenURL();
    const auto before = FileVersion::of(file);
    if (before) {
        std::lock_guard lock(keptLock);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->version == *before) {
                kept.splice(kept.begin(), kept, it);
                return kept.front().info;
            }
    }
    auto reader = movie::MovieReader::open(file, 1);
    if (!reader)
        return fail(McpError{"The screen recording cannot be opened. " + reader.error().message});
    movie::MovieInfo info = (*reader)->info();
    // Kept only when the file did not change while it was read.
    if (before && FileVersion::of(file) == before) {
        std::lock_guard lock(keptLock);
        std::erase_if(kept, [&](const KeptScreen& entry) { return entry.version.path == file; });
        kept.push_front(KeptScreen{*before, info});
        if (kept.size() > keptScreens)
            kept.pop_back();
    }
    return info;
}

} // namespace qc::agent
