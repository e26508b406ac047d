// The setup tools asking a stand-in application over a private session bus.
#include "SetupListener.h"
#include "agent/client/ServerProcess.h"
#include "model/setuplink/SetupLink.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qc::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the server's output while letting the listener answer.
json awaitWhileServing(ServerProcess& server, const json& id, std::chrono::seconds timeout = 60s)
{
    const auto deadline = ServerProcess::Clock::now() + timeout;
    while (ServerProcess::Clock::now() < deadline) {
        // The listener lives in this thread, so its slot runs only while events are processed
        // here; blocking on the server alone would leave requests unanswered. Slices of 10 ms keep
        // both sides moving.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Messages with another id, or none, are read and dropped, so responses have to be awaited
        // in the order they come.
        if (auto message = server.readMessage(10ms); message && (*message)["id"] == id)
            return *message;
    }
    ADD_FAILURE() << "no response to " << id.dump() << "\n" << server.standardError();
    return json::object();
}

// home is declared first because runtime's initialiser reads its folder. The variable is set in
// this process, where the listener runs.
class AppLink : public ::testing::Test {
protected:
    AgentHome home;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", home.runtimeFolder().string()};
    PrivateBus bus;
};

TEST_F(AppLink, RunningApplicationAnswersAtOnce)
{
    // A first wait long enough for a busy machine: an answer within it needs no second post.
    home.writeSettings({{"agentLinkFirstWait", 30}});
    // Echoes the question and the parameters parsed from the link, so the tool's text shows what
    // travelled over the bus.
    SetupListener listener(bus.address(), [](const std::string& link) -> std::optional<std::string> {
        const auto request = *setuplink::Request::parse(link);
        json parameters = json::object();
        for (const auto& [name, value] : request.parameters)
            parameters[name] = value;
        return json{{"question", request.question}, {"parameters", parameters}}.dump();
    });
    // Started after the listener has subscribed: a bus signal sent while nobody listens is lost.
    ServerProcess server(home.environment(bus.address()));

    server.call(1, "get_recording_setup");
    const json status = awaitWhileServing(server, 1);
    EXPECT_FALSE(isToolError(status));
    EXPECT_EQ(firstText(status), json({{"question", "setup-status"}, {"parameters", json::object()}}).dump(2));

    // The boolean false travels as "0"; the text "true" for camera_on and the name other do not
    // reach the link.
    server.call(2, "set_recording_setup",
                {{"microphone", "default"}, {"system_audio", false}, {"camera_on", "true"}, {"other", true}});
    const json changed = awaitWhileServing(server, 2);
    EXPECT_EQ(json::parse(firstText(changed))["parameters"], json({{"microphone", "default"}, {"system_audio", "0"}}));

    server.call(3, "ask_for_permissions");
    EXPECT_EQ(json::parse(firstText(awaitWhileServing(server, 3)))["question"], "permissions");

    // Requests are recorded in call order, so index 1 below is the set_recording_setup one.
    ASSERT_EQ(listener.received.size(), 3u) << "an answer within the first wait needs no second post";
    std::vector<setuplink::Request> requests;
    for (const auto& received : listener.received)
        requests.push_back(*setuplink::Request::parse(received.link));
    const auto& setup = listener.received[1];
    EXPECT_EQ(requests[1].parameters,
              (std::vector<std::pair<std::string, std::string>>{{"microphone", "default"}, {"system_audio", "0"}}));
    EXPECT_NE(setup.link.find("&reply="), std::string::npos);
    EXPECT_LT(setup.link.find("system_audio="), setup.link.find("&reply="));
    EXPECT_LT(setup.link.find("&reply="), setup.link.find("&id="));
    EXPECT_EQ(fs::canonical(setup.app), fs::canonical(ServerProcess::executable()));
    // Separate ids and reply files keep the answer to one call from being read as the answer to
    // another.
    EXPECT_NE(requests[0].id, requests[1].id);
    EXPECT_NE(requests[0].replyFile, requests[1].replyFile);
    for (const auto& request : requests) {
        EXPECT_EQ(request.replyFile.parent_path(), home.runtimeFolder());
        EXPECT_FALSE(fs::exists(request.replyFile)) << "the reply file is removed after reading";
    }
}

TEST_F(AppLink, AnswerThatIsNotAnObjectIsNeverTakenAndTheCallTimesOut)
{
    home.writeSettings({{"agentLinkFirstWait", 0.3}, {"agentLinkAttempts", 2}});
    // Valid JSON, but an array: the listener writes it for each post, and the server still has to
    // run out its waits.
    SetupListener listener(bus.address(), [](const std::string&) { return std::optional<std::string>("[]"); });
    ServerProcess server(home.environment(bus.address()));
    server.call(1, "get_recording_setup");
    const json response = awaitWhileServing(server, 1);
    EXPECT_TRUE(isToolError(response));
    EXPECT_TRUE(firstText(response).starts_with("Quellcast didn't answer within 3 s (")) << firstText(response);

    // The first post and one per attempt, all the same request.
    const auto deadline = ServerProcess::Clock::now() + 30s;
    // The timeout may reach the test before the listener has handled the last signal, so events
    // are processed until 1 + 2 posts are in.
    while (listener.received.size() < 3 && ServerProcess::Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(listener.received.size(), 3u);
    for (const auto& received : listener.received) {
        // An equal link means an equal id and reply file, so the later posts are repeats and not
        // new requests.
        EXPECT_EQ(received.link, listener.received[0].link);
        EXPECT_FALSE(fs::exists(setuplink::Request::parse(received.link)->replyFile));
    }
}

TEST_F(AppLink, NobodyListeningTimesOut)
{
    home.writeSettings({{"agentLinkFirstWait", 0.2}, {"agentLinkAttempts", 1}});
    ServerProcess server(home.environment(bus.address()));
    // A signal without a subscriber raises no error on the bus, so only the elapsed waits can end
    // this call.
    server.call(1, "ask_for_permissions");
    const json response = awaitWhileServing(server, 1);
    EXPECT_TRUE(isToolError(response));
    EXPECT_TRUE(firstText(response).starts_with("Quellcast didn't answer within 2 s (")) << firstText(response);
    // No listener recorded a link here, so the folder is searched by name prefix.
    for (const auto& entry : fs::directory_iterator(home.runtimeFolder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("quellcast-setup-")) << "no reply file is left behind";
}

} // namespace
} // namespace qc::test
