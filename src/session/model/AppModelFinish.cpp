// The running take: pauses, the shortcuts, stopping, saving, restarting and discarding.
#include "session/model/AppModel.h"

#include "base/jobs/NextSignal.h"
#include "base/log/Log.h"
#include "services/crash/CrashReporter.h"
#include "model/package/RecordingsFolder.h"
#include "platform/hotkeys/GlobalShortcuts.h"

#include <QPointer>
#include <QTimer>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace qc {

// ---- Pauses ----

void AppModel::pauseRecording()
{
    // No phase check is made here, so togglePause() does it before calling. Either recorder may be
    // missing and is skipped, while the pause is booked all the same.
    if (recorder_)
        recorder_->pause();
    if (cameraRecorder_)
        cameraRecorder_->setPaused(true);
    // Begun after the recorders pause, as endPause() runs before they resume, so the booked span
    // lies inside the time they stood still.
    pauses_.begin(engines_.hostClock(), engines_.wallClock());
    // The start is flushed while the pause is still open, so a take cut off during a pause still
    // has on disk where that pause began.
    if (journal_ && pauses_.pauseHostStart) {
        journal_->pauseBegan(*pauses_.pauseHostStart);
        journal_->flush();
    }
    announce(Field::pausedSince);
    Log::write("recording paused");
}

// Books the end of the pause but resumes no recorder: togglePause() does that itself, and
// finishCapture() calls this just to close the books before it stops the engines.
void AppModel::endPause()
{
    // Lets finishCapture() call this whether or not the take is paused.
    if (!pauses_.isPaused())
        return;
    pauses_.end(engines_.hostClock(), engines_.wallClock());
    // The last pair is the latest closed pause. The emptiness test matters because back() on an
    // empty list is undefined.
    if (journal_ && !pauses_.pauses.empty()) {
        journal_->pause(pauses_.pauses.back().first, pauses_.pauses.back().second);
        journal_->flush();
    }
    announce(Field::pausedSince);
    announce(Field::pausedTotal);
}

void AppModel::togglePause()
{
    // A shortcut is handled one turn late, so the take may already be finishing when the toggle
    // arrives; it is then ignored.
    if (!phase_.is(Phase::Kind::recording))
        return;
    if (!isPaused()) {
        pauseRecording();
        return;
    }
    endPause();
    if (recorder_)
        recorder_->resume();
    if (cameraRecorder_)
        cameraRecorder_->setPaused(false);
    Log::write("recording resumed");
}

// Both times are wall clock times, since startTake() stores wallClock() in the recording phase.
// Outside that phase the answer is 0, so a caller that wants the length for a question must ask
// before finishCapture() changes the phase.
double AppModel::recordedDuration(double wallAt) const
{
    if (!phase_.is(Phase::Kind::recording))
        return 0;
    return pauses_.recordedDuration(phase_.since, wallAt);
}

// ---- Shortcuts ----

void AppModel::installStopShortcut()
{
    // Drops the previous object with its connection, so a second installation can't answer one key
    // press twice.
    removeStopShortcut();
    shortcuts_ = std::make_unique<hotkeys::GlobalShortcuts>();
    connect(shortcuts_.get(), &hotkeys::GlobalShortcuts::activated, this, &AppModel::handleShortcut);
    if (!engines_.globalShortcuts)
        return;
    // Problems are only logged: a take runs on without its shortcuts and can still be stopped from
    // elsewhere in the model.
    for (const std::string& problem : shortcuts_->install())
        Log::write("shortcuts: " + problem);
}

void AppModel::removeStopShortcut() { shortcuts_.reset(); }

// Tells whether the shortcut object exists, not whether install() ran or succeeded: it is also
// true when the engines have global shortcuts turned off.
bool AppModel::stopShortcutInstalled() const { return shortcuts_ != nullptr; }

void AppModel::handleShortcut(hotkeys::ShortcutAction action)
{
    // The key is answered at once; the take is stopped or paused on the next turn.
    QPointer<AppModel> self(this);
    // Stopping runs removeStopShortcut(), which destroys the object that emits this signal.
    // Waiting one turn lets the emission end first, so the sender isn't deleted inside its own
    // signal.
    QTimer::singleShot(0, this, [self, action] {
        if (!self)
            return;
        // Whatever is not a stop counts as the pause toggle, so a new action added to the enum
        // would pause the take until it gets its own branch.
        if (action == hotkeys::ShortcutAction::stop)
            self->stopAndSave();
        else
            self->togglePause();
    });
}

// ---- Finishing ----

void AppModel::bringWindowBack()
{
    // Undoes the minimising done at the end of startTake(). A take started without a session has
    // no window to restore.
    if (recordingSession_ != nullptr && recordingSession_->windowExists())
        recordingSession_->bringBack();
}

