/*
 * Replaces the engines behind the session with objects that answer from fields a test can set.
 * Those that take part in a take also note their calls in one shared Journal, so the order across
 * engines can be checked. FakeDesk owns the journal, the screen script and the windows; engines()
 * builds the other fakes, keeps plain pointers to them and hands over ownership. Fakes and
 * callbacks refer back into the desk, so it must stay where it is and outlive the engines made
 * from it.
 */
#pragma once

// Engines of a take that record what the session asks of them, for the session's rules to be
// tried without a display, a sound server or a camera.

#include "session/model/AppEngines.h"
#include "session/model/SessionWindows.h"
#include "model/pointer/PointerJournal.h"

#include <QCoroTimer>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qc::test {

// What happened, in order, across every fake.
struct Journal {
    std::vector<std::string> calls;
    void add(std::string call) { calls.push_back(std::move(call)); }
    // Compares whole entries. A camera start is noted with its device id, so asking for
    // "camera.start" finds nothing when the entry reads "camera.start cam1".
    int count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == call;
        return n;
    }
};

// Kept outside FakeScreen because each call of makeScreen builds a new recorder. The script is
// shared by them all, so a test can set it before a recorder exists and read it after one is gone.
struct ScreenScript {
    // Not used up by a start: every later one fails as well until the test clears it.
    std::optional<RecorderError> startFailure;
    std::optional<RecorderError> stopFailure;
    // Given to the first-frame handler and returned again by stop, so the two ways to learn it
    // agree.
    double firstFrame = 100.0;
    std::vector<std::string> audioTracks{"system"};
    // What the last start was given.
    std::optional<TakeTarget> target;
    bool microphone = false;
    // Nothing in the fake calls this. A test does, to play a recorder that stops by itself.
    std::function<void(const RecorderError&)> unexpectedStop;
    std::function<void(double)> firstFrameSeen;
};

class FakeScreen : public ScreenEngine {
public:
    FakeScreen(Journal& journal, ScreenScript& script) : journal_(journal), script_(script) {}
    // The handlers the take gave go with the recorder, as they do with the real one.
    ~FakeScreen() override { script_.firstFrameSeen = nullptr; }
    QCoro::Task<Result<void, RecorderError>> start(const TakeTarget& target, std::filesystem::path output,
        bool, bool microphone, std::optional<std::string>) override
    {
        journal_.add("screen.start");
        // Copied before the first co_await: a coroutine does not keep what a reference parameter
        // refers to alive while it is suspended.
        script_.target = target;
        script_.microphone = microphone;
        // Gives control back to the event loop, so the caller really waits and other work can run
        // before the result. It needs a running event loop to finish.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // A failed start leaves no file and reports no first frame, but its call is already in the
        // journal.
        if (script_.startFailure)
            co_return fail(*script_.startFailure);
        // Puts a small file at the output path, for later steps that expect the movie to exist.
        std::ofstream(output) << "movie";
        // Runs before start returns its result, so the take hears of the first frame while it is
        // still waiting for the start. A handler set later than this is not called.
        if (script_.firstFrameSeen)
            script_.firstFrameSeen(script_.firstFrame);
        co_return Result<void, RecorderError>();
    }
    void pause() override { journal_.add("screen.pause"); }
    void resume() override { journal_.add("screen.resume"); }
    QCoro::Task<Result<double, RecorderError>> stop() override
    {
        journal_.add("screen.stop");
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // The call was noted above, so a failed stop is counted too.
        if (script_.stopFailure)
            co_return fail(*script_.stopFailure);
        co_return script_.firstFrame;
    }
    std::vector<std::string> audioTracks() const override { return script_.audioTracks; }
    void setOnUnexpectedStop(std::function<void(const RecorderError&)> handler) override
    {
        script_.unexpectedStop = std::move(handler);
    }
    void setOnFirstFrame(std::function<void(double)> handler) override { script_.firstFrameSeen = std::move(handler); }

private:
    Journal& journal_;
    ScreenScript& script_;
};

