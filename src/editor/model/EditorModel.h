#pragma once

#include "editor/clock/EditorClock.h"
#include "editor/model/EditorOptions.h"
#include "editor/model/EditorSelection.h"
#include "editor/model/PreviewItem.h"
#include "media/audio/VoiceCut.h"
#include "media/playback/EditSnapshot.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "model/screentext/HighlightScript.h"
#include "model/screentext/ImageText.h"
#include "model/timemap/TimeMap.h"
#include "model/typing/KeyKind.h"
#include "model/typing/TypingBurst.h"
#include "platform/movie/MovieError.h"
#include "platform/movie/MovieInfo.h"
#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/models/SpeechModel.h"
#include "speech/transcript/SpeechFailure.h"

#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "base/jobs/BackgroundJobs.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace qc {
class JobLine;
}

namespace qc::editor {

class FolderWatcher;

// The live state of one open recording, without any window: the fields of its edit document,
// the pointer record, what the load found out about the media, the undo history, the status
// line and the agent cover. The editor window shows one; the agent server makes headless ones.
//
// Every change of a document field goes through its setter: a real change schedules a preview
// rebuild (80 ms), an undo step (0.45 s) and an autosave of "edits.cast" (0.4 s), each restarted
// by the next change. Edits that another process writes into "edits.cast" are merged in as one
// undo step.
//
// Lifetime: made by `open` as a shared object. Pending work (rebuild, autosave, history commit,
// the load) holds it until it ends, so a save scheduled just before the window closes still
// writes; the folder watcher and the agent cover's timers hold it weakly.
//
// Main thread only.
class EditorModel final : public QObject, public std::enable_shared_from_this<EditorModel> {
    Q_OBJECT
    struct Private {};

public:
    // The published fields, named in `changed`.
    enum class Field {
        settings, zooms, typingEdits, audio, splits, cuts, holds, cursorKeyframes, camera, canvas,
        cursorHides, highlights, highlightSettings, captions, cameraSections,
        videoSize, duration, status, claudeWorking, claudeAgent, canUndo, canRedo,
        cameraFootage, detectedFaceX, transcript, isFixingWords, isTranscribing,
        selection, showsSelectionEditor, currentTime, currentOutputTime, previewOutputTime, isPlaying,
        isPreviewing, ghostZoom, layout, rollPreview, isKeyframeMode, pathRange, pathView, isPolishing,
        isSyncingAudio, externalAudioProblem, isTextPickMode,
    };
    Q_ENUM(Field)

    // Opens a recording folder. Fails, with a sentence, only when "cursor.cast" cannot be read;
    // every other file is optional. Starts the load (media facts, first-open edits, the webcam,
    // the first preview build, the microphone's loudness), which ends with `loadFinished`.
    static Result<std::shared_ptr<EditorModel>, std::string> open(const RecordingProject& project,
                                                                  EditorOptions options = {});

    EditorModel(Private, RecordingProject project, EditorOptions options);
    ~EditorModel() override;

    const RecordingProject& project() const { return project_; }
    const CursorTrack& track() const { return *track_; }
    const std::vector<double>& keys() const { return keys_; }
    const std::optional<std::vector<KeyKind>>& keyKinds() const { return keyKinds_; }
    // The text carets found in the screen video where the accessibility carets miss the typing:
    // read from "carets.cast" on opening, else searched for once in the background.
    // `hasVisualCarets` turns true when either has answered.
    static constexpr const char* findingCaretsStatus = "Finding the text cursor in the video…";
    const std::vector<CaretSample>& visualCarets() const { return visualCarets_; }
    bool hasVisualCarets() const { return hasVisualCarets_; }
    // The pointer record with its carets joined to the video carets, for everything that
    // follows the caret (preview, export, polish). Made once per record and set of video carets
    // and shared by every snapshot: an hour's record is tens of megabytes.
    std::shared_ptr<const CursorTrack> trackWithVisualCarets() const;

    // Recording time at which "camera.mov" starts; 0 without a webcam file.
    double cameraOffset() const { return cameraOffset_; }
    bool hasCamera() const { return hasCamera_; }

