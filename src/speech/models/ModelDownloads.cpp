/*
 * Fetches speech models into the models folder under staged names, checks them against their
 * SHA-256 and only then renames them to their final place, so an unfinished download never appears
 * there. Whisper and Parakeet are single files sharing one path; an aligner comes as a manifest,
 * parts that join into a zip, and a folder unpacked from it. Each download holds a lock on its
 * staged path, which removeLeftoverDownloads tries to take in order to tell a running download
 * from an abandoned one.
 */
#include "speech/models/ModelDownloads.h"

#include "base/Uuid.h"
#include "base/log/Log.h"
#include "platform/files/FileLock.h"
#include "speech/models/ArchiveUnpack.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/Transfer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace qc::speech {

namespace {

using Kind = SpeechFailure::Kind;

// What a download stages in the models folder, by name: one model file being fetched, or the
// work folder of an aligner.
constexpr std::string_view stagedPrefix = "quellcast-";
constexpr std::string_view stagedFileEnd = ".part";
constexpr std::string_view stagedFolderPrefix = "quellcast-aligner-";

// Type and name must both match: a folder needs the aligner prefix, a plain file both the common
// prefix and the ending. Whatever passes may be deleted as a leftover.
bool isStaged(const std::filesystem::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    std::error_code error;
    if (entry.is_directory(error))
        return name.starts_with(stagedFolderPrefix);
    return entry.is_regular_file(error) && name.starts_with(stagedPrefix) && name.ends_with(stagedFileEnd);
}

// Removes a staged file or folder on every way out.
struct Staged {
    std::filesystem::path path;
    // After a successful rename nothing is left at a model file's staged path, so this removes
    // nothing. For an aligner it clears the work folder with the archive still in it.
    ~Staged()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

SpeechFailure fileError(const std::string& what, const std::error_code& error)
{
    return SpeechFailure::otherError("The speech model couldn't be " + what + " (" + error.message()
                                     + "). Check that " + modelsFolder().string() + " can be written to.");
}

// The digest covers the joined archive and not the single parts. The size is optional and serves
// as an upper limit.
struct Manifest {
    std::vector<std::string> parts;
    std::string sha256;
    std::optional<std::uint64_t> bytes;
};

// Part names are joined to the download base as one path component each: a bare file name.
bool bareFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Besides the separators, '?', '#' and '%' are refused because they have a meaning of their
    // own in a URL. The cast is needed since iscntrl is undefined for negative values.
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '?' || c == '#' || c == '%' || std::iscntrl(static_cast<unsigned char>(c)); });
}

Result<Manifest, SpeechFailure> decodeManifest(const std::string& body)
{
    const auto damaged = SpeechFailure::otherError("The word-timing model's description couldn't be read. Try again later.");
    // Parsing is told not to throw; bad JSON comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return fail(damaged);
    auto parts = j.find("parts");
    auto sha = j.find("sha256");
    if (parts == j.end() || !parts->is_array() || sha == j.end() || !sha->is_string())
        return fail(damaged);
    Manifest out;
    for (const auto& p : *parts) {
        if (!p.is_string())
            return fail(damaged);
        out.parts.push_back(p.get<std::string>());
    }
    out.sha256 = sha->get<std::string>();
    // The digest is later compared as text, so its letter case is evened out here.
    std::transform(out.sha256.begin(), out.sha256.end(), out.sha256.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A missing size is accepted, but one that isn't an unsigned number makes the whole manifest
    // damaged.
    if (auto bytes = j.find("bytes"); bytes != j.end()) {
        if (!bytes->is_number_unsigned())
            return fail(damaged);
        out.bytes = bytes->get<std::uint64_t>();
    }
    return out;
}

bool cancelled(const SpeechControl* control)
{
    return control && control->cancelled();
}

} // namespace