class FakePointer : public PointerEngine {
public:
    explicit FakePointer(Journal& journal) : journal_(journal) {}
    // Filled in by the test before start. The same records go to the pointer journal at start and
    // come back from stop, so the two accounts of a take agree.
    CursorTracker::Result result;
    QRectF bounds;
    bool recordsOwnApp = false;
    void setIgnoredClickAreas(std::function<std::vector<QRectF>(double)>) override {}
    void setRecordsOwnApp(bool records) override { recordsOwnApp = records; }
    // What the take was given to write its records to as they are made.
    std::shared_ptr<PointerJournal> pointerJournal;
    // Like the tracker, every record goes to the journal as well: the fake's are all there at
    // the start.
    void start(const QRectF& b, std::function<std::optional<QRectF>()>, std::shared_ptr<PointerJournal> j) override
    {
        journal_.add("pointer.start");
        bounds = b;
        pointerJournal = std::move(j);
        // A take without a journal is allowed: the call and the bounds are still kept, and nothing
        // is written.
        if (!pointerJournal)
            return;
        for (const auto& s : result.samples)
            pointerJournal->sample(s);
        for (const auto& c : result.clicks)
            pointerJournal->click(c);
        for (const auto& r : result.releases)
            pointerJournal->release(r);
        // keyKinds may be shorter than keys, and a key without a kind is written with 0. With
        // three keys and one kind, the first gets its own and the other two get 0.
        for (std::size_t i = 0; i < result.keys.size(); ++i)
            pointerJournal->key(result.keys[i], i < result.keyKinds.size() ? result.keyKinds[i] : 0);
        for (const auto& c : result.carets)
            pointerJournal->caret(c);
        // The view covers the image bytes without copying them. Its length is passed explicitly
        // because PNG data contains zero bytes.
        for (const auto& image : result.cursors)
            pointerJournal->cursor(image.info, std::string_view(reinterpret_cast<const char*>(image.png.data()),
                                                                image.png.size()));
        for (const auto& a : result.apps)
            pointerJournal->app(a);
        for (const auto& t : result.clickTargets)
            pointerJournal->target(t);
        // Comes last, once every kind of record has been handed over.
        pointerJournal->flush();
    }
    CursorTracker::Result stop() override
    {
        journal_.add("pointer.stop");
        // Like the tracker, it lets go of the take's journal when it stops.
        pointerJournal.reset();
        // Returns a copy and leaves the member as it was, so a second take gets the same records.
        return result;
    }

private:
    Journal& journal_;
};

// Takes its script by value when it is made. Changing the fields of FakeDevices afterwards affects
// the next camera, not this one.
class FakeCamera : public CameraEngine {
public:
    FakeCamera(Journal& journal, std::optional<double> firstFrame, std::optional<std::string> failure)
        : journal_(journal), firstFrame_(firstFrame), failure_(std::move(failure)) {}
    Result<void, std::string> start(const InputDevice& device, BeforeRunning beforeRunning) override
    {
        // Noted before the failure check, so an attempt that fails is counted as well.
        journal_.add("camera.start " + device.id);
        if (failure_)
            return fail(*failure_);
        // Called with no source, and ahead of the first frame, since it belongs before the camera
        // runs. A camera that fails to start does not reach it.
        beforeRunning(nullptr);
        // Without a first frame the camera starts but never shows a picture, and stop then returns
        // nothing either.
        if (firstFrame_ && firstFrameSeen_)
            firstFrameSeen_(*firstFrame_);
        return {};
    }
    void setOnFirstFrame(std::function<void(double)> handler) override { firstFrameSeen_ = std::move(handler); }
    void setPaused(bool paused) override { journal_.add(paused ? "camera.pause" : "camera.resume"); }
    QCoro::Task<std::optional<double>> stop() override
    {
        journal_.add("camera.stop");
        // Finishes without suspending, unlike the screen's stop, which goes through the event
        // loop.
        co_return firstFrame_;
    }

private:
    Journal& journal_;
    std::optional<double> firstFrame_;
    std::optional<std::string> failure_;
    std::function<void(double)> firstFrameSeen_;
};

