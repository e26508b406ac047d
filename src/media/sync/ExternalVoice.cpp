/*
 * Brings an outside voice file into a recording's package and wraps the sync around it. The import
 * copies the file and returns a record holding just its name, which later steps join to the
 * project folder. Preparing picks the two tracks to compare, and finishing merges the result into
 * the settings as they are by then. The attached file's name travels through the request, so a
 * late result can be matched to the file it was made for.
 */
#include "media/sync/ExternalVoice.h"

#include "base/Uuid.h"
#include "base/log/Log.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>

namespace qc::media::externalvoice {

Result<ExternalAudio, std::string> importFile(const std::filesystem::path& packageFolder, const std::filesystem::path& source)
{
    std::string extension = source.extension().string();
    // The extension comes with its dot, so ".WAV" becomes "wav"; a name that ends in a bare dot is
    // left empty here and also gets the fallback.
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension.empty())
        extension = "m4a";
    const std::string name = "external-audio-" + Uuid::make().string().substr(0, 8) + "." + extension;
    std::error_code ec;
    // With the error code given, a missing path or a folder yields false instead of an exception.
    if (!std::filesystem::is_regular_file(source, ec))
        return fail("Couldn't copy the file: \"" + source.filename().string() + "\" is not a file that can be read.");
    // Without an overwrite option an existing target is an error, so a name clash fails and leaves
    // the older file alone.
    std::filesystem::copy_file(source, packageFolder / name, std::filesystem::copy_options::none, ec);
    if (ec)
        return fail("Couldn't copy the file: " + ec.message() + ".");
    Log::write("external audio imported: " + source.filename().string() + " → " + name);
    return ExternalAudio{name, 0, 0, true, std::nullopt};
}

Result<std::optional<SyncRequest>, std::string> prepareSync(const RecordingProject& project, const CursorTrack& track,
                                                            const AudioSettings& audio)
{
    // Having nothing attached counts as success with an empty value, not as a failure.
    if (!audio.external)
        return std::optional<SyncRequest>();
    const std::vector<std::string> roles = track.audioTracks.value_or(std::vector<std::string>{});
    auto position = std::find(roles.begin(), roles.end(), "mic");
    if (position == roles.end())
        position = std::find(roles.begin(), roles.end(), "system");
    if (position == roles.end())
        return fail(std::string(kNoReference));
    auto tracks = movie::soundTracks(project.screenURL());
    if (!tracks)
        return fail(std::string(kNoReference));
    // Roles are paired with tracks in order of track id, whatever order the reader lists them in.
    // With roles "system", "mic" and ids 3 and 2, "mic" is index 1 and gets id 3.
    std::vector<movie::SoundTrackInfo> byId = *tracks;
    std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.trackId < b.trackId; });
    const auto index = static_cast<std::size_t>(position - roles.begin());
    if (index >= byId.size())
        return fail(std::string(kNoReference));
    SyncRequest request;
    request.file = audio.external->file;
    request.reference = {project.screenURL(), byId[index].stream};
    request.external = {project.folder / audio.external->file, std::nullopt};
    return std::optional<SyncRequest>(request);
}

SyncOutcome finishSync(const AudioSettings& current, const std::string& syncedFile,
                       const Result<AudioSyncResult, std::string>& result)
{
    if (!result) {
        // An empty message marks a cancelled sync, which changes nothing and shows nothing.
        if (result.error().empty())
            return {};
        Log::write("external audio sync failed: " + result.error());
        return {std::nullopt, "Couldn't read the audio: " + result.error()};
    }
    if (!current.external || current.external->file != syncedFile)
        return {};
    // Starting from the current settings keeps edits made while the sync ran; just the offset and
    // match are replaced.
    AudioSettings audio = current;
    audio.external->offset = result->offset;
    audio.external->match = result->match;
    SyncOutcome outcome{audio, std::nullopt};
    // A weak match still applies its offset, and the sentence goes along with it: match 1.2
    // returns both.
    if (result->match < kClearMatch)
        outcome.problem = std::string(kWeakMatch);
    return outcome;
}

} // namespace qc::media::externalvoice
