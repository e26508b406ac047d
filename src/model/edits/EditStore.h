#pragma once

#include "base/Result.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"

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
    };
    Kind kind;
    std::string message;
};

// Loads and saves the edits of a recording for code that does not hold the document open (the
// agent tool server, transcript correction). A save merges three ways with what another process
// has written since this one last read or wrote the file, so both sides' changes survive.
//
// The two tables are process-wide and unlocked: every use of them must be serialised on one
// thread (the agent server handles its requests one after another on the main thread).
class EditStore {
public:
    using Location = std::filesystem::path;

    // While present, saves only go into this map and loads answer from it: a batch of edits
    // runs in memory and is written at the end. Callers switch it on with an empty map.
    static std::optional<std::map<Location, EditDocument>>& held();
    // The bytes this process last wrote, or first read, for each file: the base of the next
    // merge; empty when the file was not there when it was read. Callers may empty it to start
    // afresh.
    static std::map<Location, std::string>& bases();

    // The edits file of a recording: its folder and "edits.cast".
    static Location location(const RecordingProject& project);

    // The edits of a recording; none when it has no readable edits file. Fails when the file
    // exists but is not an edit document.
    static Result<std::optional<EditDocument>, EditStoreError> load(const RecordingProject& project);
    // Writes the document, merged with the file's current text, atomically: readers see the old
    // or the new text, never a mix. A stop requested through `stop` fails the save before
    // anything is written. On failure the file and the base are as before.
    static Result<void, EditStoreError> save(const EditDocument& document, const RecordingProject& project,
                                             std::stop_token stop = {});
};

} // namespace qc
