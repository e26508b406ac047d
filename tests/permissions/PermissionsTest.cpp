#include "permissions/PermissionBackend.h"
#include "permissions/PermissionGate.h"
#include "permissions/PermissionsState.h"
#include "permissions/RecordingPermission.h"

#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace qc {
namespace {

using test::spinEventLoop;

// A desktop whose answers the test sets; asking for accessibility turns it on, as the real
// desktop's switch does.
class FakeDesktop : public PermissionBackend {
public:
    std::map<RecordingPermission, Access> answers;
    std::vector<std::string> calls;
    Access access(RecordingPermission kind) override
    {
        const auto it = answers.find(kind);
        return it == answers.end() ? Access::allowed : it->second;
    }
    void prompt(RecordingPermission kind) override
    {
        calls.push_back("prompt " + std::string(permission::rawValue(kind)));
        if (kind == RecordingPermission::accessibility)
            answers[kind] = Access::allowed;
    }
    std::optional<std::string> openSettings(RecordingPermission kind) override
    {
        calls.push_back("settings " + std::string(permission::rawValue(kind)));
        return std::nullopt;
    }
};

class Permissions : public ::testing::Test {
protected:
    test::TempDir temp;
    test::ScopedEnv config{"XDG_CONFIG_HOME", temp.path().string()};
    FakeDesktop desktop;
};

using Kinds = std::vector<RecordingPermission>;
constexpr auto screen = RecordingPermission::screen;
constexpr auto accessibility = RecordingPermission::accessibility;
constexpr auto microphone = RecordingPermission::microphone;
constexpr auto camera = RecordingPermission::camera;
constexpr auto speech = RecordingPermission::speech;

TEST_F(Permissions, KindsReadOnlyTheirExactRawValues)
{
    for (RecordingPermission kind : permission::allCases)
        EXPECT_EQ(permission::fromRawValue(permission::rawValue(kind)), kind);
    EXPECT_FALSE(permission::fromRawValue("Screen"));
    EXPECT_EQ(permission::title(speech), "Speech Recognition");
}

TEST_F(Permissions, ATakeNeedsTheScreenAndAccessibilityThenWhatItsInputsAsk)
{
    struct Case {
        permission::TakeNeeds needs;
        Kinds kinds;
    };
    const std::vector<Case> cases{
        {{false, false, false, true}, {screen, accessibility}},
        {{false, true, false, true}, {screen, accessibility, camera}},
        {{true, true, false, true}, {screen, accessibility, microphone, camera}},
        {{false, false, true, true}, {screen, accessibility, microphone, speech}},
        {{false, false, true, false}, {screen, accessibility, microphone}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(permission::needed(c.needs), c.kinds);
}

TEST_F(Permissions, NotAskedTurnsDeniedOnceRequestedAndAFurtherRequestOpensTheSettings)
{
    desktop.answers[screen] = PermissionBackend::Access::refused;
    EXPECT_EQ(permission::status(screen, desktop), PermissionStatus::notAsked);
    permission::request(screen, desktop);
    EXPECT_EQ(permission::status(screen, desktop), PermissionStatus::denied);
    permission::request(screen, desktop);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"prompt screen", "settings screen"}));
    EXPECT_EQ(permission::status(speech, desktop), PermissionStatus::granted) << "speech is recognised here";
}

TEST_F(Permissions, TheWindowComesUpForMissingScreenOrAccessibilityAlwaysAndForInputsUntilListedOnce)
{
    const permission::TakeNeeds micTake{true, false, false, true};
    EXPECT_FALSE(permission::shouldAsk(micTake, desktop));
    desktop.answers[microphone] = PermissionBackend::Access::refused;
    EXPECT_TRUE(permission::shouldAsk(micTake, desktop));
    permission::markShown({microphone});
    EXPECT_FALSE(permission::shouldAsk(micTake, desktop));
    desktop.answers[accessibility] = PermissionBackend::Access::refused;
    permission::markShown({accessibility});
    EXPECT_TRUE(permission::shouldAsk(micTake, desktop)) << "accessibility asks every time";
    EXPECT_TRUE(permission::shouldAsk({}, desktop));
}

