/*
 * Checks the setup link from request to reply file, first by calling SetupHandler directly and at
 * the end through signals on the session bus. The handler changes a FakeTarget that the test also
 * holds, so what was applied is read from the target and what was answered from the JSON file. A
 * "setup" reply is written only after receive() has returned, so the tests run the event loop
 * until it can be parsed. Where a test expects no reply, it either looks at once or first waits
 * for the answer to a later request.
 */
#include "FakeTarget.h"

#include "base/log/Log.h"
#include "setuplink/SetupListener.h"
#include "platform/files/ReadFile.h"
#include "base/folders/StandardLocations.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qc::setuplink {
namespace {

// A file that does not exist yet reads as empty text, so callers can poll a path without checking
// for it first.
std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Members are built in the order they are declared: the folders, the variables that point at them,
// then the target and its handler. Each test gets a new set, so ids already seen by one handler do
// not reach the next test.
class SetupLinkTest : public ::testing::Test {
protected:
    test::TempDir runtime, state;
    test::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path().string()};
    test::ScopedEnv stateEnv{"XDG_STATE_HOME", state.path().string()};
    std::shared_ptr<test::FakeTarget> target = std::make_shared<test::FakeTarget>();
    SetupHandler handler{target};

    Request request(std::string question, std::vector<std::pair<std::string, std::string>> parameters = {})
    {
        // A new id and a new reply file for each call, so two requests with the same question are
        // not taken for a repeat.
        return {std::move(question), std::move(parameters), newReplyFile(), Uuid::make()};
    }

    // The reply once it is there, waiting up to a minute (only a bound on a failure).
    std::optional<nlohmann::json> awaitReply(const std::filesystem::path& file)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            if (auto answer = parseAnswer(slurp(file)))
                return answer;
            // Runs the event loop instead of sleeping, because delayed replies and bus signals are
            // handled in this same thread.
            test::spinEventLoop(0.02);
        }
        return std::nullopt;
    }

    std::string log()
    {
        // Log lines may still be waiting to be written; without the flush the file could lack the
        // newest ones.
        Log::flush();
        return slurp(files::logsFolder() / "Quellcast.log");
    }
};

TEST_F(SetupLinkTest, StatusReplyHasEveryKeyAndIsPrivate)
{
    target->cameraList = {{"cam-1", "Integrated Webcam"}};
    target->microphoneList = {{"mic-1", "USB Mic"}};
    target->microphoneID = "gone";
    // Written in capitals to show that the case of the question does not matter.
    auto asked = request("SETUP-STATUS");
    ASSERT_TRUE(handler.receive(asked));
    auto answer = awaitReply(asked.replyFile);
    ASSERT_TRUE(answer);

    std::vector<std::string> keys;
    // A JSON object hands out its keys in sorted order, so the expected list is alphabetical. The
    // comparison is exact: an added key fails it as well as a missing one.
    for (const auto& [key, value] : answer->items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"app", "camera", "capture", "microphone", "permissions", "recording",
                                              "system_audio", "teleprompter"}));
    EXPECT_EQ((*answer)["capture"], "window");
    EXPECT_EQ((*answer)["camera"]["selected"], "none");
    EXPECT_EQ((*answer)["camera"]["available"], nlohmann::json({"Integrated Webcam"}));
    // The chosen microphone is no longer connected: the default input answers.
    EXPECT_EQ((*answer)["microphone"]["selected"], "Built-in Audio (system default)");
    EXPECT_EQ((*answer)["permissions"]["Screen Recording"]["status"], "allowed");
    EXPECT_EQ((*answer)["permissions"]["Screen Recording"]["required"], true);
    EXPECT_EQ((*answer)["permissions"]["Camera"]["status"], "not_asked");
    EXPECT_FALSE((*answer)["permissions"].contains("Dictation"));
    EXPECT_EQ((*answer)["teleprompter"]["follow_voice_needs"], nlohmann::json({"Microphone", "Speech Recognition"}));
    EXPECT_EQ((*answer)["recording"], false);

    struct stat info {};
    ASSERT_EQ(::stat(asked.replyFile.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SetupLinkTest, SetupMatchesDevicesAppliesSwitchesAndRepliesWithNotes)
{
    target->cameraList = {{"cam-1", "Integrated Webcam"}, {"cam-2", "Logi Brio"}};
    target->microphoneList = {{"mic-1", "Default"}, {"mic-2", "Blue Yeti"}};
    target->microphoneID = "mic-2";
    target->camera = false;
    target->systemAudio = true;
    // The camera is given twice and the later value counts, with no note about the first. The
    // empty microphone_on is no switch word and leaves the microphone off as it was, while "2"
    // turns system audio off.
    auto asked = request("setup", {{"camera", "nothing"}, {"camera", "brio"}, {"microphone", "Default"},
                                   {"camera_on", "TRUE"}, {"microphone_on", ""}, {"system_audio", "2"},
                                   {"teleprompter", "on"}});
    ASSERT_TRUE(handler.receive(asked));
    // Applied at once, answered a moment later.
    EXPECT_EQ(target->cameraID, "cam-2");
    // "Default" is also the name of mic-1 in the list, yet the word clears the choice and does not
    // select that device.
    EXPECT_EQ(target->microphoneID, std::nullopt);
    EXPECT_TRUE(target->camera);
    EXPECT_FALSE(target->microphone);
    EXPECT_FALSE(target->systemAudio);
    EXPECT_TRUE(target->teleprompter);
    EXPECT_FALSE(std::filesystem::exists(asked.replyFile));

    auto answer = awaitReply(asked.replyFile);
    ASSERT_TRUE(answer);
    // Only the device choices are noted, camera first; the three switches that were applied add
    // nothing.
    EXPECT_EQ((*answer)["notes"], nlohmann::json({"Camera set to Logi Brio.", "Microphone set to the system default."}));
    EXPECT_EQ((*answer)["camera"]["selected"], "Logi Brio");
    EXPECT_EQ((*answer)["camera"]["on"], true);
}

TEST_F(SetupLinkTest, NoMatchIsNotedAndDuringATakeNothingChanges)
{
    // The list of microphones is empty here, so no name can match. The switch in the same request
    // is still applied.
    auto unmatched = request("setup", {{"microphone", "Shure"}, {"microphone_on", "yes"}});
    handler.receive(unmatched);
    auto answer = awaitReply(unmatched.replyFile);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["notes"], nlohmann::json({"No microphone matches “Shure”."}));
    EXPECT_TRUE(target->microphone);

    // A target that is not idle counts as recording. The request is still accepted and answered,
    // with a note in place of the change.
    target->isIdle = false;
    auto busy = request("setup", {{"camera_on", "1"}});
    handler.receive(busy);
    answer = awaitReply(busy.replyFile);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(target->camera);
    EXPECT_EQ((*answer)["recording"], true);
    EXPECT_EQ((*answer)["notes"], nlohmann::json({"Not changed: a recording is running."}));

    auto window = request("permissions");
    handler.receive(window);
    answer = awaitReply(window.replyFile);
    ASSERT_TRUE(answer);
    EXPECT_EQ(target->setupWindows, 0);
    EXPECT_EQ((*answer)["notes"], nlohmann::json({"A recording is running: the permissions window opens once it's stopped."}));
}

