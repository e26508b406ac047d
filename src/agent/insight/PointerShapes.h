#pragma once

#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <cstdint>
#include <map>
#include <string>

namespace qc::agent {

// The standard pointer each recorded pointer image was recognised as (image id → the pointer
// theme's name for it); images that match none are absent. Reads the package's pointer images
// and the pointer theme the application draws with.
std::map<std::int64_t, std::string> matchedPointerNames(const RecordingProject& project, const CursorTrack& track);

// The shape word agents read for a pointer image: "text" (I-beam), "link_or_button" (pointing
// hand), "arrow", "resize", another matched name unchanged, or "other" when the image matched
// nothing.
std::string pointerShape(const std::map<std::int64_t, std::string>& names, std::int64_t imageId);

// Whether a matched pointer name is the one shown while a file is dragged (the copy or alias
// badge).
bool isFileDragPointer(const std::string& name);

} // namespace qc::agent