// One model file from `source`, staged in the models folder and renamed to `destination`.
static Result<void, SpeechFailure> downloadModelFile(const ModelFileSource& source, const std::filesystem::path& destination,
                                              const std::string& stem, const SpeechControl* control,
                                              const std::function<void(double)>& progress)
{
    // A SHA-256 in hex has 64 digits. A source without one couldn't be checked, so it is turned
    // down before anything is fetched or created.
    if (source.sha256.size() != 64 || !downloadAllowed(source.url))
        return fail(SpeechFailure::of(Kind::notHosted));

    std::error_code error;
    std::filesystem::create_directories(modelsFolder(), error);
    if (error)
        return fail(fileError("saved", error));
    // The random part of the name keeps two downloads of the same model from writing to one file.
    const Staged staged{modelsFolder() / (std::string(stagedPrefix) + stem + "-" + Uuid::make().string() + std::string(stagedFileEnd))};
    // Held for the whole download, so that the clearing of leftovers passes it by.
    const files::FileLock claim(staged.path, std::chrono::milliseconds(0), files::FileLock::IfMissing::create);
    Sha256 hash;
    auto status = transferToFile(source.url, staged.path, &hash, control,
                                 [&](double f) { if (progress) progress(std::min(f, 0.99)); },
                                 TransferLimits{std::uint64_t(source.bytes)});
    if (!status)
        return fail(status.error());
    if (*status != 200)
        return fail(SpeechFailure::of(Kind::notHosted));
    if (cancelled(control))
        return fail(SpeechFailure::cancel());
    const auto size = std::filesystem::file_size(staged.path, error);
    // Digest and size are both checked before the rename, so a file that fails never reaches the
    // destination. A size that can't be read counts as corrupt.
    if (hash.hex() != source.sha256 || error || std::int64_t(size) != source.bytes)
        return fail(SpeechFailure::of(Kind::corrupt));

    std::filesystem::create_directories(destination.parent_path(), error);
    if (error)
        return fail(fileError("saved", error));
    // Renaming replaces a file already at the destination, so nothing has to be removed first.
    std::filesystem::rename(staged.path, destination, error);
    if (error)
        return fail(fileError("put in place", error));
    if (progress)
        progress(1.0);
    return {};
}

Result<void, SpeechFailure> downloadWhisper(const SpeechControl* control, const std::function<void(double)>& progress)
{
    // An installed model counts as success, and `progress` is not called.
    if (whisperInstalled())
        return {};
    return downloadModelFile(whisperSource(), whisperModelFile(), "whisper", control, progress);
}

Result<void, SpeechFailure> downloadParakeet(const SpeechControl* control, const std::function<void(double)>& progress)
{
    if (parakeetInstalled())
        return {};
    return downloadModelFile(parakeetSource(), parakeetModelFile(), "parakeet", control, progress);
}