void AppModel::closeTakeOverlays()
{
    engines_.overlays->hideRegionPicker();
    engines_.overlays->hideWindowPicker();
    engines_.overlays->hideRecordingFrame();
}

// Ends the take and hands over everything needed to save it. On success the phase is left at
// finishing and the caller must bring it back to idle, by save() or by itself; when the recorder
// fails, the error is shown and idle is set here, and the caller gets nothing.
QCoro::Task<std::optional<FinishedCapture>> AppModel::finishCapture()
{
    // Several things may ask for a stop at nearly the same time: a shortcut, the room watch, the
    // recorder itself. The first one leaves the recording phase below before it suspends, so the
    // others end here.
    if (!phase_.is(Phase::Kind::recording) || !recorder_ || !project_)
        co_return std::nullopt;
    // Comes before the copy of the pauses, so a take stopped while paused has its last pause
    // closed and counted.
    endPause();
    const auto pauses = pauses_.pauses;
    setPhase(Phase::finishing());
    // No new shortage is wanted once the take is ending. One already queued finds the phase
    // changed in roomRanOut() and does nothing.
    roomWatch_.reset();
    removeStopShortcut();
    closeTakeOverlays();
    ui_.closeTeleprompter();
    bringWindowBack();
    const CursorTracker::Result tracked = engines_.pointer->stop();
    // The engines, project and journal move from the members into this coroutine's frame before
    // the first wait. They then outlive the model if it is destroyed meanwhile, and nothing else
    // can reach a half stopped take through the members.
    std::unique_ptr<ScreenEngine> recorder = std::move(recorder_);
    const RecordingProject project = *project_;
    project_.reset();
    std::unique_ptr<CameraEngine> camera = std::move(cameraRecorder_);
    std::shared_ptr<PointerJournal> journal = std::move(journal_);
    // During a take the preview may be fed from the recorder's own camera source, so it closes
    // before that camera stops.
    engines_.checks->closeCameraPreview();

    QPointer<AppModel> self(this);
    // Both engines are awaited before the model is tested, so the webcam is stopped too when the
    // model has gone during the first wait.
    const auto stopped = co_await recorder->stop();
    std::optional<double> firstCameraFrame;
    if (camera)
        firstCameraFrame = co_await camera->stop();
    if (!self)
        co_return std::nullopt;

    // Gathers the times and settings that buildTrack() needs. The first screen frame is filled in
    // last, because its value depends on whether the screen recorder succeeded.
    TakeClocks clocks;
    clocks.firstCameraFrame = firstCameraFrame;
    clocks.pauses = pauses;
    clocks.audioTracks = recorder->audioTracks();
    clocks.displayBounds = displayBounds_;
    clocks.mode = captureMode_;

    if (!stopped) {
        const std::string why = stopped.error().description();
        Log::write("recording failed: " + why);
        crash::CrashReporter::shared().report("recording", "RecorderError", static_cast<int>(stopped.error().kind));
        // What the other engines recorded is good without the screen video: it stays, put on
        // the clock of the take's first pointer sample, and the user is told where.
        const bool keepsPointer = !tracked.samples.empty();
        std::string kept;
        if (firstCameraFrame && keepsPointer)
            kept = "the webcam video and the pointer record";
        else if (firstCameraFrame)
            kept = "the webcam video";
        else if (keepsPointer)
            kept = "the pointer record";
        if (kept.empty()) {
            // The journal goes first, so that its file doesn't keep an otherwise empty folder from
            // being removed. A folder that isn't empty, or can't be read, goes to the trash
            // instead.
            if (journal)
                journal->discard();
            std::error_code error;
            if (std::filesystem::is_empty(project.folder, error) && !error)
                std::filesystem::remove(project.folder, error);
            else if (engines_.moveToTrash)
                (void)engines_.moveToTrash(project.folder);
            setError("The recording couldn't be saved: " + why);
        } else {
            // A non-empty list of what is kept means that at least one source exists. With a first
            // pointer sample at 12.4 and a first webcam frame at 12.9, the clock starts at 12.4;
            // with the webcam alone it starts at 12.9.
            clocks.firstScreenFrame = keepsPointer ? tracked.samples.front().t : firstCameraFrame.value_or(0);
            FinishedCapture partial{project, buildTrack(tracked, clocks), cursorImages(tracked), journal};
            // Only a take with pointer samples has files worth writing here. With the webcam video
            // alone, the journal holds nothing to keep and is discarded.
            if (keepsPointer)
                (void)saveTakeFiles(partial);
            else if (journal)
                journal->discard();
            // The joined phrase is the only one with " and " in it: "The webcam video and the
            // pointer record were kept", but "The webcam video was kept". The cast to unsigned
            // char is needed because toupper() is undefined for negative values.
            const char* verb = kept.find(" and ") != std::string::npos ? "were" : "was";
            kept[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kept[0])));
            setError("The recording couldn't be saved: " + why + " " + kept + " " + verb + " kept in \""
                     + project.folder.filename().string() + "\".");
        }
        // Callers return at once on an empty result, so the phase has to be reset here or the
        // model would stay at finishing.
        setPhase(Phase::idle());
        co_return std::nullopt;
    }

    // On success the recorder's result is the time of its first frame, which becomes the reference
    // for the track.
    clocks.firstScreenFrame = *stopped;
    std::size_t exact = 0;
    for (const auto& caret : tracked.carets)
        if (caret.exact)
            ++exact;
    Log::write("carets: " + std::to_string(tracked.carets.size()) + " positions, " + std::to_string(exact)
               + " exact, over " + std::to_string(tracked.keys.size()) + " keys");
    co_return FinishedCapture{project, buildTrack(tracked, clocks), cursorImages(tracked), std::move(journal)};
}

