/*
 * Finds or makes the transcript of the recording and tells its progress and failures in the status
 * line. loadTranscript settles for the transcript in the editor or a cached one where it may, else
 * starts a job whose results come back to the model; `isTranscribing_` keeps this to one job at a
 * time. A change of language and retranscribe both lead there, and a retranscribe asked for during
 * a job is remembered until that job ends.
 */
#include "editor/model/EditorModel.h"
#include "speech/models/SpeechModels.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "speech/pipeline/TranscriptionPipeline.h"
#include "speech/transcript/SpeechFailure.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace qc::editor {

// The language chosen in the document wins, then that of the transcript in the editor, then the
// caption settings' own answer.
std::string EditorModel::spokenLanguage() const
{
    if (doc_.captions.language)
        return *doc_.captions.language;
    if (transcript_)
        return transcript_->language;
    return doc_.captions.transcriptLanguage();
}

void EditorModel::setSpokenLanguage(const std::string& language)
{
    // A language that is merely implied does not stop here: with an "en" transcript and no choice
    // made, choosing "en" still stores it in the document.
    if (language == spokenLanguage() && doc_.captions.language == language)
        return;
    if (!speech::canTranscribe(language)) {
        // Nothing to hear it with: the transcript, its fixes and styles stay as they are.
        failTranscript(speech::untranscribable(language));
        return;
    }
    CaptionSettings captions = doc_.captions;
    captions.language = language;
    // Fixes and styles were made on words heard in the `basis` language, so they are dropped when
    // that is known to differ: from "en" to "de" clears them, while with no transcript at all they
    // stay.
    std::optional<std::string> basis;
    if (transcript_)
        basis = transcript_->language;
    else if (auto stored = speech::RecordingTranscript::stored(project_))
        basis = stored->language;
    if (basis && *basis != language) {
        captions.fixes.clear();
        captions.wordStyles.clear();
    }
    setCaptions(std::move(captions));
    loadTranscript(false, false);
}

// Leaves the transcript itself alone. A cancelled transcription is said in the status line but not
// kept as a failure.
void EditorModel::failTranscript(const speech::SpeechFailure& failure)
{
    if (failure.kind == speech::SpeechFailure::Kind::cancelled)
        transcriptFailure_.reset();
    else
        transcriptFailure_ = failure.description();
    setStatus(failure.description());
    emit changed(Field::transcript);
}

