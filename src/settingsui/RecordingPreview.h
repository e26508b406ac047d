#pragma once

#include <QImage>

#include <filesystem>
#include <optional>

namespace qc::settingsui {

// What a row of the recordings page shows of a recording's screen video.
struct RecordingPreview {
    std::optional<double> duration; // none when the movie can't be read or its length isn't finite
    QImage thumbnail;               // null when no picture could be made
};

// Where the thumbnail is taken: half way into a short movie, one second into a longer one, at
// the start when the length is unknown.
double thumbnailTime(std::optional<double> duration);

// Reads the length of "screen.mov" in the package and one picture of it, no larger than
// 256 × 160 pixels. Blocks: worker thread.
RecordingPreview loadPreview(const std::filesystem::path& folder);

} // namespace qc::settingsui
