#include "editor/model/EditorModel.h"
#include "speech/captions/CaptionFixes.h"

#include <chrono>

namespace qc::editor {

using namespace std::chrono_literals;

void EditorModel::editsChanged()
{
    // A change the user makes ends the wait for a damaged file to be looked at: from now on the
    // edits are saved (the damaged file was copied aside when it was opened).
    if (!automaticEdits_ && !applyingHistory_)
        keepingDamagedFile_ = false;
    // "Removed 4.0 s…" or "Point added…" is not true any more once the document moved on,
    // whether by another edit, an undo or a restore.
    if (statusFollowsEdits_)
        setStatus(std::nullopt);
    if (!isDraggingTyping_)
        scheduleRebuild(80);
    recordHistory();
    scheduleSave(400ms);
}

void EditorModel::scheduleRebuild(int delayMs)
{
    rebuildTask_.reset();
    rebuildTask_ = clock_->after(std::chrono::milliseconds(delayMs), [self = shared_from_this()] {
        self->rebuildTask_.reset();
        self->runRebuild();
    });
}

void EditorModel::runRebuild()
{
    if (duration_ <= 0 || !previewBuilder_)
        return;
    const auto generation = ++rebuildGeneration_;
    media::EditSnapshot picture = snapshot();
    // While words are picked the preview shows the whole picture, without zooms; otherwise the
    // block the pointer proposes on the zoom lane is previewed as one more block after the
    // others (it is never saved or exported).
    if (isTextPickMode_)
        picture.edits.zooms.clear();
    else if (ghostZoom_)
        picture.edits.zooms.push_back(*ghostZoom_);
    previewBuilder_->build(std::move(picture), duration_, [self = shared_from_this(), generation](PreviewResult result) {
        if (generation != self->rebuildGeneration_)
            return;
        if (result.error)
            self->setStatus(*result.error);
        else
            self->takePreview(std::move(result.item));
        emit self->previewRebuilt();
    });
}

void EditorModel::apply(const EditDocument& document)
{
    applyingHistory_ = true;
    reconcilePaused_ = true;
    doc_.polishedPath = document.polishedPath;
    if (doc_.ignoredClicks != document.ignoredClicks) {
        doc_.ignoredClicks = document.ignoredClicks;
        editsChanged();
    }
    doc_.typingHidesAdded = document.typingHidesAdded;
    setSettings(document.settings);
    setZooms(document.zooms);
    setTypingEdits(document.typing);
    setAudio(document.audio);
    setSplits(document.splits);
    setCuts(document.cuts);
    setCursorKeyframes(document.cursorKeyframes);
    setCamera(document.camera);
    setCameraSections(document.cameraSections);
    setCanvas(document.canvas);
    setCursorHides(document.cursorHides);
    setHighlights(document.highlights);
    setHighlightSettings(document.highlightSettings);
    setCaptions(document.captions);
    setHolds(document.holds);
    applyingHistory_ = false;
    committed_ = document;
    reconcilePaused_ = false;
    reconcileSelection();
    updateHistoryFlags();
}

} // namespace qc::editor