// Works in a fixed order: manifest, parts, digest, unpacking, then the swap into place. The
// installed folder is untouched until all checks have passed, so a failure before that keeps what
// was there.
Result<void, SpeechFailure> downloadAligner(const std::string& language, const SpeechControl* control,
                                            const std::function<void(double)>& progress)
{
    const auto destination = alignerFolder(language);
    if (!destination)
        return fail(SpeechFailure::of(Kind::notHosted));
    if (alignerInstalled(language))
        return {};
    const auto base = alignerDownloadBase();
    if (!base)
        return fail(SpeechFailure::of(Kind::notHosted));

    // One stem names three things. For "de" they are the manifest aligner-de.json, the local
    // aligner-de.zip and the folder aligner-de expected inside the archive.
    const std::string stem = "aligner-" + language;
    auto body = fetchBody(joinedURL(*base, stem + ".json"), control);
    if (!body)
        return fail(body.error());
    if (body->first != 200)
        return fail(SpeechFailure::of(Kind::notHosted));
    auto manifest = decodeManifest(body->second);
    if (!manifest)
        return fail(manifest.error());
    // Checked before the loop because these names, which come from the network, are made into
    // download addresses.
    if (!std::all_of(manifest->parts.begin(), manifest->parts.end(), bareFileName))
        return fail(SpeechFailure::of(Kind::corrupt));

    std::error_code error;
    std::filesystem::create_directories(modelsFolder(), error);
    const Staged work{modelsFolder() / (std::string(stagedFolderPrefix) + Uuid::make().string())};
    // Also makes the work folder itself, which has to exist before the lock on it is taken.
    std::filesystem::create_directories(work.path / "unpacked", error);
    if (error)
        return fail(fileError("saved", error));
    const files::FileLock claim(work.path, std::chrono::milliseconds(0));
    const auto archive = work.path / (stem + ".zip");
    // A part beyond the manifest's stated size is refused while it downloads; without one, the
    // joined archive may not pass 4 GiB.
    const std::uint64_t archiveLimit = manifest->bytes.value_or(std::uint64_t(4) << 30);
    Sha256 hash;
    std::uint64_t joined = 0;
    const double n = double(manifest->parts.size());
    for (std::size_t i = 0; i < manifest->parts.size(); ++i) {
        if (cancelled(control))
            return fail(SpeechFailure::cancel());
        // All parts go to the same file and the same running hash, so their order in the manifest
        // matters. Each may use only what is left of the limit: with 1000 allowed and 600 joined,
        // the next gets 400. Progress gives parts equal weight, so half of the third of four is
        // 2.5 / 4, or 0.625.
        auto status = transferToFile(joinedURL(*base, manifest->parts[i]), archive, &hash, control,
                                     [&](double f) { if (progress) progress((f + double(i)) / n); },
                                     TransferLimits{archiveLimit - joined});
        if (!status)
            return fail(status.error());
        if (*status != 200)
            return fail(SpeechFailure::of(Kind::notHosted));
        joined = std::filesystem::file_size(archive, error);
    }
    if (manifest->parts.empty())
        std::ofstream(archive, std::ios::binary | std::ios::app).close();
    // Compared before unpacking, so the zip reader sees only an archive that matches its manifest.
    if (hash.hex() != manifest->sha256)
        return fail(SpeechFailure::of(Kind::corrupt));

    // Model weights barely compress: four times the archive, plus room for small text files
    // that do, bounds any honest unpacking.
    const std::uint64_t unpackLimit = joined * 4 + (std::uint64_t(16) << 20);
    // The limit grows with the archive: 100 MiB joined may unpack to 416 MiB.
    if (auto refused = unpackArchive(archive, work.path / "unpacked", unpackLimit)) {
        Log::write("speech models: refused the " + language + " word-timing archive: " + *refused);
        return fail(SpeechFailure::of(Kind::corrupt));
    }
    const auto unpacked = work.path / "unpacked" / stem;
    // The vocabulary file shows that the archive held the expected folder; without it the
    // installed model would be replaced by something unusable.
    if (!std::filesystem::is_regular_file(unpacked / alignerVocabName, error))
        return fail(SpeechFailure::of(Kind::corrupt));

    // A folder can't be renamed onto one that has content, so the old one goes first. A failed
    // removal isn't tested here; the rename then reports its own error.
    std::filesystem::remove_all(*destination, error);
    std::filesystem::rename(unpacked, *destination, error);
    if (error)
        return fail(fileError("put in place", error));
    if (progress)
        progress(1.0);
    return {};
}

std::size_t removeLeftoverDownloads()
{
    std::error_code error;
    std::filesystem::directory_iterator entries(modelsFolder(), error);
    if (error)
        return 0;
    // Paths are gathered first, because deleting entries while the folder is being listed leaves
    // it open what the iterator still returns.
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : entries)
        if (isStaged(entry))
            leftovers.push_back(entry.path());
    std::size_t removed = 0;
    for (const auto& path : leftovers) {
        const files::FileLock claim(path, std::chrono::milliseconds(0));
        if (!claim.held())
            continue; // a download that still runs
        // The size is measured for the log and so must be taken before the removal.
        std::uintmax_t bytes = 0;
        for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error))
                bytes += it->file_size(error);
        // For a plain file the recursive iterator fails at once and leaves 0, so its size is read
        // separately.
        if (std::filesystem::is_regular_file(path, error))
            bytes = std::filesystem::file_size(path, error);
        // Zero means that something else had already removed it. Neither that nor an error counts
        // as a removal.
        if (std::filesystem::remove_all(path, error) == 0 || error)
            continue;
        ++removed;
        char size[32];
        std::snprintf(size, sizeof size, "%.1f MB", double(bytes) / 1e6);
        Log::write("speech models: removed " + path.filename().string() + " (" + size
                   + "), left by a download that never ended");
    }
    return removed;
}

} // namespace qc::speech
