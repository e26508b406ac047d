/*
 * Collects a take's text carets through the editor's followedCarets and returns them in time
 * order, or an empty list when it gives none.
 */
#include "agent/insight/RecordingCarets.h"

#include "editor/model/FollowedCarets.h"
#include "model/screentext/ImageText.h"

#include <algorithm>

namespace qc::agent {

std::vector<CaretSample> recordingCarets(const RecordingProject& project, const CursorTrack& track)
{
    // The carets the editor follows, by the editor's own steps.
    const bool stillPicture = ImageText::read(project.url(RecordingProject::DataFile::image)).has_value();
    std::vector<CaretSample> all = editor::followedCarets(project, track, stillPicture).carets.value_or(std::vector<CaretSample>{});
    // A stable sort, so carets with equal times keep the order they were given in.
    std::stable_sort(all.begin(), all.end(), [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; });
    return all;
}

} // namespace qc::agent