TEST_F(Permissions, TheGateAnswersAtOnceAndEnablesOrExplainsLaterInOrder)
{
    struct Alerts : PermissionAlerts {
        std::vector<Alert> shown;
        bool presentAlert(const Alert& alert) override
        {
            shown.push_back(alert);
            return true; // the user opens the settings
        }
    } presenter;
    auto& alerts = presenter.shown;
    PermissionGate gate(desktop, presenter);
    int enabled = 0;
    EXPECT_TRUE(gate.allows({}, "Nothing", [&] { ++enabled; }));
    EXPECT_TRUE(gate.allows({microphone}, "The microphone", [&] { ++enabled; }));

    // Accessibility was never asked: asking turns it on, and the feature comes on by itself.
    desktop.answers[accessibility] = PermissionBackend::Access::refused;
    EXPECT_FALSE(gate.allows({accessibility}, "Typing zoom", [&] { ++enabled; }));
    EXPECT_FALSE(gate.allows({accessibility}, "Typing zoom", [&] { ++enabled; })) << "one request per feature";
    // The microphone does not come on by asking: the alert explains, and its button opens the settings.
    desktop.answers[microphone] = PermissionBackend::Access::refused;
    desktop.answers[camera] = PermissionBackend::Access::noDevice;
    EXPECT_FALSE(gate.allows({microphone, camera}, "The microphone", [&] { ++enabled; }));
    EXPECT_EQ(enabled, 0);
    // Both come from the event loop, later; a loaded machine may take a while to run it.
    EXPECT_TRUE(test::waitUntil([&] { return enabled >= 1 && !alerts.empty(); }));
    EXPECT_EQ(enabled, 1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "The microphone needs Microphone and Camera");
    EXPECT_EQ(alerts[0].informative, "The sound server won't let Quellcast record from its input, so the microphone "
                                     "stays off. Check in the sound settings that an input device is connected and not "
                                     "muted, then try again.");
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"prompt accessibility", "prompt microphone", "prompt camera",
                                                       "settings microphone"}));

    // No camera at all is said as it is, with nothing to open.
    alerts.clear();
    EXPECT_FALSE(gate.allows({camera}, "The camera", [&] { ++enabled; }));
    EXPECT_TRUE(test::waitUntil([&] { return !alerts.empty(); }));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].informative, "No camera is connected, so the camera stays off. Connect a camera, then try again.");
    EXPECT_FALSE(alerts[0].settingsFor);
}

// A camera or microphone has no privacy switch on this desktop: each state says what really
// stands in the way, and offers the settings only where they can help.
TEST_F(Permissions, ADeviceAlertSaysWhatReallyStandsInTheWay)
{
    using Access = PermissionBackend::Access;
    struct Case {
        RecordingPermission kind;
        Access access;
        const char* informative;
        bool opensSettings;
    };
    const Case cases[] = {
        {microphone, Access::noServer,
         "The sound server isn't running, so follow my voice stays off. Start PulseAudio or PipeWire, then try again.",
         false},
        {microphone, Access::noDevice,
         "No microphone is connected, so follow my voice stays off. Connect a microphone, then try again.", false},
        {microphone, Access::refused,
         "The sound server won't let Quellcast record from its input, so follow my voice stays off. Check in the "
         "sound settings that an input device is connected and not muted, then try again.",
         true},
        {camera, Access::refused,
         "Your user may not open the camera's device (/dev/video*), so follow my voice stays off. Ask your "
         "administrator to add your user to the \"video\" group and log in again, then try again.",
         true},
    };
    for (const Case& c : cases) {
        desktop.answers[c.kind] = c.access;
        const auto alert = PermissionGate::explanation({c.kind, speech}, "Follow my voice", desktop);
        EXPECT_EQ(alert.message, "Follow my voice needs " + std::string(permission::title(c.kind)) + " and Speech Recognition");
        EXPECT_EQ(alert.informative, c.informative);
        EXPECT_EQ(alert.informative.find("Privacy"), std::string::npos);
        EXPECT_EQ(alert.settingsFor.has_value(), c.opensSettings) << alert.informative;
        desktop.answers.erase(c.kind);
    }
}