    // The edit document's fields. A setter given a value equal to the current one does nothing.
    const CursorSettings& settings() const { return doc_.settings; }
    const std::vector<ZoomSegment>& zooms() const { return doc_.zooms; }
    const std::vector<TypingEdit>& typingEdits() const { return doc_.typing; }
    const AudioSettings& audio() const { return doc_.audio; }
    const std::vector<double>& splits() const { return doc_.splits; }
    const std::vector<CutEdit>& cuts() const { return doc_.cuts; }
    const std::vector<FrameHold>& holds() const { return doc_.holds; }
    const std::optional<std::vector<CursorKeyframe>>& cursorKeyframes() const { return doc_.cursorKeyframes; }
    const CameraSettings& camera() const { return doc_.camera; }
    const CanvasSettings& canvas() const { return doc_.canvas; }
    const std::vector<CursorHide>& cursorHides() const { return doc_.cursorHides; }
    const std::vector<TextHighlight>& highlights() const { return doc_.highlights; }
    const HighlightSettings& highlightSettings() const { return doc_.highlightSettings; }
    const CaptionSettings& captions() const { return doc_.captions; }
    const std::vector<CameraSection>& cameraSections() const { return doc_.cameraSections; }
    bool typingHidesAdded() const { return doc_.typingHidesAdded; }
    const std::optional<std::vector<CursorKeyframe>>& polishedPath() const { return doc_.polishedPath; }
    const std::vector<double>& ignoredClicks() const { return doc_.ignoredClicks; }

    void setSettings(CursorSettings value);
    void setZooms(std::vector<ZoomSegment> value);
    void setTypingEdits(std::vector<TypingEdit> value);
    void setAudio(AudioSettings value);
    void setSplits(std::vector<double> value);
    void setCuts(std::vector<CutEdit> value);
    void setHolds(std::vector<FrameHold> value);
    void setCursorKeyframes(std::optional<std::vector<CursorKeyframe>> value);
    void setCamera(CameraSettings value);
    void setCanvas(CanvasSettings value);
    void setCursorHides(std::vector<CursorHide> value);
    void setHighlights(std::vector<TextHighlight> value);
    void setHighlightSettings(HighlightSettings value);
    void setCaptions(CaptionSettings value);
    void setCameraSections(std::vector<CameraSection> value);

    // The document made of the current fields.
    const EditDocument& currentDocument() const { return doc_; }

    // What the load found: the screen video's natural size and length (0 until known), the
    // stretch of recording time the webcam covers and where the face is in it, the loudness of
    // the microphone.
    QSize videoSize() const { return videoSize_; }
    double duration() const { return duration_; }
    const std::optional<std::pair<double, double>>& cameraFootage() const { return cameraFootage_; }
    std::optional<double> detectedFaceX() const { return detectedFaceX_; }
    const std::optional<media::VoiceEnvelope>& voiceEnvelope() const { return voiceEnvelope_; }
    bool isLoaded() const { return loaded_; }

    // The editor's one-line message; a new one replaces the old.
    const std::optional<std::string>& status() const { return status_; }
    void setStatus(std::optional<std::string> value);
    // A sentence about the edit just made or refused ("Removed 4.0 s. …", "No room for a zoom
    // there."): the next change of the document, an undo or a redo makes it untrue or stale, and
    // clears it. Set it after the operation's own change.
    void setEditStatus(std::string value);

    // Undo history of whole documents, at most 200 steps.
    bool canUndo() const { return canUndo_; }
    bool canRedo() const { return canRedo_; }
    // Edits made close together become one undo step a moment after the last of them; until
    // then, and while a block is dragged, the newest edits are not a step of their own yet.
    bool historySettled() const { return !isDraggingBlock_ && doc_ == committed_; }
    void undo();
    void redo();
    // Set by the timeline around a block drag: the whole drag becomes one undo step.
    bool isDraggingBlock() const { return isDraggingBlock_; }
    void setDraggingBlock(bool dragging);
    // Set around a typing-block drag: changes skip the preview rebuild until it ends.
    bool isDraggingTyping() const { return isDraggingTyping_; }
    void setDraggingTyping(bool dragging) { isDraggingTyping_ = dragging; }

    // Whether the model writes "edits.cast" (false for the agent server's editors).
    bool savesEdits() const { return savesEdits_; }
    void setSavesEdits(bool saves) { savesEdits_ = saves; }

    // The agent-at-work cover: its label while an agent's tool works on this recording, and the
    // agent's name as its marker file gives it.
    const std::optional<std::string>& claudeWorking() const { return claudeWorking_; }
    const std::optional<std::string>& claudeAgent() const { return claudeAgent_; }
    void dismissClaudeCover();

    // Asks for a preview build `delayMs` milliseconds from now (restarting a pending request).
    void scheduleRebuild(int delayMs);
    // The product of the last successful preview build; none before the first.
    const std::shared_ptr<const PreviewItem>& preview() const { return preview_; }
    // A copy of everything the picture and the sound are built from, as they stand now: what a
    // preview build or an export works from while editing goes on.
    media::EditSnapshot snapshot() const;
    // Where the recorded screen lies in a preview of `size` that fits the whole output frame,
    // centred; the empty rectangle while either has no area or before the first build.
    QRectF previewRect(QSizeF size) const;

