// Starting a take: admission, the countdown, the target, the package and the recorders.
#include "session/model/AppModel.h"

#include "base/log/Log.h"
#include "permissions/DeviceSentences.h"
#include "permissions/PermissionBackend.h"
#include "session/model/CaptureSettings.h"
#include "session/model/RecentlyOpened.h"
#include "session/take/TakeTarget.h"
#include "model/package/RecordingsFolder.h"
#include "platform/settings/SettingsStore.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <set>
#include <system_error>
#include <unistd.h>

namespace qc {

namespace {

// A package folder of a take that never ran: removed when nothing is in it, else put in the
// trash, where what it holds can still be found.
void dropPackage(const std::filesystem::path& folder,
                 const std::function<Result<void, std::string>(const std::filesystem::path&)>& moveToTrash)
{
    // A folder that can't be read counts as not empty and takes the second way.
    std::error_code error;
    if (std::filesystem::is_empty(folder, error) && !error) {
        std::filesystem::remove(folder, error);
        return;
    }
    if (moveToTrash)
        (void)moveToTrash(folder);
}

// Why a take goes without its camera or microphone, and what to do before the next one.
std::string withoutDevice(RecordingPermission kind, PermissionBackend& backend, const std::string& part)
{
    const std::string device = kind == RecordingPermission::camera ? "camera" : "microphone";
    // A known trouble brings its own cause and remedy; without one, the general sentence names the
    // device and asks to check its connection.
    if (const auto trouble = permission::deviceTrouble(kind, backend.access(kind)))
        return trouble->what + ", so this recording has no " + part + ". " + trouble->remedy + " before the next take.";
    return "The " + device + " couldn't be opened, so this recording has no " + part + ". Check that it is connected "
           "before the next take.";
}

std::string megabytes(std::uint64_t bytes)
{
    char text[32];
    // Decimal megabytes with one digit: 52428800 bytes give "52.4 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// Why a take stopped while its disk still had room to finish it.
std::string roomSentence(const RoomShortage& shortage, const std::filesystem::path& folder)
{
    // The two kinds use different numbers: the limit itself for a file size, the space left for a
    // disk.
    if (shortage.kind == RoomShortage::Kind::fileSize)
        return "Recording stopped because the video was close to the largest file Quellcast may write ("
            + megabytes(shortage.limit) + ", a limit set with ulimit -f). Everything up to then is kept. Raise the "
              "limit, or make shorter takes, before the next take.";
    return "Recording stopped because the disk holding \u201c" + folder.string() + "\u201d is almost full ("
        + megabytes(shortage.left) + " left). Everything up to then is kept. Free some disk space, or choose "
          "another recordings folder, before the next take.";
}

// Why a take was refused before it started: its disk, or its file-size limit, has not the room
// to end even a take that stops at once.
std::string noRoomSentence(const RoomShortage& shortage, const std::filesystem::path& folder)
{
    if (shortage.kind == RoomShortage::Kind::fileSize)
        return "Recording didn't start because Quellcast may write no file larger than " + megabytes(shortage.limit)
            + " (a limit set with ulimit -f), too little for a take. Raise the limit, then record again.";
    return "Recording didn't start because the disk holding \u201c" + folder.string() + "\u201d is full ("
        + megabytes(shortage.left) + " left). Free some disk space, or choose another recordings folder, then "
          "record again.";
}

} // namespace

// Admits a take and then owns the change from idle to starting and, if it comes to nothing, back
// to idle. The actual start is left to startTake(), which moves the phase to recording when it
// succeeds.
QCoro::Task<> AppModel::startRecording(WindowSession* from, bool permissionsChecked)
{
    if (!phase_.is(Phase::Kind::idle))
        co_return;
    if (!showCameraPreview_)
        setShowCameraPreview(true);
    if (auto hold = ui_.teleprompterHold()) {
        setError(*hold);
        showCaptureBar();
        co_return;
    }

    // The window's callback comes back here with permissionsChecked set, so it doesn't ask a
    // second time. Until then this call has ended and the phase is still idle.
    if (!permissionsChecked && permission::shouldAsk(takeNeeds(), *engines_.permissions)) {
        const auto kinds = permission::needed(takeNeeds());
        QPointer<AppModel> self(this);
        ui_.openPermissionsWindow(kinds, std::nullopt, [self, from] {
            if (self)
                self->startRecording(from, true);
        });
        co_return;
    }
    // The phase stays idle while the question about the inputs is up, so this flag is what keeps a
    // second start from asking it again.
    if (confirmingInputs_)
        co_return;
    confirmingInputs_ = true;
    QPointer<AppModel> self(this);
    const bool record = co_await confirmInputs();
    if (!self)
        co_return;
    confirmingInputs_ = false;
    // Checked again because other work may have run during the wait.
    if (!record || !phase_.is(Phase::Kind::idle))
        co_return;

    // Clears the message of an earlier take before startTake() can set its own; clearing later
    // would wipe out a warning such as a missing microphone.
    setError(std::nullopt);
    setPhase(Phase::starting());
    co_await startTake(from);
    // startTake() may simply return when it fails or is cancelled: the phase is then still
    // starting and is reset here. After a success it is recording and stays so.
    if (self && phase_.is(Phase::Kind::starting))
        setPhase(Phase::idle());
}

QCoro::Task<> AppModel::startTake(WindowSession* from)
{
    QPointer<AppModel> self(this);
    // An override counts for a single take. It is cleared before any early return, so a take that
    // is refused uses it up as well.
    const int countdown = countdownOverride_.value_or(
        static_cast<int>(SettingsStore::application().get(capture_settings::countdownSeconds)));
    countdownOverride_.reset();

    // A source set for the next take wins over the lasting window-only choice; with neither, the
    // default source stands.
    AreaSource areaSource;
    if (nextAreaSource_)
        areaSource = *nextAreaSource_;
    else if (areaWindowOnly_)
        areaSource.kind = AreaSource::Kind::automaticWindow;
    nextAreaSource_.reset();

    if (captureMode_ == CaptureMode::window && !selectedWindowID_) {
        setError("Click the window to record.");
        // The phase returns to idle before the picker opens, rather than only when
        // startRecording() gets control back.
        setPhase(Phase::idle());
        pickWindow();
        co_return;
    }
    if (captureMode_ == CaptureMode::area && !region_) {
        setError("Select the area to record first.");
        setPhase(Phase::idle());
        pickRegion();
        co_return;
    }
    if (countdown > 0) {
        const bool ranOut = co_await engines_.overlays->countdown(countdown);
        // A countdown that was cancelled is no error, so nothing is said.
        if (!self || !ranOut)
            co_return;
    }
    // The pauses of the last take are dropped only now, so they can't be subtracted from the new
    // one.
    pauses_ = PauseBook{};
    announce(Field::pausedSince);
    announce(Field::pausedTotal);

    // Listed after the countdown, so the target is resolved against the windows and displays as
    // they are when recording begins.
    auto content = engines_.content->list();
    if (!content) {
        setError(content.error());
        Log::write("recording didn't start: " + content.error());
        co_return;
    }
    TargetRequest request;
    request.mode = captureMode_;
    request.selectedDisplayID = selectedDisplayID_;
    request.selectedWindowID = selectedWindowID_;
    request.region = region_;
    request.areaSource = areaSource;
    request.editorWindows = editorWindows(*content);
    request.ownPid = static_cast<std::int32_t>(::getpid());
    auto resolved = resolveTarget(request, *content, *engines_.content);
    if (auto* failure = std::get_if<TargetFailure>(&resolved)) {
        setError(failure->error);
        Log::write(failure->logLine.empty() ? "recording didn't start: " + failure->error : failure->logLine);
        // A failure says what should follow it: a fresh list of displays, a new choice of region,
        // or nothing beyond the message.
        if (failure->then == TargetFailure::Then::refreshWindows) {
            refreshDisplays();
        } else if (failure->then == TargetFailure::Then::pickRegion) {
            setPhase(Phase::idle());
            pickRegion();
        }
        co_return;
    }
    const TakeTarget target = std::get<TakeTarget>(std::move(resolved));

    bool microphone = recordMicrophone_;
    if (microphone
        && permission::status(RecordingPermission::microphone, *engines_.permissions) != PermissionStatus::granted) {
        setError(withoutDevice(RecordingPermission::microphone, *engines_.permissions, "microphone"));
        // Only this take goes without sound from the microphone. The user's switch is untouched
        // and the next take tries again.
        microphone = false;
    }

    const auto next = RecordingsFolder::takeNext();
    auto made = RecordingProject::makeNew("Recording", next ? next->folder : std::nullopt,
                                          next ? next->name : std::nullopt);
    if (!made) {
        setError(made.error().message);
        Log::write("recording didn't start: " + made.error().message);
        co_return;
    }
    const RecordingProject project = *made;
    // A disk already full would give a take of nothing that stops as it starts: the take is
    // refused while there is nothing of it yet, by the rule the take's own watch follows.
    if (engines_.watchRoom) {
        // A fresh room rule gets one reading, with no video files named yet. Refusing here means
        // only the new folder has to be cleared away.
        if (const auto shortage = TakeRoom{}.add(readRoom(TakeFiles{project.folder, {}, {}}))) {
            dropPackage(project.folder, engines_.moveToTrash);
            const std::string why = noRoomSentence(*shortage, project.folder.parent_path());
            setError(why);
            Log::write("recording didn't start: " + why);
            co_return;
        }
    }
    Log::write("recording to " + project.folder.string());
    // The take goes ahead: the permissions or setup window leaves the screen before it is
    // recorded. A take refused before this point leaves it where the user had it.
    if (ui_.permissionsWindowVisible())
        ui_.closePermissionsWindow();
    // Only takes outside the standard recordings folder are marked as opened.
    if (RecordingsFolder::standardized(project.folder.parent_path())
        != RecordingsFolder::standardized(RecordingsFolder::standard()))
        markOpened(project.folder, engines_.wallClock());

    // The pointer record reaches the disk as the take runs, so that a take that never ends
    // (a crash, kill -9, a power cut) still keeps it; without the journal the record is only
    // written at the end, as before.
    std::shared_ptr<PointerJournal> journal;
    if (auto created = PointerJournal::create(project.folder / PointerJournal::fileName)) {
        journal = std::move(*created);
        journal->take(target.captureRect.width(), target.captureRect.height(), rawValue(captureMode_));
    } else {
        Log::write("recording: " + created.error() + " The pointer record is written when the take ends.");
    }

    std::unique_ptr<ScreenEngine> recorder = engines_.makeScreen();
    if (journal) {
        // The callback shares ownership of the journal, so it stays valid for as long as the
        // recorder keeps the callback. The flush puts the time of the first frame on disk at once.
        recorder->setOnFirstFrame([journal](double t) {
            journal->firstScreenFrame(t);
            journal->flush();
        });
    }
    // Lets go of the previewed camera before the recorder's camera is started on it below.
    stopPreviewSession();

    std::unique_ptr<CameraEngine> camera;
    if (recordCamera_) {
        const bool allowed = permission::status(RecordingPermission::camera, *engines_.permissions)
            == PermissionStatus::granted;
        // Without permission no device is looked up, so a refusal and a missing camera both end in
        // the branch that warns and records without it.
        const auto device = allowed ? previewDevice() : std::nullopt;
        if (device)
            camera = engines_.devices->makeCamera(project.cameraURL());
        if (camera && journal) {
            camera->setOnFirstFrame([journal](double t) {
                journal->firstCameraFrame(t);
                journal->flush();
            });
        }
        if (camera) {
            auto* checks = engines_.checks.get();
            const bool preview = showCameraPreview_;
            const bool mirrored = mirrorCamera_;
            // The preview is handed the recorder's own source, so it shows what is being recorded
            // without a session of its own.
            auto started = camera->start(*device, [checks, preview, mirrored](std::shared_ptr<camera::CameraSource> source) {
                checks->watchRecorderCamera(std::move(source), preview, mirrored);
            });
            if (!started) {
                setError("The camera couldn't start: " + started.error());
                Log::write("recording: the camera couldn't start, recording without it: " + started.error());
                engines_.checks->closeCameraPreview();
                // A camera that won't start doesn't stop the take. With the pointer empty, the
                // later pause and stop code passes over it.
                camera.reset();
            }
        } else {
            setError(withoutDevice(RecordingPermission::camera, *engines_.permissions, "webcam"));
            engines_.checks->closeCameraPreview();
        }
    } else {
        engines_.checks->closeCameraPreview();
    }

    std::set<std::uint32_t> visibleEditors;
    for (WindowSession* session : sessions_)
        if (session->hasEditor() && session->windowExists() && session->windowVisible())
            visibleEditors.insert(session->windowId());
    // Presses on our own windows over the screen are not part of the take.
    engines_.pointer->setIgnoredClickAreas([alive = std::weak_ptr<bool>(alive_), this](double at) -> std::vector<QRectF> {
        std::vector<QRectF> areas;
        if (alive.expired())
            return areas;
        if (auto bar = ui_.captureBarFrame())
            areas.push_back(*bar);
        if (auto prompter = ui_.teleprompterGrabbedFrame(at))
            areas.push_back(*prompter);
        return areas;
    });
    // Pointer activity in this application counts only when one of its editor windows is visible,
    // since it may then be part of the picture.
    engines_.pointer->setRecordsOwnApp(!visibleEditors.empty());
    if (captureMode_ != CaptureMode::window && !visibleEditors.empty())
        Log::write("recording: " + std::to_string(request.editorWindows.size()) + " of "
                   + std::to_string(visibleEditors.size()) + " Quellcast editor windows included");
    // Started before the screen recorder, so samples are already coming in when the first frame
    // arrives. If the recorder then fails, the tracker has to be stopped again below.
    engines_.pointer->start(target.captureRect, target.follow, journal);
    if (microphone) {
        const std::string name = [&]() -> std::string {
            for (const auto& device : microphones_)
                if (microphoneDeviceID_ && device.id == *microphoneDeviceID_)
                    return device.name;
            return "System Default = " + engines_.devices->defaultMicrophoneName().value_or("none");
        }();
        Log::write("recording: microphone " + name);
    }

    // Until this succeeds the recorder, camera and journal are held only by this coroutine, so no
    // stop or pause can reach a take that is half started.
    auto started = co_await recorder->start(target, project.screenURL(), recordSystemAudio_, microphone,
                                            microphoneDeviceID_);
    if (!self)
        co_return;
    if (!started) {
        // Undone in order: the engines stop before the journal is discarded, and the journal goes
        // before dropPackage() looks whether the folder is empty.
        engines_.pointer->stop();
        if (camera)
            co_await camera->stop();
        if (!self)
            co_return;
        engines_.checks->closeCameraPreview();
        if (journal)
            journal->discard();
        dropPackage(project.folder, engines_.moveToTrash);
        const std::string why = started.error().description();
        setError(why);
        Log::write("recording didn't start: " + why);
        co_return;
    }

    // The queued call copies the reason and runs on the model's thread. Ending the take destroys
    // the recorder, which must not happen inside its own callback.
    recorder->setOnUnexpectedStop([this](const RecorderError& why) {
        // On a capture thread: the model owns the recorder, so it is alive while this runs.
        QMetaObject::invokeMethod(this, [this, why] { unexpectedStop(why); }, Qt::QueuedConnection);
    });
    if (journal) {
        // The tracks are asked for only after a successful start.
        journal->audioTracks(recorder->audioTracks());
        journal->flush();
    }
    if (engines_.watchRoom) {
        TakeFiles files{project.folder, {project.screenURL(), project.cameraURL()},
                        project.folder / PointerJournal::fileName};
        roomWatch_ = engines_.watchRoom(std::move(files), [this](const RoomShortage& shortage) {
            // On the watch's thread: the model owns the watch, so it is alive while this runs.
            QMetaObject::invokeMethod(this, [this, shortage] { roomRanOut(shortage); }, Qt::QueuedConnection);
        });
    }
    // The members are filled before the phase turns to recording, because finishCapture() and
    // roomRanOut() need the recorder and project as soon as they see that phase.
    journal_ = std::move(journal);
    cameraRecorder_ = std::move(camera);
    project_ = project;
    recorder_ = std::move(recorder);
    displayBounds_ = target.captureRect;
    // This wall clock time is the start from which recordedDuration() counts.
    setPhase(Phase::recording(engines_.wallClock()));
    recordingSession_ = from;
    engines_.overlays->hideRegionPicker();
    engines_.overlays->hideWindowPicker();
    if (showRecordingFrame_)
        engines_.overlays->showRecordingFrame(target.frame, dimOutsideArea_);
    ui_.showTeleprompter();
    if (from != nullptr && from->windowExists())
        from->minimise();
    // Comes last, so the keys act only once there is a take to stop or pause. finishCapture()
    // removes them again.
    installStopShortcut();
}

// Sorts the reasons into lost sound, a lost target and a failed write, each with its own sentence.
// The phase isn't tested here: if the take is already ending, finishCapture() returns nothing and
// no second save happens.
QCoro::Task<> AppModel::unexpectedStop(RecorderError why)
{
    if (why.kind == RecorderError::Kind::soundEnded) {
        Log::write("recording: the sound ended by itself: " + why.underlying.value_or("unknown reason"));
        co_await stopAndSave("Recording stopped because the sound server went away or stopped the recording of "
                             "sound. Everything up to then is kept.");
        co_return;
    }
    if (why.kind != RecorderError::Kind::writerFailed) {
        Log::write("recording: the capture ended by itself: " + why.underlying.value_or("unknown reason"));
        co_await stopAndSave("Recording stopped because the window or display being recorded went away. Everything "
                             "up to then is kept.");
        co_return;
    }
    // A full disk or a lost folder: the take ends at once rather than recording into nothing.
    const std::string underlying = why.underlying.value_or("unknown error");
    // "File too large" is the system's text for a write beyond the file-size limit. More disk
    // space wouldn't help then, so the advice changes.
    const bool tooLarge = underlying.find("File too large") != std::string::npos;
    const std::string sentence = "Recording stopped because the video could not be written (" + underlying
        + "). Everything up to then is kept. "
        + (tooLarge ? "Raise the file-size limit this session runs under (ulimit -f), or make shorter takes, before "
                      "the next take."
                    : "Free some disk space, or choose another recordings folder, before the next take.");
    co_await stopForWantOfRoom(sentence);
}

QCoro::Task<> AppModel::roomRanOut(RoomShortage shortage)
{
    // The watch's call is queued and may arrive after the take has ended, when there is no project
    // to read the folder from.
    if (!phase_.is(Phase::Kind::recording) || !project_)
        co_return;
    co_await stopForWantOfRoom(roomSentence(shortage, project_->folder.parent_path()));
}

QCoro::Task<> AppModel::stopForWantOfRoom(std::string sentence)
{
    Log::write("recording: " + sentence);
    QPointer<AppModel> self(this);
    // The sentence says everything is kept: the bar repeats it only when that is so, never over
    // what a failed save said.
    const bool whole = co_await stopAndSaveWhole(sentence);
    if (self && whole)
        self->setError(sentence);
}

} // namespace qc
