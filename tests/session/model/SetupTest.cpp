/*
 * Checks when a launch opens the setup window and what its start-up work changes. launch() builds
 * a new model, sets the permissions and turns the event loop, and the fake windows record an
 * opening with the callbacks that the model passed. A test then calls those callbacks as the
 * window would, and reads the settings that the next launch will go by. Settings outlast a launch
 * within a test, while the model and the recorded openings do not.
 */
#include "TakeFixture.h"

#include "session/model/CaptureSettings.h"
#include "session/model/SetupSettings.h"

#include <atomic>

namespace qc::test {
namespace {

using agent::AgentTarget;
using Access = PermissionBackend::Access;
using K = RecordingPermission;

// The session as a launch leaves it, with the setup window's opening recorded.
class SetupCheck : public TakeFixture {
protected:
    // What the model hands to the window. The flag passed to closed says whether agents were still
    // outdated at closing: true stores their names as dealt with, false leaves the stored text
    // alone.
    struct Opening {
        std::vector<AgentTarget> outdated;
        std::function<void()> connectAgent;
        std::function<void(bool)> closed;
    };

    // Starts the model like a launch does and lets its start-up work run.
    AppModel& launch(std::map<K, Access> access = {})
    {
        // The old model is destroyed first, so that its queued work cannot add to the list that is
        // cleared next.
        model_.reset();
        openings.clear();
        AppModel& m = model();
        // Set after the model is built but before the loop turns. That is early enough because the
        // start-up check reads the permissions only when its queued work runs.
        desk.permissions->access_ = std::move(access);
        desk.windows.setupOpened = [this](std::vector<AgentTarget> outdated, std::function<void()> connect,
                                          std::function<void(bool)> closed) {
            openings.push_back({std::move(outdated), std::move(connect), std::move(closed)});
        };
        // The start-up work is queued for the next turn of the event loop.
        spinEventLoop(0.1);
        return m;
    }

    // Lets an agent check on its own thread answer and its answer arrive.
    void settleAgentCheck()
    {
        // Waiting for the flag shows only that the check ran on its thread. The turn of the loop
        // after it lets the answer reach the model, without which "nothing opened" would prove
        // little.
        EXPECT_TRUE(waitUntil([&] { return checked.load(); }));
        spinEventLoop(0.2);
    }

    // Call it before launch(), whose turn of the loop starts the check.
    void agentsOutdated(std::vector<AgentTarget> targets)
    {
        desk.agentsNeedingUpdate = [this, targets] {
            checked = true;
            return targets;
        };
    }

