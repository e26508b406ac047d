/*
 * Turns a still picture's text and highlight edits into a pointer performance, gives its length,
 * and lays text, script and pointer record into a snapshot.
 */
#include "media/playback/StillPicture.h"

#include <utility>

namespace qc::media {

HighlightScript highlightPerformance(const ImageText& text, const EditDocument& edits, const CursorTrack& recorded)
{
    return HighlightScript(text, edits.highlights, edits.highlightSettings, recorded);
}

double performanceLength(const ImageText& text, const EditDocument& edits)
{
    // An empty pointer record will do, since just the duration is read and the script is then
    // dropped.
    return highlightPerformance(text, edits, CursorTrack{}).duration;
}

void layStillPicture(EditSnapshot& snapshot, const ImageText& text, const HighlightScript& script,
                     std::shared_ptr<const CursorTrack> played)
{
    snapshot.imageText = text;
    snapshot.script = script;
    snapshot.track = std::move(played);
}

} // namespace qc::media