    // ---- The transcript and its fixes ------------------------------------------------------
    // Word ranges are closed and count in the corrected transcript's words (all segments in
    // order); a range past its end is ignored by every operation.
    struct WordRange {
        std::size_t lower = 0;
        std::size_t upper = 0;
    };
    enum class StyleFlag { bold, italic, underline };

    // The recognised transcript; none until one is loaded.
    const std::optional<speech::RecordingTranscript>& transcript() const { return transcript_; }
    void setTranscript(std::optional<speech::RecordingTranscript> value);
    bool isTranscribing() const { return isTranscribing_; }
    // Why the last transcription asked for failed, in a sentence (also put in the status), until
    // the next one starts or a transcript is loaded; none otherwise. Its changes are told as
    // `transcript` changes.
    const std::optional<std::string>& transcriptFailure() const { return transcriptFailure_; }
    // Gets the transcript of the spoken language: the stored one while it is still good, else
    // shows the stored one and transcribes in the background. `again` does not keep a loaded
    // transcript of that language; `fresh` does not reuse the stored file either.
    void loadTranscript(bool again, bool fresh);
    // Transcribes again now, or once the running transcription ends: when a transcript is shown,
    // subtitles are on or the last transcription failed.
    void retranscribe();
    // The captions' language, else the loaded transcript's, else the user's.
    std::string spokenLanguage() const;
    // Changes the subtitles' language; fixes and word styles are dropped when the transcript
    // they were made on (the loaded one, else the stored one) is in the other language. A
    // language that cannot be transcribed here changes nothing: the failure's sentence says
    // where to get its model.
    void setSpokenLanguage(const std::string& language);
    // The transcript with the caption fixes applied.
    std::optional<speech::RecordingTranscript> correctedTranscript() const;
    // Typed fixes are being timed against the voice; stays true until every one has ended.
    bool isFixingWords() const { return fixesRunning_ > 0; }
    // Replaces words with typed text (split at any whitespace), timed to the voice in the
    // background; the fix covers whole earlier fixes it touches.
    void fixWords(WordRange range, const std::string& text);
    // Removes the fixes over the words, so the recognised words come back.
    void restoreWords(WordRange range);
    bool hasStyle(WordRange range, StyleFlag flag) const;
    // Sets the flag on every word of the range, or clears it when all have it.
    void toggleStyle(WordRange range, StyleFlag flag);
    // The positions of the given words that come from a fix rather than the recogniser.
    std::set<std::size_t> fixedIndices(const std::vector<speech::RecordingTranscript::Word>& words) const;
    bool isFixed(WordRange range) const;

    // Writes the current document at once, cancelling a pending autosave (before the folder is
    // renamed, for instance).
    void saveNow();


    // ---- Selection ---------------------------------------------------------------------
    using Selection = EditorSelection;
    // A clip segment, recording seconds.
    struct Segment {
        double start = 0;
        double end = 0;
        bool operator==(const Segment&) const = default;
    };

    const std::optional<Selection>& selection() const { return selection_; }
    // Any change but to a path point opens the selection drawer; a path point or nothing
    // closes it (unless the change is a quiet one or a block drag runs).
    void setSelection(std::optional<Selection> value);
    bool showsSelectionEditor() const { return showsSelectionEditor_; }
    void setShowsSelectionEditor(bool value);
    // A click on an item: selects it, or toggles the drawer when it is selected already. A click
    // with Ctrl held only moves the playhead and is ignored here.
    void select(const Selection& item);
    // The item a drag starts on; with the drawer open it waits for the drag's end.
    void dragSelect(const Selection& item);
    // One step of the Esc chain; true when it did something.
    bool escape();
    // Deletes the selected item and clears the selection.
    void deleteSelection();
    // Copies the selected zoom block to the clipboard; false when nothing was copied.
    bool copySelectedZoom();
    // Pastes a zoom block from the clipboard at the playhead; false when the clipboard holds
    // none (true also when there was no room for it).
    bool pasteZoom();
    // Repairs or clears a selection whose item has gone.
    void reconcileSelection();
    // Whether the selected item's target is in the document.
    bool exists(const Selection& item) const;
    // The clip segments: the recording divided by the splits, without those a cut covers whole.
    std::vector<Segment> segments() const;
    std::optional<Uuid> selectedZoomID() const;
    void setSelectedZoomID(std::optional<Uuid> id);
    std::optional<Uuid> selectedTypingID() const;
    void setSelectedTypingID(std::optional<Uuid> id);
    std::optional<Uuid> selectedCursorHideID() const;
    void setSelectedCursorHideID(std::optional<Uuid> id);

