#pragma once

#include "model/package/RecordingProject.h"

#include <optional>

namespace qc::editor {

// Finds the horizontal position (0 left to 1 right) of the speaker's face in a recording's
// webcam file. Slow: called on a worker thread. Any thread.
class FaceFinding {
public:
    virtual ~FaceFinding() = default;
    virtual std::optional<double> faceX(const RecordingProject& project) = 0;
};

} // namespace qc::editor