TEST_F(SetupLinkTest, RepeatedIdActsOnceAndUnknownQuestionsWriteNothing)
{
    auto asked = request("permissions");
    EXPECT_TRUE(handler.receive(asked));
    // Removed so that a second reply to the same id would show up as a new file.
    std::filesystem::remove(asked.replyFile);
    EXPECT_FALSE(handler.receive(asked));
    EXPECT_FALSE(handler.receive(asked));
    EXPECT_EQ(target->setupWindows, 1);
    EXPECT_FALSE(std::filesystem::exists(asked.replyFile));

    auto unknown = request("reboot");
    EXPECT_FALSE(handler.receive(unknown));
    // A question asked after it is answered, the one whose reply waits longest: a reply to the
    // unknown one would be written by then.
    auto later = request("setup");
    ASSERT_TRUE(handler.receive(later));
    ASSERT_TRUE(awaitReply(later.replyFile));
    EXPECT_FALSE(std::filesystem::exists(unknown.replyFile));
}

TEST_F(SetupLinkTest, ReplyPathsOutsideTheRuntimeFolderAreRefused)
{
    test::TempDir elsewhere;
    const std::string id = Uuid::make().string();
    // Each path breaks one rule: the wrong folder, the wrong extension, the wrong prefix, and a
    // way through ".." that is refused although it leads back to the runtime folder.
    const std::vector<std::filesystem::path> refused{
        elsewhere / ("quellcast-setup-" + id + ".json"),
        runtime / ("quellcast-setup-" + id + ".txt"),
        runtime / ("other-" + id + ".json"),
        runtime.path() / "sub" / ".." / ("quellcast-setup-" + id + ".json"),
    };
    for (const auto& path : refused) {
        Request asked{"setup-status", {}, path, Uuid::make()};
        // True means that the question was taken up, not that a reply was written: only the file
        // and the log show the refusal.
        EXPECT_TRUE(handler.receive(asked));
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
        EXPECT_NE(log().find("remote setup: reply path refused: " + path.string()), std::string::npos) << path;
    }
}

TEST_F(SetupLinkTest, ABusSignalFromTheSameUserIsAnswered)
{
    // The test program plays the application: its own path is both the one the listener serves and
    // the one of the process that sends.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    SetupListener listener(handler, QDBusConnection::sessionBus(), self);
    ASSERT_TRUE(listener.listening());
    // A second, named connection, so the signals really travel over the bus to the listener.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "setup-link-client");
    ASSERT_TRUE(client.isConnected());

    auto post = [&](const std::string& executable, const Request& asked) {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromUtf8(objectPath.data(), objectPath.size()),
                                                         QString::fromUtf8(interfaceName.data(), interfaceName.size()),
                                                         QString::fromUtf8(signalName.data(), signalName.size()));
        signal << QString::fromStdString(executable) << QString::fromStdString(asked.link());
        client.send(signal);
    };

    // Sent before the accepted request on the same connection, so it has had its turn by the time
    // that one is answered.
    auto other = request("setup-status");
    post("/usr/bin/another-copy", other);
    auto asked = request("setup-status");
    post(self.string(), asked);
    ASSERT_TRUE(awaitReply(asked.replyFile));
    EXPECT_FALSE(std::filesystem::exists(other.replyFile));

    // A program that only names the application's path in the signal is not the application:
    // the listener below serves "/usr/bin/quellcast", and this test's own process asks.
    SetupListener named(handler, QDBusConnection::sessionBus(), "/usr/bin/quellcast");
    ASSERT_TRUE(named.listening());
    auto pretended = request("setup-status");
    post("/usr/bin/quellcast", pretended);
    // The first listener is still alive and serves this path, so it is the one that answers.
    auto after = request("setup-status");
    post(self.string(), after);
    // Sent later on the same connection, its answer comes after the other would have.
    ASSERT_TRUE(awaitReply(after.replyFile));
    EXPECT_FALSE(std::filesystem::exists(pretended.replyFile));
    // Qt keeps a named connection open until it is disconnected by name.
    QDBusConnection::disconnectFromBus("setup-link-client");
}

} // namespace
} // namespace qc::setuplink