    // ---- Playhead and transport (output seconds unless said) ---------------------------
    double currentTime() const { return currentTime_; }
    double currentOutputTime() const { return currentOutputTime_; }
    const std::optional<double>& previewOutputTime() const { return previewOutputTime_; }
    bool isPlaying() const { return isPlaying_; }
    bool isPreviewing() const { return isPreviewing_; }
    // The time map of the playing preview; none before the first build.
    const std::optional<TimeMap>& timeMap() const { return timeMap_; }
    // The time map of a trim or roll shown live; none outside such a drag.
    const std::optional<TimeMap>& layoutMap() const { return layoutMap_; }
    // Output time under the pointer on the timeline (set by the timeline); none when away.
    const std::optional<double>& hoverOutputTime() const { return hoverOutputTime_; }
    void setHoverOutputTime(std::optional<double> value) { hoverOutputTime_ = value; }

    // Shows the frame at an output time (clamped), ending any scrub preview.
    void seekToOutput(double output);
    // Shows the frame at a recording time (clamped).
    void seekToSource(double source);
    // A scrub preview at an output time; the playhead stays. Ignored while playing.
    void preview(double output);
    // Ends a scrub preview and shows the playhead's frame again.
    void endPreview();
    void togglePlay();
    // Pauses and moves by whole output frames (negative: back).
    void step(int frames);
    // To the next or previous edit point; nothing when there is none.
    void jumpToEdit(bool forward);
    // J/L: faster forwards on each press (1, 2, 4), or backwards.
    void shuttle(bool forward);
    // The output times of every edge on the timeline, with 0 and the end, in milliseconds.
    std::vector<double> editPoints() const;
    // The length of the output timeline as drawn.
    double timelineDuration() const;
    // The recording time the preview shows (the scrubbed one during a scrub preview).
    double shownSourceTime() const;

    // ---- Zoom blocks ------------------------------------------------------------------------
    // The block `addZoom` would add at a recording time; none when there is no room.
    std::optional<ZoomSegment> proposedZoom(double at, double length) const;
    void addZoom(double at, double length);
    // A block shown under the pointer before it is added; never saved.
    const std::optional<ZoomSegment>& ghostZoom() const { return ghostZoom_; }
    void setGhostZoom(std::optional<ZoomSegment> value);
    // Replaces every block by the automatic ones made from the clicks.
    void autoZoomsFromClicks();
    // Splits a block at a recording time; none: under the pointer on the timeline, else at the
    // playhead.
    void splitZoom(std::optional<double> at = std::nullopt);
    // The block that ends where `block` starts (in recording or output time).
    std::optional<ZoomSegment> zoomBefore(const ZoomSegment& block) const;
    // The output span of the move from the touching block before into `block`.
    std::optional<std::pair<double, double>> transitionOutput(const ZoomSegment& block) const;
    double maxTransition(const ZoomSegment& block) const;
    // The output time at which `block` is fully zoomed in.
    double fullyZoomedOutput(const ZoomSegment& block) const;
    // Changes one block, then keeps it inside the recording and at least 0.3 s long.
    void updateZoom(const Uuid& id, const std::function<void(ZoomSegment&)>& change);
    void setZoomEase(const Uuid& id, double ease);
    void resetZoomEase(const Uuid& id);
    enum class Edge { leading, trailing };
    // Drag steps: `atStart` is the list when the drag began, `delta` and `snap` output seconds.
    void moveZoom(const Uuid& id, const std::vector<ZoomSegment>& atStart, double delta, double snap);
    void resizeZoom(const Uuid& id, Edge edge, const std::vector<ZoomSegment>& atStart, double delta, double snap,
                    bool moveSeam);

    // ---- Typing speed-ups -------------------------------------------------------------------
    // The bursts of typing no section covers yet.
    std::vector<TypingBurst> typingSuggestions() const;
    std::int64_t keyCount(const TypingEdit& edit) const;
    std::int64_t typoCount(const TypingEdit& edit) const;
    void speedUp(const TypingBurst& burst);
    void speedUpAllTyping();
    void mergeOverlappingTyping();
    void updateTyping(const Uuid& id, const std::function<void(TypingEdit&)>& change);
    std::optional<double> nextTypingEnd(const TypingEdit& edit) const;
    void mergeWithNext(const Uuid& id);
    // The selected section, and its replacement by the drawer (ignored once it has gone).
    std::optional<TypingEdit> selectedTyping() const;
    void replaceTyping(const TypingEdit& edit);