// `again` looks further although the transcript in the editor fits, but still accepts a cached
// one; `fresh` passes over the cache too.
void EditorModel::loadTranscript(bool again, bool fresh)
{
    std::optional<std::string> wanted = doc_.captions.language;
    if (!wanted) {
        if (auto stored = speech::RecordingTranscript::storedLanguage(project_))
            wanted = stored;
    }
    // With no wanted language, whatever transcript is there will do.
    if (!again && !fresh && transcript_ && (!wanted || *wanted == transcript_->language))
        return;
    if (isTranscribing_)
        return;
    // Without a track named "mic" there is no narration to hear, and the call ends without a
    // failure.
    const auto& names = track_->audioTracks;
    if (!names || std::find(names->begin(), names->end(), "mic") == names->end())
        return;
    if (!fresh) {
        if (auto cached = speech::cachedTranscript(project_, wanted)) {
            setTranscript(std::move(*cached));
            return;
        }
    }
    if (!transcript_) {
        auto stored = speech::RecordingTranscript::stored(project_);
        if (stored && (!wanted || stored->language == *wanted))
            setTranscript(std::move(*stored)); // shown while a better one is made
    }
    isTranscribing_ = true;
    transcriptFailure_.reset();
    downloadFailureNote_.reset();
    emit changed(Field::isTranscribing);
    const std::string working = again || fresh ? "Improving the transcript…" : "Transcribing the narration…";
    setStatus(working);
    auto control = std::make_shared<speech::SpeechControl>();
    transcribeControl_ = control;
    std::weak_ptr<EditorModel> weak = weak_from_this();
    // The recogniser reports often; the status line takes whole percents only.
    control->onProgress = [weak, working, shown = std::make_shared<std::atomic<int>>(-1)](double fraction) {
        // Cutting to whole percents makes 0.421 and 0.429 both 42, and the second is not passed
        // on. Starting from -1 lets 0% through.
        const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100);
        if (shown->exchange(percent) == percent)
            return;
        // Checked again on the main thread: the job may be over by then, or another message may
        // have taken the status line, which a percentage must not overwrite.
        jobs::onMainThread([weak, working, percent] {
            auto self = weak.lock();
            if (self && self->isTranscribing_ && self->status_ && self->status_->starts_with(working))
                self->setStatus(working + " " + std::to_string(percent) + "%");
        });
    };
    // The job holds the model weakly: closing the recording stops the transcription instead of
    // waiting for it.
    transcribeJobs_.each(
        [project = project_, wanted, fresh, control, models = speechModels_] {
            // The job captures `control` as well as passing the bare pointer, which keeps the
            // pointer valid even when the model has gone.
            return speech::transcribeRecording(project, wanted, fresh, control.get(), models);
        },
        [weak, control](Result<speech::RecordingTranscript, speech::SpeechFailure> made) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->transcribeControl_ == control)
                self->transcribeControl_.reset();
            if (made) {
                // Counted before the transcript is moved away.
                const std::size_t n = made->segments.size();
                self->setTranscript(std::move(*made));
                std::string said = "Transcribed: " + std::to_string(n) + " sentence" + (n == 1 ? "" : "s") + ".";
                // Taking the note also clears it, so it is said once.
                if (auto note = std::exchange(self->downloadFailureNote_, std::nullopt))
                    said += " " + *note;
                self->setStatus(said);
            } else {
                self->failTranscript(made.error());
            }
            self->isTranscribing_ = false;
            emit self->changed(Field::isTranscribing);
            // Must come after `isTranscribing_` is cleared, or retranscribe would only set this
            // flag again.
            if (self->retranscribeWhenDone_) {
                self->retranscribeWhenDone_ = false;
                self->retranscribe();
            }
        });
}

// Tells of at most one new failure per call. A failure is new when `seen` lacks the model or holds
// another message for it.
void EditorModel::followDownloadFailures(std::map<speech::SpeechModel, std::string>& seen)
{
    const auto failures = speechModels_->failures();
    std::optional<speech::SpeechModel> fresh;
    for (const speech::SpeechModel& model : speech::SpeechModels::neededFor(spokenLanguage())) {
        const auto it = failures.find(model);
        if (it == failures.end())
            continue;
        const auto known = seen.find(model);
        if ((known == seen.end() || known->second != it->second) && !speechModels_->isDownloading(model) && !fresh)
            fresh = model;
    }
    // Replaced even when nothing is said below. A model that has left the failures leaves `seen`
    // as well, so its next failure counts as new.
    seen = failures;
    // Only a recording whose narration is being heard asked for these models.
    if (!fresh || !(isTranscribing_ || transcript_ || doc_.captions.enabled))
        return;
    const std::string note = "The " + fresh->noun() + " model that would improve the transcript couldn't be "
                                                      "downloaded: the Transcript panel says why.";
    // Progress would soon overwrite the note during a transcription, so it waits for the line that
    // reports success.
    if (isTranscribing_)
        downloadFailureNote_ = note;
    else
        setStatus(note);
}

void EditorModel::retranscribe()
{
    // Nobody has asked for this recording's narration yet: no transcript, no captions and no
    // failed attempt.
    if (!transcript_ && !doc_.captions.enabled && !transcriptFailure_)
        return;
    // Several requests during one job come to a single further run.
    if (isTranscribing_) {
        retranscribeWhenDone_ = true;
        return;
    }
    loadTranscript(true, false);
}

} // namespace qc::editor
