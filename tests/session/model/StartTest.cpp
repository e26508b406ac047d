/*
 * Starts takes through AppModel on the fake desk and checks the phase, the error sentence, the
 * fakes' journal and the files on disk. One table goes through starts that must end idle; the
 * other tests follow starts that reach recording, with one-shot inputs, missing devices,
 * permissions, areas and the teleprompter. model() builds the model on first use, so settings
 * written before that call are already in place, while later changes to the fakes still reach it.
 */
#include "TakeFixture.h"

#include "session/model/CaptureSettings.h"

namespace qc::test {
namespace {

using Start = TakeFixture;

// One way a start can end without a recording. setUp runs once the model exists and before the
// start, so it can change both the model and the fakes.
struct FailureCase {
    const char* name;
    std::function<void(TakeFixture&, FakeDesk&, AppModel&)> setUp;
    // Empty means the sentence is not checked, not that there must be none.
    std::optional<std::string> error;
    // True when the screen recorder itself fails, by which point the setup window is closed.
    bool screenStarted = false;
};

using StartFailures = TakeFixture;

TEST_F(StartFailures, EveryRefusalEndsIdleWithItsSentenceAndLeavesNoPackage)
{
    const std::vector<FailureCase> cases{
        {"window mode without a window",
         [](TakeFixture&, FakeDesk&, AppModel& m) { m.setCaptureMode(CaptureMode::window); },
         "Click the window to record."},
        {"area mode without an area", [](TakeFixture&, FakeDesk&, AppModel& m) { m.setCaptureMode(CaptureMode::area); },
         "Select the area to record first."},
        {"Escape during the countdown",
         [](TakeFixture&, FakeDesk& d, AppModel& m) {
             // A countdown has to run for the fake to break it off, whatever the setting says.
             m.setCountdownOverride(3);
             d.overlays->countdownRunsOut = false;
         },
         std::nullopt},
        {"nothing can be listed", [](TakeFixture&, FakeDesk& d, AppModel&) { d.content->failure = "No display."; },
         "No display."},
        {"no display", [](TakeFixture&, FakeDesk& d, AppModel&) { d.content->content.displays.clear(); },
         "No display found."},
        {"the chosen window is gone",
         [](TakeFixture&, FakeDesk&, AppModel& m) {
             m.setCaptureMode(CaptureMode::window);
             m.setSelectedWindowID(99);
         },
         "That window is gone. Pick another one."},
        {"no window holds the area",
         [](TakeFixture&, FakeDesk&, AppModel& m) {
             m.setCaptureMode(CaptureMode::area);
             m.setRegion(QRectF(100, 100, 300, 200));
             m.setAreaWindowOnly(true);
         },
         "No window holds the whole area, so nothing was recorded. Put the area inside the window to record."},
        {"the area meets no display",
         [](TakeFixture&, FakeDesk&, AppModel& m) {
             // The region is set but misses the 1920 by 1080 display, and it gets the same
             // sentence as no region at all.
             m.setCaptureMode(CaptureMode::area);
             m.setRegion(QRectF(5000, 5000, 300, 200));
         },
         "Select the area to record first."},
        {"the package cannot be made",
         [](TakeFixture& f, FakeDesk&, AppModel&) {
             std::filesystem::remove_all(f.recordings());
             std::ofstream(f.recordings()) << "a file where the folder should be";
         },
         std::nullopt},
        {"the screen recorder does not start",
         [](TakeFixture&, FakeDesk& d, AppModel&) {
             d.screen.startFailure = RecorderError::captureFailed("The display could not be captured.");
         },
         "The display could not be captured.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session and folder for each case.
        model_.reset();
        // Also clears the plain file that one case leaves under this name; create_directories
        // would fail on it.
        std::filesystem::remove_all(recordings());
        std::filesystem::create_directories(recordings());
        // Comes before model(), which stores the recordings folder again when it builds the next
        // model; the other way round that setting would be lost.
        storeSettings(nlohmann::json::object());
        // The old model was built on the previous desk's engines and windows, so it is gone before
        // the desk is replaced.
        desk = FakeDesk{};
        AppModel& m = model();
        c.setUp(*this, desk, m);
        // The setup window was open: a take refused before it starts leaves it open.
        desk.windows.permissionsVisible = true;
        run(m.startRecording(nullptr, true));
        EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
        // Refused early, the window stays as it was; a failure at the screen recorder comes after
        // it has closed and does not reopen it.
        EXPECT_EQ(desk.windows.permissionsVisible, !c.screenStarted);
        if (c.error) {
            EXPECT_EQ(m.error(), c.error);
        }
        EXPECT_EQ(desk.journal.count("screen.start"), c.screenStarted ? 1 : 0);
        // One case has a plain file here, and packages() would throw on it, as directory_iterator
        // does on anything but a folder.
        if (std::filesystem::is_directory(recordings())) {
            EXPECT_TRUE(packages().empty()) << "a package was left behind";
        }
        EXPECT_FALSE(m.stopShortcutInstalled());
        // The pointer tracker starts before the screen recorder, so when the screen fails it has
        // to be stopped again, exactly once.
        if (c.screenStarted) {
            EXPECT_EQ(desk.journal.count("pointer.stop"), 1);
        }
    }
}

TEST_F(Start, StartsTheWebcamThenThePointerThenTheScreenAndOnlyThenRecords)
{
    auto& m = model();
    desk.devices->cameraList = {{"cam-1", "Front"}, {"cam-2", "Desk"}};
    m.refreshCameras();
    m.setCameraDeviceID("cam-2");
    m.setRecordCamera(true);
    m.setCaptureBarVisible(true);
    EXPECT_TRUE(desk.checks->previewShown) << "the preview opens the camera while idle";
    FakeSession from;
    from.id = 5;
    // A setup window left open does not go into the recording.
    desk.windows.permissionsVisible = true;
    startDisplayTake(&from);
    EXPECT_FALSE(desk.windows.permissionsVisible);
    EXPECT_EQ(desk.checks->recorderCameraWatched, 1) << "the preview and the picture check watch the recorder's stream";
    EXPECT_FALSE(desk.checks->previewShown) << "the camera is not opened a second time during the take";
    EXPECT_TRUE(desk.checks->recorderPreview);
    const std::vector<std::string> order{"camera.start cam-2", "pointer.start", "screen.start"};
    std::vector<std::string> engines;
    for (const auto& call : desk.journal.calls)
        if (call.find(".start") != std::string::npos)
            engines.push_back(call);
    EXPECT_EQ(engines, order);
    EXPECT_EQ(desk.pointer->bounds, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(from.minimised, 1);
    EXPECT_TRUE(m.stopShortcutInstalled());
    ASSERT_TRUE(desk.overlays->frame);
    EXPECT_EQ(desk.overlays->frame->kind, FrameTarget::Kind::display);
    EXPECT_EQ(packages().size(), 1u);

    // A second start while recording changes nothing at all.
    m.setShowCameraPreview(false);
    run(m.startRecording(nullptr, true));
    EXPECT_EQ(desk.journal.count("screen.start"), 1);
    // The preview was turned off before the refused start, so a start that switched it on before
    // noticing the phase would show here.
    EXPECT_FALSE(m.showCameraPreview());
}

// Both inputs are lacking here, yet the model holds one sentence: the camera's is the one left
// standing at the end.
TEST_F(Start, AMissingMicrophoneOrCameraOnlyLeavesASentenceAndTheTakeGoesOn)
{
    auto& m = model();
    m.setRecordMicrophone(true);
    m.setRecordCamera(true); // no camera connected
    desk.permissions->access_[RecordingPermission::microphone] = PermissionBackend::Access::refused;
    startDisplayTake();
    EXPECT_FALSE(desk.screen.microphone);
    EXPECT_EQ(m.error(), "The camera couldn't be opened, so this recording has no webcam. Check that it is connected "
                         "before the next take.");
    EXPECT_EQ(desk.journal.count("camera.stop"), 0);
}

TEST_F(Start, NoSoundServerIsSaidAsItIsAndTheTakeGoesOn)
{
    auto& m = model();
    m.setRecordMicrophone(true);
    desk.permissions->access_[RecordingPermission::microphone] = PermissionBackend::Access::noServer;
    startDisplayTake();
    EXPECT_FALSE(desk.screen.microphone);
    EXPECT_EQ(m.error(), "The sound server isn't running, so this recording has no microphone. Start PulseAudio or "
                         "PipeWire before the next take.");
}

// The folder, the name and the countdown override are used up by the first take that gets to
// record. One refused start, one real take and a second take show when they go.
TEST_F(Start, OneShotInputsOfTheRecordCommandServeOneTakeOnly)
{
    SettingsStore::application().set(capture_settings::countdownSeconds, 5);
    auto& m = model();
    const auto elsewhere = temp_.path() / "Elsewhere";
    std::filesystem::create_directories(elsewhere);
    RecordingsFolder::setNext(NextTake{elsewhere, std::string("Demo")});
    // A start that ends for want of a window leaves the folder and name for the next take.
    m.setCaptureMode(CaptureMode::window);
    run(m.startRecording(nullptr, true));
    EXPECT_TRUE(RecordingsFolder::next());

    m.setCaptureMode(CaptureMode::display);
    // 0 has to count as an override in its own right, or the setting of 5 would be used.
    m.setCountdownOverride(0);
    startDisplayTake();
    EXPECT_FALSE(desk.overlays->counted) << "the override of 0 records without a countdown";
    EXPECT_EQ(m.project()->folder, elsewhere / "Demo.quellcast");
    EXPECT_FALSE(RecordingsFolder::next());
    const auto recent = SettingsStore::application().value("recentlyOpened");
    ASSERT_TRUE(recent);
    EXPECT_TRUE(recent->contains(RecordingsFolder::standardized(elsewhere / "Demo.quellcast").string()))
        << "a take outside the recordings folder is listed among the recent ones";

    // The take has to end first, as a start during a recording does nothing.
    run(m.stopAndSave());
    startDisplayTake();
    EXPECT_EQ(desk.overlays->counted, 5) << "the next take counts down as the setting says";
    EXPECT_EQ(m.project()->folder.parent_path(), recordings());
}

TEST_F(Start, ACountdownSettingCountsBeforeEveryTake)
{
    SettingsStore::application().set(capture_settings::countdownSeconds, 3);
    startDisplayTake();
    EXPECT_EQ(desk.overlays->counted, 3);
}

// With false as the second argument a missing permission opens the window instead of recording,
// and the start is handed to that window as a callback.
TEST_F(Start, MissingPermissionsOpenTheWindowWhoseGoAheadStartsTheTake)
{
    auto& m = model();
    desk.permissions->access_[RecordingPermission::accessibility] = PermissionBackend::Access::refused;
    std::vector<RecordingPermission> listed;
    std::function<void()> goAhead;
    desk.windows.permissionsOpened = [&](const std::vector<RecordingPermission>& kinds, std::optional<std::string>,
                                         std::function<void()> start) {
        listed = kinds;
        goAhead = std::move(start);
    };
    run(m.startRecording(nullptr, false));
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    EXPECT_EQ(listed, (std::vector<RecordingPermission>{RecordingPermission::screen, RecordingPermission::accessibility}));
    ASSERT_TRUE(goAhead);
    goAhead();
    // The callback returns nothing to wait on, so the phase is polled. Accessibility is still
    // refused at this point, which shows that the go-ahead is not held up by the same check again.
    EXPECT_TRUE(waitUntil([&] { return m.phase().is(AppModel::Phase::Kind::recording); }, 60));
}

TEST_F(Start, AnAreaIsCutToTheDisplayHoldingMostOfIt)
{
    auto& m = model();
    x11::DisplayInfo right;
    right.id = 8;
    right.frame = {1920, 0, 1280, 1024};
    desk.content->content.displays.push_back(right);
    m.setCaptureMode(CaptureMode::area);
    m.setRegion(QRectF(1800.4, 100, 400, 300)); // 280 of its 400 points lie on the right display
    startDisplayTake();
    ASSERT_TRUE(desk.screen.target);
    // The area runs from 1800.4 to 2200.4. Cut at the right display's left edge it spans 1920 to
    // 2200.4, and rounding out to whole pixels gives 1920 to 2201, a width of 281.
    EXPECT_EQ(desk.screen.target->captureRect, QRectF(1920, 100, 281, 300));
    ASSERT_TRUE(desk.screen.target->sourceRect);
    // The same rectangle counted from the display's own corner: 1920 - 1920 = 0 across and 100
    // down.
    EXPECT_EQ(*desk.screen.target->sourceRect, (x11::Rect{0, 100, 281, 300}));
    EXPECT_EQ(desk.screen.target->capture.display, right.frame);
    EXPECT_EQ(desk.pointer->bounds, QRectF(1920, 100, 281, 300));
}

} // namespace
} // namespace qc::test

namespace qc::test {
namespace {

// The reason to hold comes from the window side and is passed on word for word as the error,
// before the screen recorder is started.
TEST_F(Start, TheTeleprompterHoldsTheTakeBackOrComesWithIt)
{
    auto& m = model();
    desk.windows.prompterHold = "Voice follow's speech model is still downloading: recording can start once it's in "
                                "(or turn off Follow my voice).";
    run(m.startRecording(nullptr, true));
    EXPECT_TRUE(m.phase().is(AppModel::Phase::Kind::idle));
    EXPECT_EQ(m.error(), desk.windows.prompterHold);
    EXPECT_EQ(desk.journal.count("screen.start"), 0);

    desk.windows.prompterHold.reset();
    startDisplayTake();
    EXPECT_EQ(desk.windows.calls["showTeleprompter"], 1);
    run(m.finishCapture());
    EXPECT_EQ(desk.windows.calls["closeTeleprompter"], 1);
}

} // namespace
} // namespace qc::test