    // ---- Clips: cuts, splits, holds, trims --------------------------------------------------
    // The stretches kept aside while a trim or roll is dragged.
    struct Layout {
        std::vector<CutEdit> cuts;
        std::vector<double> splits;
        std::vector<FrameHold> holds;
        bool operator==(const Layout&) const = default;
    };
    // The two sides of a join between segments and how far it may roll.
    struct Join {
        double end = 0;
        double start = 0;
        double lowest = 0;
        double highest = 0;
    };
    struct RollPreview {
        double after = 0;
        double delta = 0;
        bool operator==(const RollPreview&) const = default;
    };
    void cut(double start, double end);
    void splitAtPlayhead();
    Segment visibleBounds(const Segment& segment) const;
    std::optional<std::size_t> holdIndex(const Segment& segment, const std::vector<FrameHold>* holds = nullptr) const;
    std::optional<FrameHold> hold(const Segment& segment) const;
    void setHold(bool on, const Segment& segment);
    Layout trimmed(const Segment& segment, bool leading, double delta) const;
    std::optional<Join> join(const Segment& segment) const;
    Layout rolled(const Segment& segment, double delta) const;
    void previewTrim(const Layout& layout);
    void finishTrim(bool apply);
    const std::optional<Layout>& layout() const { return layout_; }
    const std::optional<RollPreview>& rollPreview() const { return rollPreview_; }
    void setRollPreview(std::optional<RollPreview> value);
    // A timeline drag: Esc during it puts the items the drag moved back where they were (leaving
    // every other change made meanwhile alone), then calls `onCancel`.
    void beginDrag(std::function<void()> onCancel);
    // Ends the drag; true when it was cancelled with Esc.
    bool endDrag();
    bool isDragging() const { return escapeWatch_ != nullptr; }
    // Esc was pressed during the running drag (until `endDrag`).
    bool dragCancelled() const { return dragCancelled_; }

    // ---- Webcam sections ----------------------------------------------------------------------
    std::optional<CameraSection> selectedCameraSection() const;
    void replaceCameraSection(const CameraSection& section);
    double end(const CameraSection& section) const;
    void splitCamera(std::optional<double> at = std::nullopt);
    void moveCameraCut(const Uuid& id, double to);
    void mergeCameraSection(const Uuid& id);

    // ---- Pointer hides (output seconds for the drags) -------------------------------------
    void addCursorHide(double at, double length);
    void moveCursorHide(const Uuid& id, const std::vector<CursorHide>& atStart, double offset);
    void resizeCursorHide(const Uuid& id, Edge edge, const std::vector<CursorHide>& atStart, double offset);

    // ---- Pointer path ----------------------------------------------------------------------
    // Path-editing mode: the hand-edited path is shown and its points can be selected.
    bool isKeyframeMode() const { return isKeyframeMode_; }
    void setKeyframeMode(bool value);
    // Enters the mode (seeding the hand-edited path from the recorded rests) or leaves it.
    void toggleKeyframeMode();
    // Tidies the path on a worker thread and applies the result as one edit; "Polishing…"
    // shows meanwhile.
    void polish();
    bool isPolishing() const { return polishing_ != nullptr; }
    void resetCursorPath();
    void cleanUpMoves();
    // Adds a resting point; none when a point already rests there.
    std::optional<Uuid> addKeyframe(double at, std::optional<double> x, std::optional<double> y, double rest);
    void moveKeyframe(const Uuid& id, double x, double y);
    void setKeyframeTiming(const Uuid& id, std::optional<double> arrive, std::optional<double> depart);
    void setKeyframePinned(const Uuid& id, bool pinned);
    void selectKeyframe(const Uuid& id);
    KeyframeMotion keyframeMotion() const;
    void setKeyframeMotion(KeyframeMotion motion);
    double keyframeBend() const;
    void setKeyframeBend(double bend);
    // The part of the timeline whose path is shown (output seconds); none: all of it.
    struct Range {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range&) const = default;
    };
    const std::optional<Range>& pathRange() const { return pathRange_; }
    void setPathRange(std::optional<double> in, std::optional<double> out);
    double pathViewZoom() const { return pathViewZoom_; }
    std::pair<double, double> pathViewPan() const { return pathViewPan_; }
    void setPathView(double zoom, std::pair<double, double> pan);
    // The pointer record as shown and rendered: without the ignored clicks and their releases.
    CursorTrack shownTrack() const;
    // The shown clicks that survive the edits.
    std::vector<ClickEvent> shownClicks() const;
    struct KeyframePlayback {
        std::vector<CursorKeyframe> keyframes;
        std::vector<double> departures;
    };
    KeyframePlayback keyframePlayback() const;
    std::pair<double, double> keyframePosition(double at) const;
    std::optional<CursorKeyframe> selectedKeyframe() const;
    bool isPolished() const;