class FakeDevices : public InputDevices {
public:
    explicit FakeDevices(Journal& journal) : journal_(journal) {}
    std::vector<InputDevice> cameraList;
    std::vector<InputDevice> microphoneList;
    // Lies 0.25 after the screen's default of 100.0, so the two recordings begin a known distance
    // apart.
    std::optional<double> cameraFirstFrame = 100.25;
    // The camera is still made when this is set; the failure comes from its start.
    std::optional<std::string> cameraFailure;
    std::vector<InputDevice> cameras() override { return cameraList; }
    std::vector<InputDevice> microphones() override { return microphoneList; }
    std::optional<std::string> defaultMicrophoneName() override { return std::string("Built-in"); }
    std::unique_ptr<CameraEngine> makeCamera(const std::filesystem::path&) override
    {
        // The output path is ignored, so no camera file appears on disk unless the test writes
        // one.
        return std::make_unique<FakeCamera>(journal_, cameraFirstFrame, cameraFailure);
    }

private:
    Journal& journal_;
};

// Has no journal: a test reads the latest state from the fields, and the order of calls is not
// kept.
class FakeChecks : public InputChecks {
public:
    bool black = false;
    bool dead = false;
    bool micWanted = false;
    bool previewShown = false;
    bool recorderPreview = false;
    int recorderCameraWatched = 0;
    std::function<void()> heard;
    // Closing the preview through closeCameraPreview does not call this. A test calls it to play a
    // preview closed from the other side.
    std::function<void()> previewClosed;
    bool cameraBlack() const override { return black; }
    bool micSeemsDead() const override { return dead; }
    void monitorMic(bool wanted, const std::optional<std::string>&, bool) override { micWanted = wanted; }
    void setOnHeard(std::function<void()> h) override { heard = std::move(h); }
    void showCameraPreview(const InputDevice&, bool) override { previewShown = true; }
    void closeCameraPreview() override
    {
        previewShown = false;
        recorderPreview = false;
    }
    void watchRecorderCamera(std::shared_ptr<camera::CameraSource>, bool showPreview, bool) override
    {
        ++recorderCameraWatched;
        previewShown = false; // the preview's own stream is never opened beside the recorder's
        recorderPreview = showPreview;
    }
    void setOnPreviewClosed(std::function<void()> c) override { previewClosed = std::move(c); }
};

class FakeOverlays : public TakeOverlays {
public:
    explicit FakeOverlays(Journal& journal) : journal_(journal) {}
    // Set to false to play a countdown that is broken off.
    bool countdownRunsOut = true;
    // Stays empty until a countdown is asked for, which tells "never asked" from "asked with 0
    // seconds".
    std::optional<int> counted;
    bool regionShowing = false;
    bool windowPickerShowing = false;
    std::optional<QRectF> pickerRegion;
    std::string pickerRatio;
    std::optional<FrameTarget> frame;
    QCoro::Task<bool> countdown(int seconds) override
    {
        journal_.add("countdown");
        counted = seconds;
        // Answers at once, whatever the number of seconds, so tests do not wait.
        co_return countdownRunsOut;
    }
    void showRegionPicker(const std::optional<QRectF>& region) override
    {
        regionShowing = true;
        pickerRegion = region;
    }
    // Leaves pickerRegion alone, so the last region can still be read after the picker is gone.
    void hideRegionPicker() override { regionShowing = false; }
    bool regionPickerShowing() const override { return regionShowing; }
    void setRegionPickerRegion(const std::optional<QRectF>& region) override { pickerRegion = region; }
    void setRegionPickerRatio(std::string_view ratio) override { pickerRatio = ratio; }
    // The handlers are dropped, here and for the window picker below, so a pick cannot be played
    // through this fake.
    void setRegionHandlers(std::function<void(std::optional<QRectF>)>, std::function<void()>) override {}
    void showWindowPicker(const std::vector<x11::WindowInfo>&) override { windowPickerShowing = true; }
    void updateWindowPicker(const std::vector<x11::WindowInfo>&) override {}
    void hideWindowPicker() override { windowPickerShowing = false; }
    void setWindowPickHandler(std::function<void(const x11::WindowInfo&)>) override {}
    // Holds a target exactly while the frame is showing; hiding empties it.
    void showRecordingFrame(const FrameTarget& target, bool) override { frame = target; }
    void hideRecordingFrame() override { frame.reset(); }

private:
    Journal& journal_;
};

