/*
 * Builds and tears down the editor model and holds the setters its other operations write through.
 * Document setters hand the new value to assign and, on a real change, call editsChanged, which
 * records history and schedules the save and the preview rebuild. The remaining setters change
 * state outside the document and leave that cycle alone. Player, desktop, clock and speech models
 * come in through the options, with fallbacks for some of them.
 */
#include "editor/model/EditorModel.h"

#include "base/jobs/BackgroundJobs.h"

#include "editor/model/PlayerLink.h"
#include "editor/model/SpeechModelLink.h"
#include "editor/watch/FolderWatcher.h"
#include "media/sounds/SoundLibrary.h"

namespace qc::editor {

// Members are initialised in the order of their declaration, so doc_ has to be declared before
// committed_, which copies it. Code that calls shared_from_this, such as scheduling a save or
// rebuild, must not run from here: no shared_ptr owns the model yet.
EditorModel::EditorModel(Private, RecordingProject project, EditorOptions options)
    : project_(std::move(project)),
      clock_(options.clock ? options.clock : EditorClock::system()),
      previewBuilder_(std::move(options.preview)),
      faces_(std::move(options.faces)),
      watchFolder_(options.watchFolder),
      mirrorCamera_(options.mirrorCamera),
      captionStyle_(options.captionStyle),
      // The document as a file without any keys reads: every field at its default, and the
      // one webcam section every document has.
      doc_(EditDocument::fromJson(nlohmann::json::object())),
      committed_(doc_),
      savesEdits_(options.savesEdits)
{
    player_ = std::move(options.player);
    desktop_ = std::move(options.desktop);
    // The model also works without a player. The player receives a plain pointer to the link,
    // which the destructor has to take back.
    if (player_) {
        playerLink_ = std::make_unique<PlayerLink>(*this);
        player_->setObserver(playerLink_.get());
    }
    speechModels_ = options.speechModels ? options.speechModels : &speech::SpeechModels::shared();
    speechModelLink_ = std::make_unique<SpeechModelLink>(*this, *speechModels_);
}

// Cuts the ties to objects that may outlive the model before its members go. The stop requests
// only ask the running searches to end and do not wait for them.
EditorModel::~EditorModel()
{
    speechModelLink_.reset();
    polishStop_.request_stop();
    caretSearchStop_.request_stop();
    if (transcribeControl_)
        transcribeControl_->cancel();
    // playerLink_ is destroyed with the model, and the player would otherwise be left with a
    // dangling observer.
    if (player_)
        player_->setObserver(nullptr);
    // The sound library is shared by the whole process; zero means that nothing was registered
    // with it.
    if (soundsObserver_)
        media::SoundLibrary::shared().unobserve(soundsObserver_);
}

// Document fields: a real change runs the edit cycle. The highlights' setters are with the
// rest of the highlight operations.
void EditorModel::setSettings(CursorSettings value) { if (assign(doc_.settings, std::move(value), Field::settings)) editsChanged(); }
void EditorModel::setZooms(std::vector<ZoomSegment> value) { if (assign(doc_.zooms, std::move(value), Field::zooms)) editsChanged(); }
void EditorModel::setTypingEdits(std::vector<TypingEdit> value) { if (assign(doc_.typing, std::move(value), Field::typingEdits)) editsChanged(); }
void EditorModel::setAudio(AudioSettings value) { if (assign(doc_.audio, std::move(value), Field::audio)) editsChanged(); }
// The selection can name a split, and the new list may no longer contain it, so it is reconciled
// after the edit.
void EditorModel::setSplits(std::vector<double> value)
{
    if (assign(doc_.splits, std::move(value), Field::splits)) {
        editsChanged();
        reconcileSelection();
    }
}
void EditorModel::setCuts(std::vector<CutEdit> value)
{
    if (assign(doc_.cuts, std::move(value), Field::cuts)) {
        editsChanged();
        reconcileSelection();
    }
}
void EditorModel::setHolds(std::vector<FrameHold> value) { if (assign(doc_.holds, std::move(value), Field::holds)) editsChanged(); }
// No value and an empty list count as different states here, so going from one to the other is a
// change.
void EditorModel::setCursorKeyframes(std::optional<std::vector<CursorKeyframe>> value) { if (assign(doc_.cursorKeyframes, std::move(value), Field::cursorKeyframes)) editsChanged(); }
void EditorModel::setCamera(CameraSettings value) { if (assign(doc_.camera, std::move(value), Field::camera)) editsChanged(); }
void EditorModel::setCanvas(CanvasSettings value) { if (assign(doc_.canvas, std::move(value), Field::canvas)) editsChanged(); }
void EditorModel::setCursorHides(std::vector<CursorHide> value) { if (assign(doc_.cursorHides, std::move(value), Field::cursorHides)) editsChanged(); }
void EditorModel::setCaptions(CaptionSettings value)
{
    // Both old values must be read before assign overwrites them. The transcript is loaded when
    // captions are switched on or their language changes while they are on; other caption changes,
    // and switching them off, load nothing.
    const bool wasOn = doc_.captions.enabled;
    const auto oldLanguage = doc_.captions.language;
    if (!assign(doc_.captions, std::move(value), Field::captions))
        return;
    editsChanged();
    if (doc_.captions.enabled && (!wasOn || oldLanguage != doc_.captions.language))
        loadTranscript(false, false);
}
void EditorModel::setCameraSections(std::vector<CameraSection> value) { if (assign(doc_.cameraSections, std::move(value), Field::cameraSections)) editsChanged(); }

void EditorModel::setStatus(std::optional<std::string> value)
{
    // A plain status, such as an error, stays through later edits; this also ends the tie left by
    // an earlier edit message.
    statusFollowsEdits_ = false;
    assign(status_, std::move(value), Field::status);
}

void EditorModel::setEditStatus(std::string value)
{
    setStatus(std::move(value));
    // Must come after setStatus, which clears the flag. The next editsChanged then removes the
    // message, so callers set it once their own edit is done.
    statusFollowsEdits_ = true;
}
// None of the setters from here on calls editsChanged, so they bring no undo step, save or
// rebuild.
void EditorModel::setVideoSize(QSize size) { assign(videoSize_, size, Field::videoSize); }
void EditorModel::setDuration(double seconds) { assign(duration_, seconds, Field::duration); }
void EditorModel::setCameraFootage(std::optional<std::pair<double, double>> footage) { assign(cameraFootage_, footage, Field::cameraFootage); }
void EditorModel::setDetectedFaceX(std::optional<double> x) { assign(detectedFaceX_, x, Field::detectedFaceX); }
// Stored directly and not through assign, so no Field is reported for it.
void EditorModel::setVoiceEnvelope(std::optional<media::VoiceEnvelope> envelope) { voiceEnvelope_ = std::move(envelope); }
void EditorModel::setClaudeWorking(std::optional<std::string> label) { assign(claudeWorking_, std::move(label), Field::claudeWorking); }
void EditorModel::setClaudeAgent(std::optional<std::string> agent) { assign(claudeAgent_, std::move(agent), Field::claudeAgent); }
void EditorModel::setCanUndo(bool value) { assign(canUndo_, value, Field::canUndo); }
void EditorModel::setCanRedo(bool value) { assign(canRedo_, value, Field::canRedo); }

} // namespace qc::editor
