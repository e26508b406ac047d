#pragma once

#include "media/export/ExportControl.h"
#include "media/export/ExportFormat.h"
#include "media/export/ExportOutcome.h"
#include "media/playback/PlaybackBuilder.h"

#include <filesystem>
#include <optional>

namespace qc::media {

struct ExportRequest {
    std::filesystem::path target;
    ExportFormat format = ExportFormat::h264;
    // A stretch of output seconds (lower, upper) for the movie formats; none = the whole video.
    // The GIF is always the whole video.
    std::optional<std::pair<double, double>> range;
};

// Writes the edited recording of a snapshot to `request.target`: built afresh (composition,
// renderer in its export form, audio mix), written to a hidden partial file beside the target
// and moved into place in one step only once it is complete. Cancelled or failed, it leaves no
// partial file and an existing target as it was. Progress goes to `control` at least every
// 0.1 s while frames are written. Blocks: run it on a worker thread; the editor model and the
// agent server both call it with a snapshot.
ExportOutcome exportRecording(const PlaybackBuilder& builder, const ExportRequest& request, ExportControl& control);

} // namespace qc::media
