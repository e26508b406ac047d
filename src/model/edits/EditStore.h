#pragma once

#include "base/Result.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>

namespace qc {

// Why a load or save of the edits failed; the message is a sentence for the user.
struct EditStoreError {
    enum class Kind {
        cancelled,   // the save was cancelled before anything was written
        unreadable,  // the file exists but does not hold an edit document
        unencodable, // the document holds a number that cannot be written
        unwritable,  // the file system refused the write
        busy,        // another process kept the recording's edits to itself for too long
    };
    Kind kind;
    std::string message;
};

// How long a save waits for another process that is saving the same recording: after `report`
// the wait is written to the log, after `giveUp` the save fails without writing.
struct EditSaveWait {
    std::chrono::milliseconds report{std::chrono::seconds(5)};
    std::chrono::milliseconds giveUp{std::chrono::minutes(2)};
};

// Loads and saves the edits of a recording for code that does not hold the document open (the
// agent tool server, transcript correction). A save merges three ways with what another process
// has written since this one last read or wrote the file, so both sides' changes survive.
//
// Between processes, saves take turns on the recording folder's lock, and every save merges
// with the file as it is immediately before replacing it: when the file changes in between (a
// writer that does not take the lock, or a file system without locks), the save merges again.
// A save never writes without the lock while another process holds it: it waits, says so in
// the log, and fails rather than overwrite that process's changes blind.
//
// The two tables are process-wide and unlocked: every use of them must be serialised on one
// thread (the agent server handles its requests one after another on the main thread).
class EditStore {
public:
    using Location = std::filesystem::path;

    // While present, saves only go into this map and loads answer from it: a batch of edits
    // runs in memory and is written at the end. Callers switch it on with an empty map.
    static std::optional<std::map<Location, EditDocument>>& held();
    // The bytes this process last read or wrote for each file: the base of the next merge; empty
    // when the file was not there when it was read. Callers may empty it to start afresh.
    static std::map<Location, std::string>& bases();

    // The edits file of a recording: its folder and "edits.cast".
    static Location location(const RecordingProject& project);

    // The edits of a recording; none when it has no readable edits file. Fails when the file
    // exists but is not an edit document. What was read becomes the base of the next save, so
    // a change made elsewhere before this load (a deletion too) is not undone by that save.
    static Result<std::optional<EditDocument>, EditStoreError> load(const RecordingProject& project);
    // Writes the document, merged with the file's current text, atomically: readers see the old
    // or the new text, never a mix. A stop requested through `stop` fails the save before
    // anything is written, also while it waits for another process. On failure the file and
    // the base are as before.
    static Result<void, EditStoreError> save(const EditDocument& document, const RecordingProject& project,
                                             std::stop_token stop = {}, EditSaveWait wait = {});
};

} // namespace qc