TEST_F(Permissions, TheStatePollsAndTellsOnlyOfRealChanges)
{
    PermissionsState state({screen, microphone, screen}, desktop);
    EXPECT_EQ(state.permissions(), (Kinds{screen, microphone}));
    EXPECT_EQ(state.statuses().at(microphone), PermissionStatus::granted);
    struct {
        int n = 0;
        int count() const { return n; }
    } spy;
    QObject::connect(&state, &PermissionsState::statusesChanged, [&spy] { ++spy.n; });
    state.refresh();
    EXPECT_EQ(spy.count(), 0);
    desktop.answers[microphone] = PermissionBackend::Access::refused;
    // The state polls every half second; a busy machine may take longer to get to it.
    test::waitUntil([&] { return spy.count() > 0; });
    EXPECT_EQ(spy.count(), 1) << "the change did not show";
    EXPECT_EQ(state.statuses().at(microphone), PermissionStatus::notAsked);
    state.stop();
    desktop.answers[microphone] = PermissionBackend::Access::allowed;
    // The half-second poll, were it still running, falls due within the wait and the loop's last
    // turn fires every timer due by then; the poll reads the answers at once.
    spinEventLoop(0.7);
    EXPECT_EQ(spy.count(), 1);
    state.start();
    EXPECT_EQ(spy.count(), 2);
}

// A desktop that tells of its changes, as the real one does: the state reads the statuses
// again at each notice and asks nothing in between.
class NoticingDesktop : public FakeDesktop {
public:
    struct Held : Notices {
        explicit Held(NoticingDesktop& desktop) : desktop(desktop) { ++desktop.following; }
        ~Held() override { --desktop.following; }
        NoticingDesktop& desktop;
    };
    int following = 0;
    int reads = 0;
    std::function<void()> notice;
    Access access(RecordingPermission kind) override
    {
        ++reads;
        return FakeDesktop::access(kind);
    }
    std::unique_ptr<Notices> followChanges(std::function<void()> changed) override
    {
        notice = std::move(changed);
        return std::make_unique<Held>(*this);
    }
};

TEST_F(Permissions, TheStateFollowsTheDesktopsNoticesInsteadOfPolling)
{
    NoticingDesktop noticing;
    PermissionsState state({screen, microphone}, noticing);
    EXPECT_EQ(noticing.following, 1);
    EXPECT_TRUE(state.polling());
    int changes = 0;
    QObject::connect(&state, &PermissionsState::statusesChanged, [&] { ++changes; });

    noticing.answers[microphone] = PermissionBackend::Access::refused;
    noticing.notice();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state.statuses().at(microphone), PermissionStatus::notAsked);
    // A notice that changed nothing wakes no one.
    noticing.notice();
    EXPECT_EQ(changes, 1);

    // Nothing is read between notices: a polling timer would have read again by the time a
    // timer of twice its period has fired.
    const int reads = noticing.reads;
    QTimer later;
    later.setSingleShot(true);
    bool fired = false;
    QObject::connect(&later, &QTimer::timeout, [&] { fired = true; });
    later.start(1100);
    ASSERT_TRUE(test::waitUntil([&] { return fired; }));
    EXPECT_EQ(noticing.reads, reads);

    state.stop();
    EXPECT_EQ(noticing.following, 0);
    EXPECT_FALSE(state.polling());
    state.start();
    state.start();
    EXPECT_EQ(noticing.following, 1);
}

TEST(JoinedList, ReadsAsASentence)
{
    EXPECT_EQ(joinedList({"A"}), "A");
    EXPECT_EQ(joinedList({"A", "B"}), "A and B");
    EXPECT_EQ(joinedList({"A", "B", "C"}), "A, B, and C");
}

} // namespace
} // namespace qc
