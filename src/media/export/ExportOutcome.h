#pragma once

#include "media/export/FramePipeline.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qc::media {

// How an export ended. A failure carries one sentence saying what went wrong and, where it
// helps, what to do.
struct ExportOutcome {
    enum class Kind { succeeded, cancelled, failed };

    Kind kind = Kind::failed;
    std::filesystem::path file; // the finished file, on success
    std::string message;        // the reason, on failure
    // Where the time went, for the log and the benchmark.
    StageTimes times;
    // The sound tracks left out of a finished movie, joined by "; "; none when all were kept.
    std::optional<std::string> audioIssue;

    bool succeeded() const { return kind == Kind::succeeded; }
    // The editor's status line: "Exported to Demo.mp4", "Export cancelled." or
    // "Export failed: " and the reason. A movie finished without some of its sound says so:
    // "Exported to Demo.mp4. Audio problem — mic audio: …".
    std::string status() const;
};

} // namespace qc::media
