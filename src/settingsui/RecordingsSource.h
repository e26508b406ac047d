#pragma once

#include <filesystem>
#include <set>
#include <vector>

namespace qc::settingsui {

// One recording on disk as the recordings page lists it.
struct Recording {
    std::filesystem::path folder; // standardized; the row's identity
    double lastUsed = 0;          // seconds since 1970
    friend bool operator==(const Recording&, const Recording&) = default;
};

// What the recordings page needs of the application; the shell implements it. Main thread.
class RecordingsSource {
public:
    virtual ~RecordingsSource() = default;
    // Every recording in the recordings folders and among the recently opened ones, newest first.
    virtual std::vector<Recording> allRecordings() = 0;
    // Folders open in a window or being recorded: never moved to the Trash.
    virtual std::set<std::filesystem::path> busyFolders() const = 0;
    // Moves the folders to the Trash (never deletes them), sparing busy ones; gives the
    // folders that really moved.
    virtual std::vector<std::filesystem::path> moveToTrash(const std::vector<std::filesystem::path>& folders) = 0;
    // Whether no take is starting, running or finishing.
    virtual bool idle() const = 0;
    // Opens the recording in an editor window.
    virtual void open(const std::filesystem::path& folder) = 0;
};

} // namespace qc::settingsui
