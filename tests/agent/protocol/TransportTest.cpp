// The transport of `quellcast --mcp`, driven through its pipes: what each kind of line gets,
// pings overtaking a slow call, cancellation and the end of input.
#include "agent/client/ServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

const json notAnObject = json::parse(
    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: not a JSON object"}})");

json request(const json& id, const std::string& method, const json& params = json::object())
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

// A call that waits for the application for `seconds` (none answers: there is no bus).
void slowCall(ServerProcess& server, const json& id)
{
    server.call(id, "get_recording_setup");
}

TEST(Transport, EachKindOfLineGetsItsAnswer)
{
    AgentHome home;
    ServerProcess server(home.environment());
    // Lines that get nothing, then a marker request so the test knows they were all read.
    server.sendLine("   ");
    server.sendLine("\t \u00a0");
    server.sendLine("");
    server.send({{"jsonrpc", "2.0"}, {"method", "ping"}});
    server.send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
    server.sendLine("hello");
    server.sendLine("[1, 2]");
    server.sendLine("\"text\"");
    server.sendLine(R"({"jsonrpc":"2.0","id":7,"method":"ping"})" "\r");
    server.sendLine(R"({"jsonrpc":"2.0","id":8})");
    server.send(request(9, "resources/list"));
    server.send(request("last", "tools/list"));

    EXPECT_EQ(server.readMessage(), notAnObject);
    EXPECT_EQ(server.readMessage(), notAnObject);
    EXPECT_EQ(server.readMessage(), notAnObject);
    EXPECT_EQ(server.readMessage(), json::parse(R"({"jsonrpc":"2.0","id":7,"result":{}})"));
    EXPECT_EQ(server.readMessage(),
              json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"));
    EXPECT_EQ(server.readMessage(),
              json::parse(R"({"jsonrpc":"2.0","id":9,"error":{"code":-32601,"message":"Method not found: resources/list"}})"));
    const auto last = server.readMessage();
    ASSERT_TRUE(last);
    EXPECT_EQ((*last)["id"], "last");
    server.closeInput();
    EXPECT_EQ(server.waitForExit(), 0);
    EXPECT_FALSE(server.readLine(1s)) << "nothing else on standard output";
}

// A speech model download killed part-way leaves its staged file: it goes when the server
// starts, before any tool that needs a model runs; another program's file of the same ending
// stays.
TEST(Transport, ADownloadLeftByAKilledServerGoesWhenTheNextStarts)
{
    AgentHome home;
    const std::filesystem::path models = home.home() / ".local" / "share" / "Quellcast" / "Models";
    std::filesystem::create_directories(models);
    const auto staged = models / "quellcast-ggml-large-v3-turbo-q5_0-2F6B0C1E-0A1B-4C2D-8E3F-405162738495.part";
    std::ofstream(staged) << std::string(3 << 20, 'w');
    std::ofstream(models / "notes.part") << "mine";

    ServerProcess server(home.environment());
    server.send(request("p", "ping"));
    EXPECT_EQ(server.readMessage(), json::parse(R"({"jsonrpc":"2.0","id":"p","result":{}})"));
    EXPECT_FALSE(std::filesystem::exists(staged));
    EXPECT_TRUE(std::filesystem::exists(models / "notes.part"));
    server.closeInput();
    EXPECT_EQ(server.waitForExit(), 0);
    std::ifstream log(home.logFile());
    const std::string text(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(text.find("speech models: removed " + staged.filename().string()
                        + " (3.1 MB), left by a download that never ended"),
              std::string::npos)
        << text;
}

TEST(Transport, PingOvertakesSlowCallAndCancellationDropsIt)
{
    AgentHome home;
    ServerProcess server(home.environment());
    const auto started = ServerProcess::Clock::now();
    slowCall(server, 5);
    server.call(6, "list_recordings");
    server.send(request("p", "ping"));
    EXPECT_EQ(server.readMessage(), json::parse(R"({"jsonrpc":"2.0","id":"p","result":{}})"));

    // The string "5" names the request whose id is the number 5.
    server.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"},
                 {"params", {{"requestId", "5"}, {"reason", "the user stopped it"}}}});
    const auto next = server.readMessage();
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["id"], 6) << "the cancelled call gets no response at all";
    // Unanswered, the slow call would have waited for the application for 15 s.
    EXPECT_LT(ServerProcess::Clock::now() - started, 10s);

    // A cancellation after the response changes nothing.
    server.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 6}}}});
    server.closeInput();
    EXPECT_EQ(server.waitForExit(), 0);
    EXPECT_FALSE(server.readLine(1s));
    std::ifstream log(home.logFile());
    const std::string text(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(text.find("mcp: request 5 cancelled (the user stopped it)"), std::string::npos) << text;
    EXPECT_EQ(text.find("request 6 cancelled"), std::string::npos);
}

TEST(Transport, ReusedIdStaysCancellableAfterTheEarlierRequestEnds)
{
    AgentHome home;
    ServerProcess server(home.environment());
    const auto started = ServerProcess::Clock::now();
    // Both in one write, so the second is queued while the first still runs.
    server.sendLine(request(3, "tools/call", {{"name", "list_recordings"}}).dump() + "\n"
                    + request(3, "tools/call", {{"name", "get_recording_setup"}}).dump());
    const auto first = server.readMessage();
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["id"], 3);
    EXPECT_FALSE(isToolError(*first));
    server.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 3}}}});
    server.call(4, "list_recordings");
    const auto next = server.readMessage();
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["id"], 4);
    EXPECT_LT(ServerProcess::Clock::now() - started, 10s);
}

TEST(Transport, RequestCancelledWhileQueuedIsNeverHandled)
{
    AgentHome home;
    ServerProcess server(home.environment());
    slowCall(server, "slow");
    server.call("queued", "list_recordings");
    server.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", "queued"}}}});
    server.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", "slow"}}}});
    server.call("after", "list_recordings");
    const auto next = server.readMessage();
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["id"], "after");
}

TEST(Transport, EndOfInputAnswersQueuedRequestsInOrderThenExits)
{
    AgentHome home;
    home.writeSettings({{"agentLinkFirstWait", 0.3}, {"agentLinkAttempts", 1}});
    ServerProcess server(home.environment());
    slowCall(server, 1);
    server.call(2, "list_recordings");
    server.closeInput();
    const auto first = server.readMessage();
    const auto second = server.readMessage();
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*first)["id"], 1);
    EXPECT_TRUE(isToolError(*first));
    EXPECT_EQ((*second)["id"], 2);
    EXPECT_EQ(server.waitForExit(), 0);
}

} // namespace
} // namespace qc::test