// Returns true only when every file was written. A take that could be kept or opened in part still
// gives false, and stopForWantOfRoom() relies on that before repeating that everything is kept.
bool AppModel::save(FinishedCapture capture, std::optional<std::string> reason)
{
    auto saved = saveTakeFiles(capture);
    if (!saved) {
        Log::write("recording: the take in \"" + capture.project.folder.string() + "\" couldn't be saved: " + saved.error());
        // The pointer images are only pictures: without them the record still makes a
        // recording the application lists and opens. Only the record itself is essential.
        std::error_code error;
        // With an error code, exists() answers false when the check itself fails, so the record is
        // then written again rather than assumed to be there.
        const bool recordWritten = std::filesystem::exists(capture.project.url(RecordingProject::DataFile::cursor), error);
        if (!recordWritten)
            (void)capture.track.write(capture.project.url(RecordingProject::DataFile::cursor));
        // With the record in place the journal has done its work; without it, the journal is
        // what the next opening makes the record from.
        if (capture.journal && std::filesystem::exists(capture.project.url(RecordingProject::DataFile::cursor), error))
            capture.journal->remove();
        const bool listed = RecordingProject::isRecording(capture.project.folder);
        if (!listed) {
            // Without its "cursor.cast" (a full disk) the take still has the record it wrote as
            // it ran: let go of the journal, and the package opens from it, its window saying
            // it is not saved yet.
            capture.journal.reset();
            // The package is opened only after the journal handle has been released above, and in
            // that case no error is set.
            if (RecordingProject::opens(capture.project.folder)) {
                setPhase(Phase::idle());
                openTake(capture.project.folder);
                return false;
            }
        }
        setError("The recording couldn't be saved: " + saved.error()
                 + (listed ? " It is kept and opens without some pointer pictures."
                           : " Its video is kept in \"" + capture.project.folder.filename().string() + "\"."));
        setPhase(Phase::idle());
        return false;
    }
    setPhase(Phase::idle());
    // Filed before the take opens, under the standardized path, the form in which startTake() also
    // compares folders.
    if (reason)
        openNotices_[RecordingsFolder::standardized(capture.project.folder).string()] = *reason;
    openTake(capture.project.folder);
    return true;
}

// The session that started the take receives its editor if it has none yet. Otherwise a null
// session is passed and the window layer decides where the recording opens.
void AppModel::openTake(const std::filesystem::path& folder)
{
    WindowSession* session =
        recordingSession_ != nullptr && !recordingSession_->hasEditor() ? recordingSession_ : nullptr;
    ui_.openRecording(folder, session);
}

// False covers both a take that was not there to stop and one that could not be saved whole.
// stopAndSave() is the same path for callers that don't need the answer.
QCoro::Task<bool> AppModel::stopAndSaveWhole(std::optional<std::string> reason)
{
    QPointer<AppModel> self(this);
    auto capture = co_await finishCapture();
    if (!self || !capture)
        co_return false;
    co_return save(std::move(*capture), reason);
}

QCoro::Task<> AppModel::stopAndSave(std::optional<std::string> reason)
{
    co_await stopAndSaveWhole(std::move(reason));
}

QCoro::Task<> AppModel::settleBeforeQuit()
{
    QPointer<AppModel> self(this);
    if (phase_.is(Phase::Kind::recording))
        co_await stopAndSave();
    // A take still starting or being finished (a question may be up) ends by itself; quitting
    // waits for it however long it takes, so nothing is cut off.
    while (self && !self->phase_.is(Phase::Kind::idle)) {
        // Starting and saving announce several changes in a row: only the first resumes.
        co_await NextSignal(self.data(), &AppModel::changed);
        // A take that was still starting may now be running: it has to be stopped as well, or the
        // loop would wait on it. The phases then go from starting through recording and finishing
        // to idle, which ends the loop.
        if (self && self->phase_.is(Phase::Kind::recording))
            co_await self->stopAndSave();
    }
}

