#pragma once

#include "editor/clock/EditorClock.h"
#include "editor/model/EditorOptions.h"
#include "editor/model/PreviewItem.h"
#include "media/audio/VoiceCut.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "model/typing/KeyKind.h"
#include "platform/movie/MovieError.h"
#include "platform/movie/MovieInfo.h"
#include "speech/transcript/RecordingTranscript.h"

#include <QObject>
#include <QSize>

#include "base/jobs/BackgroundJobs.h"

#include <deque>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    const CursorTrack& track() const { return track_; }
    const std::vector<double>& keys() const { return keys_; }
    const std::optional<std::vector<KeyKind>>& keyKinds() const { return keyKinds_; }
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

    // Undo history of whole documents, at most 200 steps.
    bool canUndo() const { return canUndo_; }
    bool canRedo() const { return canRedo_; }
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
    // Gets the transcript of the spoken language: the stored one while it is still good, else
    // shows the stored one and transcribes in the background. `again` does not keep a loaded
    // transcript of that language; `fresh` does not reuse the stored file either.
    void loadTranscript(bool again, bool fresh);
    // Transcribes again now, or once the running transcription ends.
    void retranscribe();
    // The captions' language, else the loaded transcript's, else the user's.
    std::string spokenLanguage() const;
    // Changes the subtitles' language; fixes and word styles are dropped unless the loaded
    // transcript already is in that language.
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

    // Automatic edits of the load.
    void addTypingHides();
    void addZoomsFromClicks();

    RecordingProject project_;
    std::shared_ptr<EditorClock> clock_;
    std::shared_ptr<PreviewBuilding> previewBuilder_;
    std::shared_ptr<FaceFinding> faces_;
    bool watchFolder_ = true;
    std::optional<bool> mirrorCamera_;

    CursorTrack track_;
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

    std::optional<speech::RecordingTranscript> transcript_;
    int fixesRunning_ = 0;
    JobLine fixJobs_{"transcript"};
    bool isTranscribing_ = false;
    bool retranscribeWhenDone_ = false;
    JobLine transcribeJobs_{"transcript"};

    std::unique_ptr<FolderWatcher> watcher_;
    std::unique_ptr<PendingCall> claudeCheck_;
    std::unique_ptr<PendingCall> claudeHideTask_;
    std::optional<std::string> claudeWorking_;
    std::optional<std::string> claudeAgent_;
};

} // namespace qc::editor