    // ---- Screen text and highlights ---------------------------------------------------------
    // A recording of a still picture whose words are known ("image.cast") is performed rather
    // than recorded: the highlights become a generated pointer performance (`script`), which
    // replaces the pointer record (`track`) and sets the length (`duration`). Without screen
    // text the highlights are only stored.
    const std::optional<ImageText>& imageText() const { return imageText_; }
    const std::optional<HighlightScript>& script() const { return script_; }
    // The pointer record as loaded, which the performance is built on.
    const CursorTrack& baseTrack() const { return *baseTrack_; }
    // The preview shows the whole picture so words can be picked on it.
    bool isTextPickMode() const { return isTextPickMode_; }
    void setTextPickMode(bool value);
    // Adds a highlight over the words a...b (either order), replacing every highlight it
    // overlaps or touches.
    void addHighlight(int a, int b);
    // Replaces the zoom blocks with one block around each highlight pass.
    void zoomOnHighlights();

    // ---- External voice ---------------------------------------------------------------------
    // A voice recorded on another device, copied into the package and lined up with the
    // recording's own sound on a worker thread.
    bool isSyncingAudio() const { return isSyncingAudio_; }
    // The last problem sentence about the external voice; none when all is well.
    const std::optional<std::string>& externalAudioProblem() const { return externalAudioProblem_; }
    void setExternalAudioProblem(std::optional<std::string> value);
    // Copies the file into the package, attaches it (replacing the attached one, whose file
    // stays) and lines it up; a failed copy only sets the problem sentence.
    void importExternalAudio(const std::filesystem::path& source);
    // Lines the attached voice up again; nothing without one or while a sync runs.
    void syncExternalAudio();
    // The audio settings as they play and export.
    const AudioSettings& playedAudio() const { return doc_.audio; }
    // The attached voice while it is enabled and its file is in the package.
    std::optional<ExternalAudio> playedExternalAudio() const;
    // The webcam look as played: the face found in the footage fills in an automatic position.
    CameraSettings playedCamera() const;

signals:
    void changed(qc::editor::EditorModel::Field field);
    // A preview build finished (successfully or not).
    void previewRebuilt();
    // The load that `open` started has finished.
    void loadFinished();

private:
    template <class T>
    bool assign(T& slot, T value, Field field);
    void setVideoSize(QSize size);
    void setDuration(double seconds);
    void setCameraFootage(std::optional<std::pair<double, double>> footage);
    void setDetectedFaceX(std::optional<double> x);
    void setVoiceEnvelope(std::optional<media::VoiceEnvelope> envelope);
    void setClaudeWorking(std::optional<std::string> label);
    void setClaudeAgent(std::optional<std::string> agent);
    void setCanUndo(bool value);
    void setCanRedo(bool value);

    // Opening.
    void readEdits(bool& firstOpen);
    void keepDamagedEdits(const std::string& bytes, const std::string& reason);
    void makeFirstOpenEdits();
    void startWatching();

    // The load, in steps that each wait for slow work done on a worker thread.
    void startLoad(bool firstOpen);
    bool needsVisualCarets() const;
    void findVisualCarets();
    void takeVisualCarets(const Result<std::vector<CaretSample>, std::string>& found);
    void loadScreen(bool firstOpen, const Result<movie::MovieInfo, movie::MovieError>& screen);
    void loadCamera(std::optional<double> cameraLength, std::optional<double> faceX);
    void loadVoice();
    void finishLoad();

    // The edit cycle.
    void editsChanged();
    void apply(const EditDocument& document);
    void runRebuild();

    // Transcript fixes.
    struct FixSpan {
        double start = 0;
        double end = 0;
        std::size_t lo = 0;
        std::size_t hi = 0;
    };
    FixSpan fixSpan(WordRange range, const std::vector<speech::RecordingTranscript::Word>& words) const;
    bool isRecognised(const speech::RecordingTranscript::Word& word) const;
    void fixTimed(CaptionFix untimed, CaptionFix timed);

    // History.
    void recordHistory();
    void startHistoryCommit();
    void commitHistory();
    void updateHistoryFlags();
    void step(bool backwards);

    // Autosave.
    void scheduleSave(std::chrono::milliseconds delay);
    void writeEdits(const EditDocument& document);
    void saveFailed(const std::string& reason);

