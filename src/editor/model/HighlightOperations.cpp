/*
 * Turns text highlights on a picture into a scripted pointer performance and can build zoom blocks
 * from its passes. A change to the highlights or their timing rebuilds the script, which replaces
 * the track and the duration, and only then is the edit announced. Without picture text there is
 * no script, so the track stays as it was and zoomOnHighlights only shows a hint.
 */
#include "editor/model/EditorModel.h"

#include "media/playback/StillPicture.h"

#include <algorithm>

namespace qc::editor {

namespace {

// Zoom blocks around the passes: from a little before the press to a little after the release.
constexpr double passZoomLead = 0.9;
constexpr double zoomTail = 0.5;
// Blocks closer than this are joined end to start; shorter blocks are left out.
constexpr double zoomJoin = 0.4;
constexpr double zoomShortest = 0.5;

} // namespace

void EditorModel::setHighlights(std::vector<TextHighlight> value)
{
    if (!assign(doc_.highlights, std::move(value), Field::highlights))
        return;
    updateScript();
    editsChanged();
}

void EditorModel::setHighlightSettings(HighlightSettings value)
{
    // Kept from before the assignment, because sameTiming needs the old settings to compare with.
    const HighlightSettings old = doc_.highlightSettings;
    if (!assign(doc_.highlightSettings, std::move(value), Field::highlightSettings))
        return;
    // A new colour only changes the tint: the performance stays as it is.
    if (!old.sameTiming(doc_.highlightSettings))
        updateScript();
    editsChanged();
}

void EditorModel::updateScript()
{
    if (!imageText_)
        return;
    // Built from baseTrack_ and not from track_, which after the first run holds the previous
    // performance.
    script_ = media::highlightPerformance(*imageText_, doc_, *baseTrack_);
    track_ = std::make_shared<const CursorTrack>(script_->track);
    // The cached samples came from the old track; cleanedSamples() would go on returning them
    // without this reset.
    cleanedSamples_.reset();
    setDuration(script_->duration);
}

void EditorModel::setTextPickMode(bool value)
{
    if (!assign(isTextPickMode_, value, Field::isTextPickMode))
        return;
    // The preview shows or hides the pickable words.
    scheduleRebuild(80);
}

// The ends may come in either order, and both count as part of the highlight. Highlights sharing
// even one position are replaced: with 2 to 4 and 8 to 9 present, adding (5, 4) removes the first
// and leaves 4 to 5 and 8 to 9.
void EditorModel::addHighlight(int a, int b)
{
    TextHighlight added;
    added.first = std::min(a, b);
    added.last = std::max(a, b);
    std::vector<TextHighlight> list = doc_.highlights;
    std::erase_if(list, [&](const TextHighlight& h) { return h.last >= added.first && added.last >= h.first; });
    list.push_back(added);
    std::stable_sort(list.begin(), list.end(), [](const TextHighlight& x, const TextHighlight& y) { return x.first < y.first; });
    setHighlights(std::move(list));
}

void EditorModel::zoomOnHighlights()
{
    if (!script_ || script_->passes.empty()) {
        setEditStatus("Highlight some text first.");
        return;
    }
    std::vector<ZoomSegment> blocks;
    for (const HighlightScript::Pass& pass : script_->passes) {
        const double end = std::min(pass.up + zoomTail, duration_);
        double start = std::max(pass.down - passZoomLead, 0.0);
        // A pass from 2.0 to 3.0 gives a block from 1.1 to 3.5. If the next press is at 4.7, its
        // start of 3.8 lies under 3.9, so it is pulled back to 3.5 and the blocks touch.
        if (!blocks.empty() && start < blocks.back().end + zoomJoin)
            start = blocks.back().end;
        if (end - start < zoomShortest)
            continue;
        ZoomSegment block;
        block.id = Uuid::make();
        block.start = start;
        block.end = end;
        block.scale = 2;
        block.followCursor = true;
        block.tightFollow = false;
        block.followCaret = false;
        block.caretAnchorX = 0.5;
        block.caretAnchorY = 0.5;
        block.opensOnFirstCharacter = true;
        block.parkCursor = false;
        block.parkCursorAtStart = false;
        block.edges = ZoomSegment::EdgeStyle::stop;
        block.edgeTrim = 0;
        block.focusX = 0.5;
        block.focusY = 0.5;
        block.ease = 0.5;
        blocks.push_back(block);
    }
    const std::size_t count = blocks.size();
    setZooms(std::move(blocks));
    setSelectedZoomID(std::nullopt);
    setEditStatus("Added " + std::to_string(count) + " zoom" + (count == 1 ? "" : "s")
                  + ". Changing the timing later doesn't move them: add them again.");
}

} // namespace qc::editor
