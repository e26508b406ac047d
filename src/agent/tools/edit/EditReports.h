#pragma once

#include "agent/tools/edit/EditCall.h"
#include "model/edits/EditDocument.h"
#include "model/pointer/CursorTrack.h"
#include "model/timemap/TimeMap.h"
#include "model/zoom/ZoomSegment.h"

#include <optional>
#include <set>
#include <string>

// What an edit means in the edited video, said after the tool's own message: when a zoom run
// goes in and out, the narration where a zoom starts, zoom runs an edit broke apart, where a
// typing zoom brings the pointer, and whether the pointer still needs polishing.
namespace qc::agent::editing {

// Appends to the call's message every report that applies to its tool. Never fails.
void appendReports(EditCall& call);

// "In the edited video its run (n blocks) zooms in … and zooms out …."; empty when the block's
// run cannot be found.
std::string zoomTiming(const ZoomSegment& block, const EditDocument& document, const CursorTrack& track,
                       double duration);
// The words heard around a zoom's start, with advice; empty or beginning with a blank.
std::string earlyZoomNote(const ZoomSegment& block, const EditDocument& document, const CursorTrack& track,
                          double duration, const std::optional<speech::RecordingTranscript>& transcript);
// "first>second" for every two zoom blocks of which one ends where the other starts in the
// edited video.
std::set<std::string> videoJoins(const EditDocument& document, const TimeMap& map);
// The warning about zoom blocks an edit stopped meeting; none when there are none.
std::optional<std::string> brokenRuns(const EditDocument& before, const EditDocument& after, const CursorTrack& track,
                                      double duration);
// Where a typing zoom with a park option brings the pointer; empty when neither option applies.
std::string parkReport(const RecordingProject& project, const ZoomSegment& block, const CursorTrack& track);
// "Zoom runs in the edited video, final: …." for a whole document.
std::string runTimings(const EditDocument& document, const CursorTrack* track, double duration);

inline constexpr std::string_view notPolished =
    " The cursor isn't polished yet: once the cuts and blocks are set, run polish for a demo-clean cursor.";

} // namespace qc::agent::editing