    // Outside edits and the agent cover.
    void folderChanged();
    void reloadExternalEdits();
    void checkClaudeMarker();

    // Rebuilds the performance, the pointer record and the length from the highlights.
    void updateScript();

    // Automatic edits of the load.
    void addTypingHides();
    void addZoomsFromClicks();

    // The preview's item handed to the player.
    void takePreview(std::shared_ptr<const PreviewItem> item);

    // Conversions through the live trim's map, else the preview's, else none.
    const TimeMap* currentMap() const;
    double toOutput(double source) const;
    double toSource(double output) const;
    // The end of the output: the preview's map, else the recording's length.
    double outputEnd() const;

    // Transport.
    void setPlayheadTimes(double output, double source);
    void setIsPlaying(bool value);
    void setIsPreviewing(bool value);
    void setPreviewOutputTime(std::optional<double> value);
    void playerTime(double output);
    void playerRateChanged(double rate);
    void seekPlayer(double output);
    void previewSeekDone();
    void followSounds();

    // Selection.
    void setSelectionQuietly(std::optional<Selection> value);
    void applyPendingDragSelection(Selection item);

    // Edits made by the operations.
    void storeCuts(std::vector<CutEdit> cuts);
    void setLayout(std::optional<Layout> value);
    // During a drag, the first value of each item the drag changes, so that Esc can put back
    // exactly those items.
    void rememberDragged(const ZoomSegment& block);
    void rememberDragged(const CursorHide& hide);
    void rememberDragged(const TypingEdit& edit);
    void rememberDragged(const CameraSection& section);
    void restoreDragged();
    void dragEscaped();

    // The pointer path.
    const std::vector<CursorSample>& cleanedSamples() const;
    std::vector<CursorKeyframe> recordedRests() const;
    double screenAspect() const;
    void editPath(const std::function<void(std::vector<CursorKeyframe>&)>& change);
    void setIgnoredClicks(std::vector<double> clicks);

    RecordingProject project_;
    std::shared_ptr<EditorClock> clock_;
    std::shared_ptr<PreviewBuilding> previewBuilder_;
    std::shared_ptr<FaceFinding> faces_;
    bool watchFolder_ = true;
    std::optional<bool> mirrorCamera_;
    std::optional<CaptionSettings> captionStyle_;

    // Never null; shared with the snapshots, never changed in place.
    std::shared_ptr<const CursorTrack> track_ = std::make_shared<const CursorTrack>();
    std::shared_ptr<const CursorTrack> baseTrack_ = track_;
    // The record with the video carets joined, and the record it was made from.
    mutable std::shared_ptr<const CursorTrack> joinedTrack_;
    mutable std::shared_ptr<const CursorTrack> joinedFrom_;
    std::optional<ImageText> imageText_;
    std::optional<HighlightScript> script_;
    bool isTextPickMode_ = false;
    std::vector<double> keys_;
    std::optional<std::vector<KeyKind>> keyKinds_;
    bool hasCamera_ = false;
    double cameraOffset_ = 0;

    EditDocument doc_;
    QSize videoSize_;
    double duration_ = 0;
    std::optional<std::pair<double, double>> cameraFootage_;
    std::optional<double> detectedFaceX_;
    std::optional<media::VoiceEnvelope> voiceEnvelope_;
    std::optional<std::string> status_;
    // The status line is a sentence about an edit, which the next edit clears.
    bool statusFollowsEdits_ = false;
    std::optional<movie::MovieInfo> screenInfo_;
    bool loaded_ = false;

    std::unique_ptr<PendingCall> rebuildTask_;
    std::uint64_t rebuildGeneration_ = 0;
    std::shared_ptr<const PreviewItem> preview_;

    std::deque<EditDocument> undoStack_;
    std::vector<EditDocument> redoStack_;
    EditDocument committed_;
    std::unique_ptr<PendingCall> historyTask_;
    bool applyingHistory_ = false;
    bool isDraggingBlock_ = false;
    bool isDraggingTyping_ = false;
    bool canUndo_ = false;
    bool canRedo_ = false;

    std::unique_ptr<PendingCall> saveTask_;
    bool savesEdits_ = true;
    // "edits.cast" byte for byte as this model last read or wrote it, and the document it holds.
    std::optional<std::string> lastWrittenEdits_;
    std::optional<EditDocument> lastWrittenDocument_;
    // The file on disk could not be read: it is left alone until the user edits.
    bool keepingDamagedFile_ = false;
    // The load's automatic edits run with this set, so they do not count as the user's.
    bool automaticEdits_ = false;
    // The last autosave failed; its status line is replaced once a save succeeds.
    std::optional<std::string> saveFailureStatus_;
    int saveAttempts_ = 0;

