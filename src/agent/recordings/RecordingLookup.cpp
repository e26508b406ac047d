/*
 * Gathers candidate folders from the recordings folders and the recently opened setting, keeps
 * those that hold a movie and a pointer record and belong to the user, and matches an id against
 * what is left. resolveRecording tries that list first and reads the id as a path only when
 * nothing in it answers. pointerRecordFile decides which of the two record names counts, both for
 * this filter and for the listing.
 */
#include "agent/recordings/RecordingLookup.h"

#include "agent/core/AgentPath.h"
#include "agent/core/ServerLog.h"
#include "agent/core/ToolArguments.h"
#include "model/package/RecordingsFolder.h"
#include "platform/files/PrivateFiles.h"
#include "platform/settings/SettingsStore.h"

#include <QString>

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace qc::agent {
namespace {

namespace fs = std::filesystem;

bool fileExists(const fs::path& path)
{
    // The error_code overload does not throw, so a path that cannot be examined counts as absent.
    std::error_code error;
    return fs::exists(path, error);
}

bool holdsRecording(const fs::path& folder)
{
    return fileExists(folder / RecordingProject::screenFileName) && pointerRecordFile(folder).has_value();
}

// Text equality under Unicode canonical equivalence, so that a composed and a decomposed
// accented letter match.
bool sameText(const std::string& a, const std::string& b)
{
    // Byte-equal text skips the two conversions to QString.
    if (a == b)
        return true;
    return QString::fromStdString(a).normalized(QString::NormalizationForm_C)
        == QString::fromStdString(b).normalized(QString::NormalizationForm_C);
}

bool answersTo(const fs::path& folder, const std::string& id)
{
    return sameText(RecordingProject{folder}.name(), id) || sameText(folder.filename().string(), id)
        || sameText(folder.string(), id);
}

} // namespace

std::optional<fs::path> pointerRecordFile(const fs::path& folder)
{
    // The current name wins when a folder holds both files.
    const fs::path current = folder / RecordingProject::fileName(RecordingProject::DataFile::cursor);
    if (fileExists(current))
        return current;
    const fs::path legacy = folder / RecordingProject::legacyFileName(RecordingProject::DataFile::cursor);
    if (fileExists(legacy))
        return legacy;
    return std::nullopt;
}

std::vector<fs::path> allRecordingFolders()
{
    // The sorted set drops a folder reached both ways and fixes the path order that
    // resolveRecording relies on when it takes the first match.
    std::set<fs::path> candidates;
    for (const fs::path& place : RecordingsFolder::all()) {
        std::error_code error;
        fs::directory_iterator it(place, error);
        // A recordings folder that is missing or cannot be opened is passed over, and the others
        // are still listed.
        if (error)
            continue;
        for (const fs::directory_entry& entry : it)
            candidates.insert(RecordingsFolder::standardized(entry.path()));
    }
    // The setting is an object keyed by path; its values play no part here.
    if (auto recent = SettingsStore::application().value("recentlyOpened"); recent && recent->is_object()) {
        for (const auto& [path, unused] : recent->items())
            if (!path.empty())
                candidates.insert(RecordingsFolder::standardized(path));
    }
    std::vector<fs::path> folders;
    for (const fs::path& candidate : candidates) {
        // A take that never ended is made a recording from its journal, as opening it does
        // (unless a take still writes it); the listing renames nothing else.
        if (fileExists(candidate / RecordingProject::screenFileName))
            RecordingProject::foldJournal(candidate);
        // A folder another user owns is theirs, even at a path the user once opened.
        if (holdsRecording(candidate) && files::ownedByUser(candidate))
            folders.push_back(candidate);
    }
    return folders;
}

Result<RecordingProject, McpError> resolveRecording(const nlohmann::json& arguments)
{
    const std::optional<std::string> id = args::string(arguments, "id");
    if (!id || id->empty())
        return fail(McpError{"Give the recording's id."});

    // All matches are collected rather than stopping at the first, so that an ambiguous id can be
    // logged with its count.
    std::vector<fs::path> matches;
    for (const fs::path& folder : allRecordingFolders())
        if (answersTo(folder, *id))
            matches.push_back(folder);
    if (!matches.empty()) {
        if (matches.size() > 1)
            serverLog("the id " + *id + " names " + std::to_string(matches.size()) + " recordings; using "
                      + matches.front().string() + ", the first by path");
        RecordingProject::upgradeFiles(matches.front());
        return RecordingProject{matches.front()};
    }

    // Reached only when no listed folder answered, so this serves recordings kept elsewhere.
    if (id->starts_with('/') || id->starts_with('~')) {
        auto path = agentPath(*id, "id");
        if (!path)
            return fail(path.error());
        const fs::path folder = RecordingsFolder::standardized(*path);
        // Tested before isRecording so that the reply gives ownership as the reason; a path that
        // does not exist falls through to the last message.
        if (fileExists(folder) && !files::ownedByUser(folder))
            return fail(McpError{"\u201C" + folder.string() + "\u201D belongs to another user of this computer, so it "
                                 "is not opened as one of yours. Copy it into a folder of your own first."});
        if (RecordingProject::isRecording(folder))
            return RecordingProject{folder};
    }
    return fail(McpError{"No recording \u201C" + *id + "\u201D. list_recordings shows the ids."});
}

std::optional<double> modificationTime(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    // Whole seconds and nanoseconds are joined: 1700000000 s and 250000000 ns give 1700000000.25.
    return double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
}

} // namespace qc::agent