class FakeContent : public ContentSource {
public:
    ShareableContent content;
    std::optional<std::string> failure;
    // The only source for windowFrame. A window listed in content has no frame until it gets an
    // entry here too, and removing the entry plays a window that has gone.
    std::map<std::uint32_t, QRectF> frames;
    std::optional<std::uint32_t> main;
    Result<ShareableContent, std::string> list() override
    {
        // A failure wins over whatever content holds.
        if (failure)
            return fail(*failure);
        return content;
    }
    std::optional<QRectF> windowFrame(std::uint32_t window) override
    {
        const auto it = frames.find(window);
        if (it == frames.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<std::uint32_t> mainDisplay() override { return main; }
};

class FakePermissions : public PermissionBackend {
public:
    // Kinds without an entry count as allowed, so an empty map means everything is granted and a
    // test enters only the exceptions.
    std::map<RecordingPermission, Access> access_;
    std::vector<std::string> asked;
    Access access(RecordingPermission kind) override
    {
        const auto it = access_.find(kind);
        return it == access_.end() ? Access::allowed : it->second;
    }
    // Only notes the request. Access stays as it was until the test changes access_, which is how
    // it plays the user's answer.
    void prompt(RecordingPermission kind) override { asked.push_back("prompt " + std::string(permission::rawValue(kind))); }
    std::optional<std::string> openSettings(RecordingPermission kind) override
    {
        asked.push_back("settings " + std::string(permission::rawValue(kind)));
        return std::nullopt;
    }
};

class FakeSession : public WindowSession {
public:
    bool editor = false;
    bool exporting = false;
    bool exists = true;
    bool visible = true;
    bool active = false;
    std::uint32_t id = 0;
    // Minimising and bringing back are only counted. They do not touch visible or active, so a
    // test that depends on those sets them itself.
    int minimised = 0;
    int broughtBack = 0;
    bool hasEditor() const override { return editor; }
    bool isExporting() const override { return exporting; }
    bool windowExists() const override { return exists; }
    bool windowVisible() const override { return visible; }
    bool windowIsActive() const override { return active; }
    std::uint32_t windowId() const override { return id; }
    void minimise() override { ++minimised; }
    void bringBack() override { ++broughtBack; }
};

// The window side, as the session sees it. Each call is counted; the scripted answers start as
// a user who dismisses every question and has no window open.
class FakeWindows : public SessionWindows {
public:
    // The callbacks from here to alert may stay unset: each is checked before use, and the call is
    // recorded either way.
    std::function<void(const std::filesystem::path&, WindowSession*)> recordingOpened;
    // A coroutine, so a test can keep a question open while other things happen and answer it
    // later.
    std::function<QCoro::Task<int>(const Question&)> answer;
    std::function<void(const std::vector<RecordingPermission>&, std::optional<std::string>, std::function<void()>)>
        permissionsOpened;
    std::function<void(std::vector<agent::AgentTarget>, std::function<void()>, std::function<void(bool)>)> setupOpened;
    std::function<bool(const PermissionAlerts::Alert&)> alert;
    bool permissionsVisible = false;
    bool barHidden = false;
    std::vector<RecordingPermission> voice;
    // Counts by name only. These calls are not in the shared Journal, so their order relative to
    // the engines cannot be read from it.
    std::map<std::string, int> calls;
    std::vector<Question> questions;
    std::vector<PermissionAlerts::Alert> alerts;

    int count(const std::string& call) const
    {
        // Looks the name up without adding it, so asking about a call that never came leaves the
        // map unchanged and gives 0.
        const auto it = calls.find(call);
        return it == calls.end() ? 0 : it->second;
    }

    void openRecording(const std::filesystem::path& folder, WindowSession* session) override
    {
        ++calls["openRecording"];
        if (recordingOpened)
            recordingOpened(folder, session);
    }
    void openCaptureBar() override { ++calls["openCaptureBar"]; }
    void closeCaptureBar() override { ++calls["closeCaptureBar"]; }
    void bringCaptureBarForward(bool toMouseScreen) override
    {
        // The two forms are counted under separate names: a count of "bringCaptureBarForward"
        // leaves out the calls that went to the mouse's screen.
        ++calls[toMouseScreen ? "bringCaptureBarForward here" : "bringCaptureBarForward"];
    }
    bool captureBarHidden() const override { return barHidden; }
    std::optional<QRectF> captureBarFrame() const override { return std::nullopt; }
    void openSettings() override { ++calls["openSettings"]; }
    void activateApplication() override { ++calls["activateApplication"]; }
    QCoro::Task<int> ask(Question question) override
    {
        // Kept before any answer, so dismissed questions are recorded as well. The parameter is
        // taken by value and lives in the coroutine, which keeps the reference given to answer
        // valid while it is awaited.
        questions.push_back(question);
        if (!answer)
            co_return -1;
        co_return co_await answer(question);
    }
    void openPermissionsWindow(std::vector<RecordingPermission> kinds, std::optional<std::string> action,
                               std::function<void()> goAhead) override
    {
        // Does not set permissionsVisible. A test that needs the window to count as open sets it,
        // for instance from permissionsOpened; closing does clear it.
        ++calls["openPermissionsWindow"];
        if (permissionsOpened)
            permissionsOpened(kinds, std::move(action), std::move(goAhead));
    }
    bool permissionsWindowVisible() const override { return permissionsVisible; }
    void closePermissionsWindow() override
    {
        ++calls["closePermissionsWindow"];
        permissionsVisible = false;
    }
    void openSetupWindow(std::vector<agent::AgentTarget> outdated, std::function<void()> connectAgent,
                         std::function<void(bool)> closed) override
    {
        ++calls["openSetupWindow"];
        if (setupOpened)
            setupOpened(std::move(outdated), std::move(connectAgent), std::move(closed));
    }
    std::optional<std::string> teleprompterHold() const override { return prompterHold; }
    void showTeleprompter() override { ++calls["showTeleprompter"]; }
    void closeTeleprompter() override { ++calls["closeTeleprompter"]; }
    std::optional<QRectF> teleprompterGrabbedFrame(double) const override { return prompterFrame; }
    std::optional<std::string> prompterHold;
    std::optional<QRectF> prompterFrame;
    std::vector<RecordingPermission> voicePermissions() const override { return voice; }
    void stopFollowingVoice() override
    {
        ++calls["stopFollowingVoice"];
        // From here on voicePermissions answers with an empty list, as nothing is following the
        // voice any more.
        voice.clear();
    }
    bool presentAlert(const PermissionAlerts::Alert& shown) override
    {
        alerts.push_back(shown);
        // With no callback set the answer is false, and the alert has been recorded all the same.
        return alert && alert(shown);
    }
};

// Tells the journal when the take lets go of its watch over the disk.
class FakeRoomWatch : public RoomWatch {
public:
    explicit FakeRoomWatch(Journal& journal) : journal_(journal) {}
    ~FakeRoomWatch() override { journal_.add("room.end"); }

private:
    Journal& journal_;
};

// One set of fakes and the engines made of them; the fakes stay reachable after the engines
// went to the model.
struct FakeDesk {
    Journal journal;
    ScreenScript screen;
    // This and the pointers below are null until engines() runs, and afterwards valid only as long
    // as the engines that own the fakes.
    FakePointer* pointer = nullptr;
    FakeDevices* devices = nullptr;
    FakeChecks* checks = nullptr;
    FakeOverlays* overlays = nullptr;
    FakeContent* content = nullptr;
    FakePermissions* permissions = nullptr;
    std::vector<std::filesystem::path> trashed;
    std::optional<std::string> trashFailure;
    // Both clocks stand still until the test changes these. They are read at each call, so a new
    // value takes effect at once.
    double host = 1000.0;
    double wall = 1'700'000'000.0;
    // Copied into the engines, like the wait below, so both must be set before engines() is
    // called; later changes do not reach the session.
    std::function<std::vector<agent::AgentTarget>()> agentsNeedingUpdate;
    std::chrono::milliseconds agentCheckWait{5000};
    FakeWindows windows;
    // What the running take's watch over its disk was given: call `roomRanOut` to play a disk
    // that fills up.
    std::optional<TakeFiles> roomFiles;
    std::function<void(const RoomShortage&)> roomRanOut;

    // A second call builds a new set and points the desk at it, so the fakes of the first can no
    // longer be reached from here. Journal, screen script and windows are shared by both.
    AppEngines engines()
    {
        AppEngines e;
        auto c = std::make_unique<FakeContent>();
        // The plain pointer is taken before the move, which leaves c empty. The same holds for
        // each fake below.
        content = c.get();
        x11::DisplayInfo display;
        display.id = 7;
        display.name = "screen";
        display.frame = {0, 0, 1920, 1080};
        display.primary = true;
        c->content.displays = {display};
        // Has to match the id of the one display listed above, or the main display would be
        // missing from the content.
        c->main = 7;
        e.content = std::move(c);
        // A new recorder for each call, all of them on the same journal and script.
        e.makeScreen = [this] { return std::make_unique<FakeScreen>(journal, screen); };
        auto p = std::make_unique<FakePointer>(journal);
        pointer = p.get();
        e.pointer = std::move(p);
        auto d = std::make_unique<FakeDevices>(journal);
        devices = d.get();
        e.devices = std::move(d);
        auto ch = std::make_unique<FakeChecks>();
        checks = ch.get();
        e.checks = std::move(ch);
        auto o = std::make_unique<FakeOverlays>(journal);
        overlays = o.get();
        e.overlays = std::move(o);
        auto perm = std::make_unique<FakePermissions>();
        permissions = perm.get();
        e.permissions = std::move(perm);
        // The activity callback is dropped, so no activity is ever reported. The journal entry
        // shows when the watch was asked for.
        e.watchActivity = [this](std::function<void()>) -> std::unique_ptr<ActivityWatch> {
            journal.add("watch");
            return std::make_unique<ActivityWatch>();
        };
        // Keeps what the watch was given, replacing that of an earlier take. Together with the
        // entry made when the watch is destroyed, the journal shows "room.watch" and "room.end"
        // around the time the disk was watched.
        e.watchRoom = [this](TakeFiles files, std::function<void(const RoomShortage&)> ranOut) -> std::unique_ptr<RoomWatch> {
            journal.add("room.watch");
            roomFiles = std::move(files);
            roomRanOut = std::move(ranOut);
            return std::make_unique<FakeRoomWatch>(journal);
        };
        e.globalShortcuts = false;
        e.moveToTrash = [this](const std::filesystem::path& path) -> Result<void, std::string> {
            // A scripted failure leaves the path on disk and out of trashed.
            if (trashFailure)
                return fail(*trashFailure);
            trashed.push_back(path);
            // Really deletes the path with all it contains and keeps no copy, so a test must only
            // let it reach folders it made itself.
            std::filesystem::remove_all(path);
            return {};
        };
        e.hostClock = [this] { return host; };
        e.wallClock = [this] { return wall; };
        e.agentsNeedingUpdate = agentsNeedingUpdate;
        e.agentCheckWait = agentCheckWait;
        return e;
    }
};

} // namespace qc::test