    std::optional<Selection> selection_;
    bool showsSelectionEditor_ = false;
    // While set, a selection change leaves the drawer as it is.
    bool quietSelection_ = false;
    // While set (an undo, an outside edit, the end of a trim), the selection is not repaired.
    bool reconcilePaused_ = false;
    std::optional<Selection> pendingDragSelection_;
    std::unique_ptr<PendingCall> pendingSelectionTask_;

    class PlayerLink;
    std::shared_ptr<PreviewPlayer> player_;
    std::unique_ptr<PlayerLink> playerLink_;
    class SpeechModelLink;
    speech::SpeechModels* speechModels_ = nullptr;
    std::unique_ptr<SpeechModelLink> speechModelLink_;
    std::shared_ptr<EditorDesktop> desktop_;
    double currentTime_ = 0;
    double currentOutputTime_ = 0;
    std::optional<double> previewOutputTime_;
    bool isPlaying_ = false;
    bool isPreviewing_ = false;
    bool previewSeekInFlight_ = false;
    std::optional<double> pendingPreview_;
    // The sound library's observer of this editor (0: none).
    int soundsObserver_ = 0;
    // The playhead's latest seek until the player has shown it, and how many were asked.
    std::optional<double> seekTarget_;
    std::uint64_t seeksAsked_ = 0;
    std::optional<TimeMap> timeMap_;
    std::optional<TimeMap> layoutMap_;
    std::optional<double> hoverOutputTime_;
    std::optional<double> frozenTimelineDuration_;

    std::optional<ZoomSegment> ghostZoom_;
    std::optional<Layout> layout_;
    // The document's clip lists the live layout was worked out from.
    std::optional<Layout> layoutBase_;
    std::optional<RollPreview> rollPreview_;

    std::unique_ptr<EscapeWatch> escapeWatch_;
    std::function<void()> dragCancel_;
    bool dragCancelled_ = false;
    std::vector<ZoomSegment> draggedZooms_;
    std::vector<CursorHide> draggedHides_;
    std::vector<TypingEdit> draggedTyping_;
    std::vector<CameraSection> draggedSections_;

    bool isKeyframeMode_ = false;
    std::optional<Range> pathRange_;
    double pathViewZoom_ = 1;
    std::pair<double, double> pathViewPan_{0, 0};
    mutable std::optional<std::vector<CursorSample>> cleanedSamples_;
    std::unique_ptr<qc::JobLine> polishing_;
    // Stops the running polish when a newer one starts or the model goes.
    std::stop_source polishStop_;
    std::vector<CaretSample> visualCarets_;
    bool hasVisualCarets_ = false;
    bool searchingCarets_ = false;
    // Closing the recording stops the video search at its next frame.
    std::stop_source caretSearchStop_;
    std::optional<speech::RecordingTranscript> transcript_;
    int fixesRunning_ = 0;
    JobLine fixJobs_{"transcript"};
    bool isTranscribing_ = false;
    bool retranscribeWhenDone_ = false;
    std::optional<std::string> transcriptFailure_;
    // Keeps the failure's sentence for the Transcript panel (a cancel keeps none) and puts it in
    // the status line.
    void failTranscript(const speech::SpeechFailure& failure);
    // A download of a model the spoken language needs ended in a failure not in `seen`: the
    // status line says so (after the transcription's own sentence while one runs), once, while
    // this recording is transcribed or has subtitles. `seen` takes the store's failures.
    void followDownloadFailures(std::map<speech::SpeechModel, std::string>& seen);
    // The sentence about a failed download, kept for the end of the running transcription.
    std::optional<std::string> downloadFailureNote_;
    JobLine transcribeJobs_{"transcript"};
    // The running transcription's progress and stop switch; closing the recording stops it.
    std::shared_ptr<speech::SpeechControl> transcribeControl_;

    bool isSyncingAudio_ = false;
    std::optional<std::string> externalAudioProblem_;
    JobLine audioSyncJobs_{"external audio"};

    std::unique_ptr<FolderWatcher> watcher_;
    std::unique_ptr<PendingCall> claudeCheck_;
    std::unique_ptr<PendingCall> claudeHideTask_;
    std::optional<std::string> claudeWorking_;
    std::optional<std::string> claudeAgent_;
};

template <class T>
bool EditorModel::assign(T& slot, T value, Field field)
{
    if (slot == value)
        return false;
    slot = std::move(value);
    emit changed(field);
    return true;
}

} // namespace qc::editor