std::string AppModel::formattedLength(double seconds) const
{
    // Negative lengths count as 0 and the rest is rounded to whole seconds before it is split, so
    // 59.6 gives "1:00" and never "0:60". From an hour on the hours are added: 3725 gives
    // "1:02:05".
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, (total / 60) % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

// The take is stopped before the question appears, so the time spent answering isn't recorded. The
// phase stays at finishing meanwhile, which keeps other starts out and makes settleBeforeQuit()
// wait.
QCoro::Task<std::pair<std::optional<FinishedCapture>, int>> AppModel::stopAndAsk(Question question)
{
    QPointer<AppModel> self(this);
    auto capture = co_await finishCapture();
    if (!self || !capture)
        co_return std::pair<std::optional<FinishedCapture>, int>{std::nullopt, -1};
    const int answer = co_await askUser(std::move(question));
    co_return std::pair<std::optional<FinishedCapture>, int>{std::move(capture), self ? answer : -1};
}

QCoro::Task<> AppModel::restartRecording()
{
    if (!phase_.is(Phase::Kind::recording))
        co_return;
    Question question;
    question.message = "Restart the recording?";
    // Measured now, because recordedDuration() answers 0 once the take is finishing.
    question.informative = "This " + formattedLength(recordedDuration(engines_.wallClock()))
        + " take will be moved to the Trash and a new recording starts.";
    // The answer is an index into this list: 0 restarts, and anything else saves the take,
    // including the -1 that stopAndAsk() uses for no answer.
    question.buttons = {std::string("Restart"), std::string("Keep This Take")};
    question.firstIsDestructive = true;
    WindowSession* session = recordingSession_;
    QPointer<AppModel> self(this);
    auto [capture, answer] = co_await stopAndAsk(std::move(question));
    if (!self || !capture)
        co_return;
    if (answer != 0) {
        save(std::move(*capture), std::nullopt);
        co_return;
    }
    if (engines_.moveToTrash)
        (void)engines_.moveToTrash(capture->project.folder);
    Log::write("recording restarted: " + capture->project.folder.filename().string() + " moved to the Trash");
    // startRecording() returns at once unless the phase is idle, so this must come before it.
    setPhase(Phase::idle());
    // The session that started the take may have gone while the question was up.
    if (std::find(sessions_.begin(), sessions_.end(), session) == sessions_.end())
        session = nullptr;
    co_await startRecording(session, false);
}

QCoro::Task<> AppModel::discardRecording()
{
    if (!phase_.is(Phase::Kind::recording))
        co_return;
    Question question;
    question.message = "Delete this recording?";
    question.informative =
        "The " + formattedLength(recordedDuration(engines_.wallClock())) + " recording will be moved to the Trash.";
    question.buttons = {std::string("Delete"), std::string("Keep")};
    question.firstIsDestructive = true;
    QPointer<AppModel> self(this);
    auto [capture, answer] = co_await stopAndAsk(std::move(question));
    if (!self || !capture)
        co_return;
    if (answer != 0) {
        save(std::move(*capture), std::nullopt);
        co_return;
    }
    // A missing trash function is turned into a failed result, so both cases reach the one error
    // message below. Unlike a restart, a deletion tells the user when the move fails.
    auto trashed = engines_.moveToTrash ? engines_.moveToTrash(capture->project.folder)
                                        : Result<void, std::string>(fail(std::string("There is no trash here.")));
    if (trashed)
        Log::write("recording deleted: " + capture->project.folder.filename().string());
    else
        setError("The recording couldn't be moved to the Trash: " + trashed.error());
    setPhase(Phase::idle());
}

// ---- The capture bar ----

void AppModel::showCaptureBar()
{
    const bool idle = phase_.is(Phase::Kind::idle);
    if (idle && !showCameraPreview_)
        setShowCameraPreview(true);
    // Read before the bar is opened, since opening it changes the answer. A bar that was already
    // showing keeps its place.
    const bool move = ui_.captureBarHidden();
    ui_.openCaptureBar();
    ui_.bringCaptureBarForward(idle && move);
    // An area take can't start without a region, so the picker comes up together with the bar.
    if (idle && captureMode_ == CaptureMode::area && !region_)
        pickRegion();
}

// Differs from showCaptureBar() in that the bar moves even when it is already showing, the preview
// switch is left as it is, and nothing happens during a take.
void AppModel::moveCaptureBarHere()
{
    if (!phase_.is(Phase::Kind::idle))
        return;
    ui_.openCaptureBar();
    ui_.bringCaptureBarForward(true);
    if (captureMode_ == CaptureMode::area && !region_)
        pickRegion();
}

} // namespace qc
