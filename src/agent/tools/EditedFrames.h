#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "media/playback/EditSnapshot.h"

#include <QImage>

#include <optional>
#include <stop_token>
#include <vector>

namespace qc::agent {

// Frames of the edited video at output times, drawn as an export draws them (canvas, pointer,
// zooms), each scaled down to at most `maxWidth` wide. A time the video does not reach gives
// no frame. Fails with the build's or the renderer's sentence. Request thread.
Result<std::vector<std::optional<QImage>>, McpError> renderEditedFrames(const media::EditSnapshot& snapshot,
                                                                        const std::vector<double>& outputTimes,
                                                                        double maxWidth, std::stop_token stop);

} // namespace qc::agent
