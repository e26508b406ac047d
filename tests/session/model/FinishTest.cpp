/*
 * Drives takes against a fake desktop and checks what they leave: the package on disk, the model's
 * phase and error, and the notice for the editor. A test sets clocks, tracker results and failures
 * on the fixture's desk, starts a take, ends it by a stop, a failure, an answer or a quit, and
 * then reads the result. Recorder calls land in one journal, so the order of stops can be
 * compared. An ending begun by a shortcut or a callback gives no task to await; there the test
 * turns the event loop until the model is idle.
 */
#include "TakeFixture.h"

#include "model/pointer/CursorTrack.h"
#include "services/crash/CrashReporter.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"

#include <fstream>
#include <thread>


namespace qc::test {
namespace {

using Finish = TakeFixture;

CursorTracker::Result trackerResult()
{
    CursorTracker::Result r;
    CursorSample early;
    early.t = 99.5; // before the first frame: stays negative
    r.samples.push_back(early);
    CursorSample sample;
    sample.t = 101.0;
    sample.x = 0.5;
    sample.y = 0.25;
    r.samples.push_back(sample);
    ClickEvent click;
    click.t = 102.0;
    r.clicks.push_back(click);
    // The release is a copy of the click moved 0.1 s later, so the pair reads as one short press
    // at the same place.
    r.releases.push_back(ClickEvent{click});
    r.releases.back().t = 102.1;
    // The two lists run in parallel: the kind at an index belongs to the key time at that index,
    // so they must keep equal lengths.
    r.keys = {103.0, 103.2};
    r.keyKinds = {0, 1};
    // Ten seconds before the first frame. Unlike the early sample, which keeps its negative time,
    // this switch is read back at 0.0, so the record still tells which application was in front
    // when the video began.
    AppSwitch app;
    app.t = 90.0;
    r.apps.push_back(app);
    CursorTracker::CursorImage image;
    image.info.file = "cursor-0.png";
    // Just enough bytes to have a file to write. The tests look at whether the picture is there
    // and never decode it.
    image.png = {0x89, 'P', 'N', 'G'};
    r.cursors.push_back(image);
    return r;
}

// The take runs 5 s, pauses 3 s, runs 9 s and pauses 3 s. Both clocks are moved by the same
// amounts, since the model reads a wall clock for the length shown to the user and a host clock
// for placing things on the video.
TEST_F(Finish, PausesAreCountedOnBothClocksAndTheRecordedLengthLeavesThemOut)
{
    auto& m = model();
    startDisplayTake();
    const double start = desk.wall;
    desk.wall += 5;
    desk.host += 5;
    m.togglePause();
    EXPECT_TRUE(m.isPaused());
    desk.wall += 3;
    desk.host += 3;
    EXPECT_DOUBLE_EQ(m.recordedDuration(desk.wall), 5.0);
    EXPECT_DOUBLE_EQ(m.recordedDuration(desk.wall + 1), 5.0) << "the length stands still during a pause";
    m.togglePause();
    EXPECT_FALSE(m.isPaused());
    desk.wall += 9;
    desk.host += 9;
    m.togglePause();
    desk.wall += 3;
    desk.host += 3;
    m.togglePause();
    // Twenty seconds have passed since the start and 3 + 3 of them were paused, so 14 remain.
    EXPECT_DOUBLE_EQ(m.recordedDuration(start + 20), 14.0);
    // A time before the start, as after a clock set back, gives zero and not minus ten.
    EXPECT_DOUBLE_EQ(m.recordedDuration(start - 10), 0.0);
    const auto& spans = m.pauseBook().pauses;
    ASSERT_EQ(spans.size(), 2u);
    // The book holds plain clock readings, not offsets into the take. The clock stood at 1000 at
    // the start, so the first pause covers 1005 to 1008, and after 9 s of recording the second
    // covers 1017 to 1020.
    EXPECT_EQ(spans[0], std::make_pair(1005.0, 1008.0));
    EXPECT_EQ(spans[1], std::make_pair(1017.0, 1020.0));
    EXPECT_EQ(desk.journal.count("screen.pause"), 2);
    EXPECT_EQ(desk.journal.count("screen.resume"), 2);
}

// With no take there is nothing to pause or finish: the toggle leaves the state alone, the length
// stays zero and finishCapture() gives an empty result instead of waiting for a recorder.
TEST_F(Finish, PauseDoesNothingOutsideATake)
{
    auto& m = model();
    m.togglePause();
    EXPECT_FALSE(m.isPaused());
    EXPECT_DOUBLE_EQ(m.recordedDuration(desk.wall), 0.0);
    EXPECT_FALSE(run(m.finishCapture()));
}

TEST_F(Finish, StopPutsEveryRecordOnTheVideoClockAndSavesAPackageTheStrictReaderAccepts)
{
    auto& m = model();
    desk.devices->cameraList = {{"cam", "Cam"}};
    m.refreshCameras();
    m.setRecordCamera(true);
    desk.pointer->result = trackerResult();
    // Passed as the session the take starts from, so that the test can check that the finished
    // recording is handed to that same session and that it is brought back exactly once.
    FakeSession from;
    startDisplayTake(&from);
    // The pause begins 4 s into the video and is never ended by a second toggle. The clock then
    // stands at 106 when the stop comes, so the stop has to close the pause at 6.
    desk.host = 104.0;
    m.togglePause();
    desk.host = 106.0;
    std::optional<std::filesystem::path> opened;
    WindowSession* openedIn = nullptr;
    desk.windows.recordingOpened = [&](const std::filesystem::path& folder, WindowSession* session) {
        opened = folder;
        openedIn = session;
    };
    const auto folder = m.project()->folder;
    m.handleShortcut(hotkeys::ShortcutAction::stop);
    m.handleShortcut(hotkeys::ShortcutAction::stop); // a second press finds no take
    // The shortcut returns before the take is saved. Turning the loop up to 100 times for 0.01 s
    // bounds the wait at about a second, so a save that hangs fails the assertion below instead of
    // blocking the run.
    for (int i = 0; i < 100 && !m.phase().is(AppModel::Phase::Kind::idle); ++i)
        spinEventLoop(0.01);
    ASSERT_TRUE(m.phase().is(AppModel::Phase::Kind::idle)) << m.error().value_or("");
    EXPECT_EQ(desk.journal.count("screen.stop"), 1);
    EXPECT_EQ(opened, folder);
    EXPECT_EQ(openedIn, &from);
    EXPECT_EQ(from.broughtBack, 1);
    EXPECT_FALSE(m.stopShortcutInstalled());
    // The screen is stopped before the webcam, never at once.
    const auto& calls = desk.journal.calls;
    // Both positions are iterators into the one list of calls, so comparing them compares the
    // order in which the recorders were told to stop.
    const auto screenStop = std::find(calls.begin(), calls.end(), "screen.stop");
    const auto cameraStop = std::find(calls.begin(), calls.end(), "camera.stop");
    EXPECT_LT(screenStop, cameraStop);

    // Read back from disk and not from the model, so the checks cover the conversion of times, the
    // writing and the reader's own validation together.
    auto track = CursorTrack::read(folder / "cursor.cast");
    ASSERT_TRUE(track) << track.error().message;
    EXPECT_EQ(track->screenWidth, 1920);
    ASSERT_EQ(track->samples.size(), 2u);
    EXPECT_DOUBLE_EQ(track->samples[0].t, -0.5);
    EXPECT_DOUBLE_EQ(track->samples[1].t, 1.0);
    EXPECT_DOUBLE_EQ(track->clicks.at(0).t, 2.0);
    ASSERT_TRUE(track->keys);
    ASSERT_EQ(track->keys->size(), 2u);
    // Compared with a tolerance because 103.2 less 100 is not exactly 3.2 in floating point. The
    // whole and half seconds above come out exact.
    EXPECT_NEAR(track->keys->at(1), 3.2, 1e-9);
    EXPECT_EQ(track->keyKinds, (std::vector<std::int64_t>{0, 1}));
    EXPECT_DOUBLE_EQ(track->apps->at(0).t, 0.0);
    ASSERT_TRUE(track->pauses);
    EXPECT_EQ(track->pauses->at(0), std::make_pair(4.0, 6.0)) << "a pause running at the stop is closed then";
    // A missing offset becomes -1 here, which fails the comparison plainly instead of reading an
    // empty optional.
    EXPECT_DOUBLE_EQ(track->cameraOffset.value_or(-1), 0.25);
    EXPECT_FALSE(track->clickTargets);
    EXPECT_EQ(track->captureMode, "display");
    EXPECT_EQ(track->audioTracks, (std::vector<std::string>{"system"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "cursor-0.png"));
    EXPECT_TRUE(RecordingProject::isRecording(folder));
}

// What kill -9 leaves: the package as it stands in the middle of the take.
TEST_F(Finish, ATakeThatNeverEndsLeavesAJournalTheNextOpeningMakesItsRecordFrom)
{
    auto& m = model();
    desk.devices->cameraList = {{"cam", "Cam"}};
    m.refreshCameras();
    m.setRecordCamera(true);
    desk.pointer->result = trackerResult();
    startDisplayTake();
    const auto folder = m.project()->folder;
    // On the video clock this makes one closed pause from 4 to 5 and a second that opens at 6 and
    // is still running when the files are copied.
    desk.host = 104.0;
    m.togglePause();
    desk.host = 105.0;
    m.togglePause();
    desk.host = 106.0;
    m.togglePause();

    // A listing of the recordings during the take leaves its journal alone.
    EXPECT_FALSE(RecordingProject::isRecording(folder));
    ASSERT_TRUE(std::filesystem::exists(folder / "cursor.journal"));
    // The copy gets its own folder because the running take still owns the first one. From here
    // the two packages go separate ways: the copy is left as a crash would leave it, while the
    // original is stopped normally and serves as the reference.
    const auto killed = recordings() / "Killed.quellcast";
    std::filesystem::create_directories(killed);
    // The test writes the webcam video itself, so that there is a file to copy and the recovered
    // package has one too.
    std::ofstream(folder / "camera.mov") << "webcam";
    for (const char* file : {"screen.mov", "camera.mov", "cursor.journal", "cursor-0.png"})
        std::filesystem::copy_file(folder / file, killed / file);

    // The host clock has not moved since 106, so the pause that is still open is closed at the
    // moment it began. That is where the {6, 6} in the saved record comes from.
    run(m.stopAndSave());
    EXPECT_FALSE(std::filesystem::exists(folder / "cursor.journal")) << "the record holds it now";
    const auto saved = CursorTrack::read(folder / "cursor.cast");
    ASSERT_TRUE(saved) << saved.error().message;

    // This check has to come before the copy's cursor.cast is read: asking whether the folder is a
    // recording is what builds the record from the journal and then removes the journal. The same
    // question on the original folder during the take answered no and changed nothing.
    ASSERT_TRUE(RecordingProject::isRecording(killed));
    EXPECT_FALSE(std::filesystem::exists(killed / "cursor.journal"));
    auto made = CursorTrack::read(killed / "cursor.cast");
    ASSERT_TRUE(made) << made.error().message;
    // The same record, but for the pause the take was in: it ends where the journal does, here
    // where it began, so it has no length and is left out (no pause of the take lasts no time).
    EXPECT_EQ(made->pauses, (std::vector<std::pair<double, double>>{{4, 5}}));
    EXPECT_EQ(saved->pauses, (std::vector<std::pair<double, double>>{{4, 5}, {6, 6}}));
    EXPECT_DOUBLE_EQ(made->cameraOffset.value_or(-1), 0.25) << "the webcam keeps its place";
    // The open pause is the one permitted difference, so it is evened out and the records are then
    // compared as a whole. A field that the journal fails to carry shows up here even if no check
    // names it.
    auto savedButThatPause = *saved;
    savedButThatPause.pauses = made->pauses;
    EXPECT_EQ(*made, savedButThatPause);
}

// The screen video is lost, but the webcam file and the pointer record are worth keeping, so the
// package stays where it is and nothing goes to the trash. Compare the next test, where a failed
// stop has nothing else to keep.
TEST_F(Finish, AScreenVideoThatCannotBeFinishedKeepsAGoodWebcamVideoAndPointerRecord)
{
    auto& m = model();
    desk.devices->cameraList = {{"cam", "Cam"}};
    m.refreshCameras();
    m.setRecordCamera(true);
    desk.pointer->result = trackerResult();
    startDisplayTake();
    const auto folder = m.project()->folder;
    std::ofstream(folder / "camera.mov") << "webcam";
    // Set after the start, so that the take runs normally and fails only when it is asked to
    // finish.
    desk.screen.stopFailure = RecorderError::noFrames();
    EXPECT_FALSE(run(m.finishCapture()));
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    EXPECT_TRUE(desk.trashed.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "camera.mov"));
    EXPECT_TRUE(CursorTrack::read(folder / "cursor.cast"));
    // The sentence is put together from a fixed opening, the recorder's own text, what was kept,
    // and the package's folder name without its path.
    EXPECT_EQ(m.error(), "The recording couldn't be saved: No video frames were captured. The webcam video and the "
                         "pointer record were kept in \"" + folder.filename().string() + "\".");
}

// Neither a webcam nor a pointer result is set up here, so after the failed stop the package holds
// nothing of use. It goes through the trash, which is why one entry is counted there while the
// recordings folder is empty.
TEST_F(Finish, AScreenVideoThatCannotBeFinishedWithNothingElseRecordedLeavesNoPackage)
{
    auto& m = model();
    startDisplayTake();
    desk.screen.stopFailure = RecorderError::writerFailed(std::string("disk full"));
    EXPECT_FALSE(run(m.finishCapture()));
    EXPECT_EQ(m.error(), "The recording couldn't be saved: Could not write the video: disk full");
    EXPECT_EQ(desk.trashed.size(), 1u);
    EXPECT_TRUE(packages().empty());
}

TEST_F(Finish, ATakeWhoseScreenRecorderCannotStartLeavesNoJournal)
{
    auto& m = model();
    desk.pointer->result = trackerResult();
    // The failure must be in place before the start, and startRecording() is run directly because
    // this take never gets as far as recording. The pointer result is set as well, so that an
    // early picture or journal would be noticed if it were left behind.
    desk.screen.startFailure = RecorderError::writerFailed(std::string("disk full"));
    run(m.startRecording(nullptr, true));
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    EXPECT_TRUE(packages().empty()) << "an empty package is removed, not trashed";
    EXPECT_TRUE(desk.trashed.empty());
}

TEST_F(Finish, AFailedTakeIsReportedWithThePhasesThatLedToIt)
{
    // Reports are written below the user's data folder. Pointing that at the test's own folder
    // keeps real reports out of the count and leaves none behind.
    ScopedEnv data("XDG_DATA_HOME", (temp_ / "data").string());
    // Stored before the model is first asked for, so that the model starts with reporting switched
    // on.
    storeSettings({{"crashReports", "always"}});
    auto& m = model();
    startDisplayTake();
    desk.screen.stopFailure = RecorderError::noFrames();
    run(m.stopAndSave());
    const auto pending = crash::CrashReporter::pendingFiles();
    ASSERT_EQ(pending.size(), 1u);
    const auto event = nlohmann::json::parse(std::ifstream(pending.front()));
    EXPECT_EQ(event["tags"]["failure"], "recording");
    // The report carries the error's type and number, not the sentence that the user sees.
    EXPECT_EQ(event["exception"]["values"][0]["value"], "RecorderError 1");
    std::vector<std::string> trail;
    for (const auto& crumb : event["breadcrumbs"]["values"])
        trail.push_back(crumb["message"]);
    const std::vector<std::string> phases{"recording phase: starting", "recording phase: recording",
                                          "recording phase: finishing"};
    // Must be an assertion that ends the test: with fewer than three entries, the end() - 3 below
    // would point before the beginning. Only the last three are compared because earlier steps may
    // have left entries of their own.
    ASSERT_GE(trail.size(), phases.size());
    EXPECT_EQ(std::vector<std::string>(trail.end() - 3, trail.end()), phases);
}

TEST_F(Finish, APointerImageThatCannotBeWrittenStillLeavesARecordingThatOpens)
{
    auto& m = model();
    desk.pointer->result = trackerResult();
    startDisplayTake();
    const auto folder = m.project()->folder;
    // The picture went into the package when the shape was first seen; a folder in its place
    // keeps the end of the take from writing it again.
    std::filesystem::remove(folder / "cursor-0.png");
    // The inner folder keeps the outer one from being empty, so a plain remove or a rename of a
    // file onto it fails as well as a direct write.
    std::filesystem::create_directories(folder / "cursor-0.png" / "blocker");
    bool opened = false;
    desk.windows.recordingOpened = [&](const std::filesystem::path&, WindowSession*) { opened = true; };
    run(m.stopAndSave());
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    // The package counts as a recording, yet its window is not opened by the take: the error is
    // shown instead and tells the user that the recording is kept.
    EXPECT_FALSE(opened);
    EXPECT_TRUE(RecordingProject::isRecording(folder));
    ASSERT_TRUE(m.error());
    EXPECT_EQ(m.error()->rfind("The recording couldn't be saved: ", 0), 0u);
    EXPECT_NE(m.error()->find("It is kept and opens without some pointer pictures."), std::string::npos);
}

// The picture's stream and the sound's, each with the reason that is true of it.
TEST_F(Finish, AStreamThatEndsByItselfIsSavedWithTheReasonAsTheEditorsNotice)
{
    const std::vector<std::pair<RecorderError, std::string>> cases = {
        {RecorderError::captureEnded("the window closed"),
         "Recording stopped because the window or display being recorded went away. Everything up to then is kept."},
        {RecorderError::soundEnded("the sound server went away"),
         "Recording stopped because the sound server went away or stopped the recording of sound. Everything up to "
         "then is kept."},
    };
    for (const auto& [why, notice] : cases) {
        SCOPED_TRACE(why.description());
        auto& m = model();
        startDisplayTake();
        const auto folder = m.project()->folder;
        ASSERT_TRUE(desk.screen.unexpectedStop);
        // This is the callback by which the recorder reports an end that nobody asked for. Both
        // cases use the same model, so the second take also shows that the first such ending left
        // it ready to start again.
        desk.screen.unexpectedStop(why);
        for (int i = 0; i < 100 && !m.phase().is(AppModel::Phase::Kind::idle); ++i)
            spinEventLoop(0.01);
        EXPECT_EQ(m.takeNotice(folder), notice);
        // Taking the notice uses it up, so an editor opened later on the same folder does not show
        // it again.
        EXPECT_FALSE(m.takeNotice(folder));
    }
}

TEST_F(Finish, ATakeWhoseVideoCannotBeWrittenEndsAtOnceKeepsWhatWasWrittenAndSaysWhy)
{
    struct WriteCase {
        const char* why;
        const char* advice;
    };
    // The reason is the same kind of error in both cases, and the advice follows from the system's
    // text at its end: "No space left on device" leads to freeing space, "File too large" to the
    // file-size limit.
    const std::vector<WriteCase> cases{
        {"could not write to \"screen.mov\": No space left on device",
         "Free some disk space, or choose another recordings folder, before the next take."},
        {"could not write to \"screen.mov\": File too large",
         "Raise the file-size limit this session runs under (ulimit -f), or make shorter takes, before the next take."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The old model goes before the desk is replaced, because it was built from that desk's
        // engines and windows. The order is the same wherever a loop below starts afresh.
        model_.reset();
        desk = FakeDesk{};
        auto& m = model();
        startDisplayTake();
        const auto folder = m.project()->folder;
        ASSERT_TRUE(desk.screen.unexpectedStop);
        desk.screen.unexpectedStop(RecorderError::writerFailed(c.why));
        // Waits for the error as well as for idle, since reaching idle does not by itself show
        // that the message has been set.
        for (int i = 0; i < 100 && !(m.phase().is(AppModel::Phase::Kind::idle) && m.error()); ++i)
            spinEventLoop(0.01);
        const std::string sentence = std::string("Recording stopped because the video could not be written (") + c.why
            + "). Everything up to then is kept. " + c.advice;
        EXPECT_EQ(m.takeNotice(folder), sentence);
        EXPECT_EQ(m.error(), sentence) << "the capture bar says it too";
    }
}

TEST_F(Finish, ATakeStoppedForWantOfRoomSaysWhyOnceEverythingIsKept)
{
    struct RoomCase {
        const char* name;
        RoomShortage shortage;
        std::string sentence; // with <folder> for the recordings folder
    };
    // Sizes are given in millions of bytes with one decimal: 2'345'678 reads as 2.3 MB and
    // 20'480'000 as 20.5 MB. The disk sentence quotes the first number, what is left, while the
    // file-size sentence quotes the last, the limit.
    const std::vector<RoomCase> cases{
        {"the disk", {RoomShortage::Kind::disk, 2'345'678, 2'400'000, 0},
         "Recording stopped because the disk holding \u201c<folder>\u201d is almost full (2.3 MB left). Everything up "
         "to then is kept. Free some disk space, or choose another recordings folder, before the next take."},
        {"the file-size limit", {RoomShortage::Kind::fileSize, 900'000, 1'000'000, 20'480'000},
         "Recording stopped because the video was close to the largest file Quellcast may write (20.5 MB, a limit set "
         "with ulimit -f). Everything up to then is kept. Raise the limit, or make shorter takes, before the next "
         "take."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model_.reset();
        desk = FakeDesk{};
        auto& m = model();
        desk.pointer->result = trackerResult();
        startDisplayTake();
        const auto folder = m.project()->folder;
        ASSERT_TRUE(desk.roomFiles);
        EXPECT_EQ(desk.roomFiles->folder, folder);
        // The webcam file is in the list although this test switches no webcam on, so the watch
        // must accept a growing file that does not exist.
        EXPECT_EQ(desk.roomFiles->growing, (std::vector<std::filesystem::path>{folder / "screen.mov", folder / "camera.mov"}));
        EXPECT_EQ(desk.roomFiles->record, folder / PointerJournal::fileName);
        std::vector<std::filesystem::path> opened;
        desk.windows.recordingOpened = [&](const std::filesystem::path& f, WindowSession*) { opened.push_back(f); };
        // From the watch's own thread, as the real one calls.
        std::thread([&] { desk.roomRanOut(c.shortage); }).join();
        // The thread has already been joined, so that call only passed the shortage on. The stop
        // and the save run here, on the thread that turns the event loop, for up to about two
        // seconds.
        for (int i = 0; i < 200 && !(m.phase().is(AppModel::Phase::Kind::idle) && m.error()); ++i)
            spinEventLoop(0.01);
        std::string sentence = c.sentence;
        // The 8 is the length of the placeholder. The real folder is known only while the test
        // runs, so it cannot be in the table; the file-size sentence has no placeholder and stays
        // as it is.
        if (const auto at = sentence.find("<folder>"); at != std::string::npos)
            sentence.replace(at, 8, recordings().string());
        EXPECT_EQ(opened, std::vector<std::filesystem::path>{folder});
        EXPECT_TRUE(RecordingProject::isRecording(folder));
        EXPECT_EQ(m.takeNotice(folder), sentence) << "the editor's notice";
        EXPECT_EQ(m.error(), sentence) << "the capture bar's warning";
        // The watch goes before the writers stop: finishing the take is no shortage.
        const auto& calls = desk.journal.calls;
        // The journal of calls is shared by the room watch and the recorder, so one comparison
        // settles which was ended first.
        const auto ended = std::find(calls.begin(), calls.end(), "room.end");
        const auto stopped = std::find(calls.begin(), calls.end(), "screen.stop");
        EXPECT_LT(ended, stopped);
    }
}

TEST_F(Finish, ATakeWhoseRecordCannotBeWrittenOpensFromItsJournalAndNothingSaysAllWasKept)
{
    auto& m = model();
    // A long pointer record: its "cursor.cast" spells out every key, so it is larger than the
    // journal it is made from, and a limit between the two lets the journal be and the record not.
    CursorTracker::Result tracked = trackerResult();
    // Adds 4000 samples 5 ms apart, from 101.0 to just under 121.0, to the two that are there.
    // Many digits in the positions help to make the written-out record large.
    for (int i = 0; i < 4000; ++i)
        tracked.samples.push_back(CursorSample{101.0 + i * 0.005, 0.123456 + i * 1e-5, 0.654321, 0});
    desk.pointer->result = tracked;
    startDisplayTake();
    const auto folder = m.project()->folder;
    const auto journal = folder / PointerJournal::fileName;
    std::vector<std::filesystem::path> opened;
    desk.windows.recordingOpened = [&](const std::filesystem::path& f, WindowSession*) { opened.push_back(f); };
    {
        // Leaves the journal 16 KiB to grow, which is too little for the complete record. The size
        // is taken after the start, when the journal already holds the tracked samples; a limit
        // set earlier would have to be guessed.
        FileSizeLimit limit(std::filesystem::file_size(journal) + 16 * 1024);
        desk.screen.unexpectedStop(RecorderError::writerFailed("could not write to \"screen.mov\": No space left on device"));
        // Waits for the window to open, not for an error, because opening from the journal is the
        // outcome under test.
        for (int i = 0; i < 200 && !(m.phase().is(AppModel::Phase::Kind::idle) && !opened.empty()); ++i)
            spinEventLoop(0.01);
        EXPECT_EQ(opened, std::vector<std::filesystem::path>{folder})
            << "the take opens from its journal; " << m.error().value_or("");
        EXPECT_FALSE(std::filesystem::exists(folder / "cursor.cast"));
        EXPECT_TRUE(std::filesystem::exists(journal));
        // The recording opens, but its record is not saved yet, so a sentence claiming that
        // everything is kept would be wrong both here and in the error below.
        EXPECT_FALSE(m.takeNotice(folder)) << "the notice of a take saved whole is not given";
        EXPECT_EQ(m.error().value_or("").find("Everything up to then is kept"), std::string::npos) << *m.error();
        // What its window says while the record still cannot be written; the editor reads the
        // record from the journal.
        const auto unfinished = RecordingProject::unfinished(folder);
        ASSERT_TRUE(unfinished);
        EXPECT_EQ(unfinished->rfind("This recording opened from what its take wrote as it ran: its pointer record "
                                    "couldn't be saved yet. The file \u201ccursor.cast\u201d couldn't be saved in",
                                    0),
                  0u)
            << *unfinished;
        EXPECT_NE(unfinished->find("File too large"), std::string::npos) << *unfinished;
        const auto read = PointerJournal::read(journal, folder / "screen.mov");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->samples.size(), tracked.samples.size());
        // The two questions differ on purpose: a package opens as soon as its journal can be read,
        // but counts as a recording only once its record is written, which the limit still
        // prevents.
        EXPECT_TRUE(RecordingProject::opens(folder));
        EXPECT_FALSE(RecordingProject::isRecording(folder));
        // The call to unfinished() after this block tries again to write the record, so the limit
        // has to be gone by then.
        limit.lift();
    }
    // With room again, the next opening finishes it.
    EXPECT_EQ(RecordingProject::unfinished(folder), std::nullopt);
    EXPECT_TRUE(RecordingProject::isRecording(folder));
    EXPECT_FALSE(std::filesystem::exists(journal));
    auto record = CursorTrack::read(folder / "cursor.cast");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->samples.size(), tracked.samples.size());
}

// One question and what must follow from its answer. Answer 0 goes ahead with moving the take to
// the trash, and answer 1 keeps it, which means that it is saved and opened.
struct AnswerCase {
    const char* name;
    bool restart;
    int answer;
    // When set, the trash refuses with this text, and the same text must come back at the end of
    // the model's error.
    std::optional<std::string> trashFailure;
    bool trashed;
    bool opened;
    bool recordingAgain;
    std::optional<std::string> error;
};

TEST_F(Finish, RestartAndDiscardAskFirstAndDoWhatTheAnswerSays)
{
    const std::vector<AnswerCase> cases{
        {"restart", true, 0, std::nullopt, true, false, true, std::nullopt},
        {"restart, keep this take", true, 1, std::nullopt, false, true, false, std::nullopt},
        {"delete", false, 0, std::nullopt, true, false, false, std::nullopt},
        {"keep", false, 1, std::nullopt, false, true, false, std::nullopt},
        {"delete refused by the trash", false, 0, std::string("The trash is full."), false, false, false,
         std::string("The recording couldn't be moved to the Trash: The trash is full.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model_.reset();
        desk = FakeDesk{};
        desk.trashFailure = c.trashFailure;
        auto& m = model();
        startDisplayTake();
        // 83 s of recording give the 1:23 in the question. The 10 s that follow the pause must not
        // count, or the question would say 1:33.
        desk.wall += 83;
        m.togglePause();
        desk.wall += 10;
        std::optional<Question> asked;
        // Stores the question before answering, so that a call that skipped asking is caught by
        // the assertion that follows.
        desk.windows.answer = [&](const Question& q) -> QCoro::Task<int> {
            asked = q;
            co_return c.answer;
        };
        bool opened = false;
        desk.windows.recordingOpened = [&](const std::filesystem::path&, WindowSession*) { opened = true; };
        // Keeping the take at a restart cancels the restart too: the take is saved and opened and
        // no new one begins. If the trash refuses, the model still ends idle, with nothing opened
        // and only the error to show.
        run(c.restart ? m.restartRecording() : m.discardRecording());
        ASSERT_TRUE(asked);
        const std::string expected = c.restart
            ? "This 1:23 take will be moved to the Trash and a new recording starts."
            : "The 1:23 recording will be moved to the Trash.";
        EXPECT_EQ(asked->informative, expected);
        EXPECT_EQ(!desk.trashed.empty(), c.trashed);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(m.phase().is(AppModel::Phase::Kind::recording), c.recordingAgain);
        if (!c.recordingAgain) {
            EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
        }
        EXPECT_EQ(m.error(), c.error);
    }
}

TEST_F(Finish, QuittingDuringATakeWaitsUntilItIsSaved)
{
    auto& m = model();
    startDisplayTake();
    const auto folder = m.project()->folder;
    // Run to its end before anything is checked, so the package must be complete by the time this
    // call lets the application go, without another turn of the loop.
    run(m.settleBeforeQuit());
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    EXPECT_TRUE(RecordingProject::isRecording(folder));
}

// A quit that comes while a take is starting waits on the model's changes; starting and
// saving announce several in a row, and the ones still queued when the wait has moved on must
// find nothing waiting.
TEST_F(Finish, QuittingWhileATakeStartsSavesItOnce)
{
    auto& m = model();
    // The task is held and not awaited. It runs up to its first wait at once, so the phase is
    // already starting when the quit comes in.
    auto starting = m.startRecording(nullptr, true);
    ASSERT_TRUE(m.phase().is(AppModel::Phase::Kind::starting));
    int opened = 0;
    desk.windows.recordingOpened = [&](const std::filesystem::path&, WindowSession*) { ++opened; };
    run(m.settleBeforeQuit());
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    // Gives announcements that are still queued time to arrive after the wait is over. One that
    // resumed the finished wait again would show here.
    spinEventLoop(0.3);
    // The start must also be able to run to its end after the quit has saved its take, without
    // opening another one.
    run(std::move(starting));
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    // One window and one package: a second save or a second start would raise one of the two
    // counts.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(packages().size(), 1u);
}

} // namespace
} // namespace qc::test
