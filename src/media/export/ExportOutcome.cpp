/*
 * Turns an outcome into one line of text, reading only the fields that belong to its kind.
 */
#include "media/export/ExportOutcome.h"

namespace qc::media {

std::string ExportOutcome::status() const
{
    switch (kind) {
    case Kind::succeeded:
        // Presence alone decides: even an empty string adds the audio part.
        if (audioIssue)
            return "Exported to " + file.filename().string() + ". Audio problem — " + *audioIssue;
        return "Exported to " + file.filename().string();
    case Kind::cancelled:
        return "Export cancelled.";
    case Kind::failed:
        return "Export failed: " + message;
    }
    return {};
}

} // namespace qc::media