    std::vector<Opening> openings;
    // Written on the check's thread and read on the test's, hence atomic.
    std::atomic<bool> checked = false;
};

TEST_F(SetupCheck, OpensOnTheFirstLaunchOnlyWhileNothingIsMissing)
{
    launch();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_TRUE(openings[0].outdated.empty());
    EXPECT_TRUE(SettingsStore::application().get(setup_settings::setupShown));
    openings[0].closed(false);
    EXPECT_FALSE(SettingsStore::application().get(setup_settings::agentUpdatePassed));

    launch();
    EXPECT_TRUE(openings.empty()) << "the second launch shows nothing";
    // True although no window opened: it marks that this launch has made its check, which is why
    // the call below does nothing.
    EXPECT_TRUE(model().setupShownThisLaunch());
    model().showSetupIfNeeded();
    EXPECT_TRUE(openings.empty()) << "one check per launch";
}

TEST_F(SetupCheck, MissingScreenOrAccessibilityOpensItOnEveryLaunch)
{
    // Uses up the opening that a first launch gets, so that those in the loop can come only from
    // the refused permission.
    launch();
    for (K kind : {K::accessibility, K::screen}) {
        for (int i = 0; i < 2; ++i) {
            launch({{kind, Access::refused}});
            EXPECT_EQ(openings.size(), 1u) << permission::rawValue(kind) << " launch " << i;
        }
    }
    // A missing microphone alone is no reason.
    launch({{K::microphone, Access::refused}});
    EXPECT_TRUE(openings.empty());
}

TEST_F(SetupCheck, AnAgentUpdateDealtWithStaysQuietUntilAnotherApplicationNeedsOne)
{
    launch();
    struct Case {
        std::vector<AgentTarget> outdated;
        bool opens;
        bool closedWithOutdated;
    };
    // The first list is closed with updates left and is remembered. The same two in another order
    // stay quiet, and a third application opens the window. The last case opens it too, although
    // its one agent was remembered: the lists must hold the same agents, not merely overlap.
    const std::vector<Case> cases{
        {{AgentTarget::code, AgentTarget::desktop}, true, true},
        {{AgentTarget::desktop, AgentTarget::code}, false, false},
        {{AgentTarget::desktop, AgentTarget::code, AgentTarget::codex}, true, false},
        {{AgentTarget::code}, true, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the wait would be satisfied by the check of an earlier launch.
        checked = false;
        agentsOutdated(c.outdated);
        launch();
        if (c.opens) {
            ASSERT_TRUE(waitUntil([&] { return !openings.empty(); })) << agent::joinedNames(c.outdated);
            EXPECT_EQ(openings[0].outdated, c.outdated) << "in the order received";
            openings[0].closed(c.closedWithOutdated);
        } else {
            settleAgentCheck();
            EXPECT_TRUE(openings.empty()) << agent::joinedNames(c.outdated);
        }
        // Picks out the first case by its address, as the only one whose closing writes the text.
        if (&c == &cases[0]) {
            EXPECT_EQ(SettingsStore::application().get(setup_settings::agentUpdatePassed),
                      "Claude Code,Claude Desktop");
        }
    }
    // Closing without an update left kept the earlier text.
    EXPECT_EQ(SettingsStore::application().get(setup_settings::agentUpdatePassed), "Claude Code,Claude Desktop");
}

TEST_F(SetupCheck, ASlowAgentCheckOpensTheWindowWithoutItAndItsAnswerIsDropped)
{
    // Shared and captured by value, because the check runs on a thread of its own and may still
    // read the flag after the test body has ended.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // The check cannot answer until the test releases it, so the 50 ms wait is sure to run out and
    // the window opens with an empty list.
    desk.agentCheckWait = std::chrono::milliseconds(50);
    desk.agentsNeedingUpdate = [release] {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::vector<AgentTarget>{AgentTarget::code};
    };
    launch();
    ASSERT_TRUE(waitUntil([&] { return !openings.empty(); }));
    EXPECT_TRUE(openings[0].outdated.empty());
    *release = true;
    spinEventLoop(0.3);
    EXPECT_EQ(openings.size(), 1u) << "the late answer opens nothing";
}

TEST_F(SetupCheck, ABusySessionOrAnOpenPermissionsWindowLetsALaterCheckTry)
{
    desk.windows.permissionsVisible = true;
    launch();
    EXPECT_TRUE(openings.empty());
    // A launch that was held back is not marked as checked, neither in the model nor in the store.
    // Otherwise the later call would return at once and the first launch would never show its
    // window.
    EXPECT_FALSE(model().setupShownThisLaunch());
    EXPECT_FALSE(SettingsStore::application().get(setup_settings::setupShown));

    desk.windows.permissionsVisible = false;
    model().showSetupIfNeeded();
    EXPECT_EQ(openings.size(), 1u);
}

TEST_F(SetupCheck, TheAgentActionOpensTheAgentsSettingsPage)
{
    launch();
    ASSERT_EQ(openings.size(), 1u);
    // The page is chosen through a stored setting, so both the opening of the settings window and
    // the stored tab are checked.
    openings[0].connectAgent();
    EXPECT_EQ(desk.windows.count("openSettings"), 1);
    EXPECT_EQ(SettingsStore::application().get(setup_settings::settingsTab), "claude");
}

TEST_F(SetupCheck, RefusedFeaturesAreSwitchedOffAtStartUp)
{
    struct Case {
        std::map<K, Access> access;
        bool camera;
        bool microphone;
        bool voice;
    };
    // A refused microphone turns off voice as well as sound recording, while a refused camera
    // affects only itself. The empty map of the first case refuses nothing.
    const std::vector<Case> cases{
        {{}, true, true, true},
        {{{K::camera, Access::refused}}, false, true, true},
        {{{K::microphone, Access::refused}}, true, false, false},
        // A device that is not plugged in is no refusal: the switch waits for it.
        {{{K::camera, Access::noDevice}, {K::microphone, Access::noDevice}}, true, true, true},
    };
    for (const Case& c : cases) {
        // The features are stored as on, so an off afterwards is the model's doing. Marking the
        // setup as shown keeps its window out of this test.
        storeSettings({{"recordCamera", true}, {"recordMicrophone", true}, {"setupShown", true}});
        model_.reset();
        AppModel& m = model();
        desk.permissions->access_ = c.access;
        desk.windows.voice = {K::microphone, K::speech};
        // The mark is set by the start-up check, so waiting for it makes sure that the switches
        // have been gone through before they are read.
        ASSERT_TRUE(waitUntil([&] { return m.setupShownThisLaunch(); }));
        EXPECT_EQ(m.recordCamera(), c.camera);
        EXPECT_EQ(m.recordMicrophone(), c.microphone);
        EXPECT_EQ(!desk.windows.voice.empty(), c.voice);
        EXPECT_EQ(SettingsStore::application().get(capture_settings::recordCamera), c.camera) << "kept off";
    }
}

} // namespace
} // namespace qc::test
