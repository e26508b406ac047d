// Lines a buggy or hostile client may send, through the real server on pipes: each gets its
// refusal (by the request's id whenever the id can be read), the server answers the next ping,
// and no recording is touched.
#include "EditTakes.h"
#include "agent/client/ServerProcess.h"
#include "fixtures/FixturePackage.h"
#include "platform/files/ReadFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

namespace qc::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Wraps inner in the given number of arrays, or of objects with the single key "a": nested(2)
// gives [[1]], and with objects {"a":{"a":1}}. An object level costs six characters, five to open
// and one to close, which is what the reservation counts on.
std::string nested(std::size_t levels, const std::string& inner = "1", bool objects = false)
{
    std::string text;
    text.reserve(levels * 6 + inner.size());
    for (std::size_t i = 0; i < levels; ++i)
        text += objects ? "{\"a\":" : "[";
    text += inner;
    for (std::size_t i = 0; i < levels; ++i)
        text += objects ? "}" : "]";
    return text;
}

// Builds a tools/call request as raw text, so that the position of the id can be chosen and
// arguments may be nested to any depth. idMember is pasted as JSON, so a string id must bring its
// own quotes. The message, its params and its arguments are three levels of nesting around the
// value passed in.
std::string call(const std::string& idMember, const std::string& arguments, bool idLast = false)
{
    const std::string body = R"("method":"tools/call","params":{"name":"get_guide","arguments":{"a":)" + arguments + "}}";
    return idLast ? "{\"jsonrpc\":\"2.0\"," + body + ",\"id\":" + idMember + "}"
                  : "{\"jsonrpc\":\"2.0\",\"id\":" + idMember + "," + body + "}";
}

// Puts 9 MiB of filler between the two pieces. The filler alone passes the 8 MB line limit, so
// whatever stands in after lies beyond it.
std::string padded(const std::string& before, const std::string& after)
{
    return before + std::string(9 * 1024 * 1024, 'x') + after;
}

class HostileLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::FixtureSpec spec = smallSpec("Take", 2);
        spec.editsText = R"({"zooms":[]})";
        auto made = fixtures::makeFixturePackage(home.recordingsFolder(), spec);
        ASSERT_TRUE(made) << made.error();
        take = *made;
        // The baseline for stillWhole, read once take is set because editsNow finds the file
        // through it.
        edits = editsNow();
    }

    std::string editsNow() const { return files::readFile(take.url(RecordingProject::DataFile::edits)).value_or(""); }

    // The server still answers, and the recording's edits are as they were.
    void stillWhole(ServerProcess& server, const std::string& after)
    {
        // The id carries the case's name, so each ping is told apart from the others and from the
        // request under test. Waiting for exactly this id shows that the server survived the line
        // before it.
        const std::string id = "ping after " + after;
        server.send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "ping"}});
        EXPECT_EQ(server.awaitResponse(id), json({{"jsonrpc", "2.0"}, {"id", id}, {"result", json::object()}})) << after;
        EXPECT_EQ(editsNow(), edits) << after;
    }

    AgentHome home;
    RecordingProject take;
    std::string edits;
};

TEST_F(HostileLines, DeepAndOverlongLinesAreRefusedByTheirIdWhenItCanBeRead)
{
    const std::string tooDeep = "Parse error: the message is nested more than 256 levels deep.";
    const std::string tooLong = "Parse error: the line is longer than 8 MB.";
    struct Case {
        std::string name;
        std::string line;
        json id;
        std::string message;
    };
    // The expected id is null unless the request has a readable id of its own at the top level. In
    // the case with id 23 the id belongs to params, so it does not count; id 24 comes after the
    // filler and its object is never closed, so it is not taken either. Id 14 stands before the
    // endless nesting and is still used, although that line is not complete JSON.
    const std::vector<Case> cases{
        {"an id nested 1000 deep", "{\"jsonrpc\":\"2.0\",\"id\":" + nested(1000) + ",\"method\":\"ping\"}", nullptr, tooDeep},
        {"an id nested 50000 deep", "{\"jsonrpc\":\"2.0\",\"id\":" + nested(50000) + ",\"method\":\"ping\"}", nullptr, tooDeep},
        {"arguments nested 1000 deep", call("11", nested(1000)), 11, tooDeep},
        {"arguments nested 100000 deep", call("12", nested(100000)), 12, tooDeep},
        {"objects nested 100000 deep, the id last", call("\"last\"", nested(100000, "1", true), true), "last", tooDeep},
        {"a deep ping", "{\"jsonrpc\":\"2.0\",\"id\":13,\"method\":\"ping\",\"params\":" + nested(300) + "}", 13, tooDeep},
        {"a deep notification", "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/x\",\"params\":" + nested(300) + "}", nullptr, tooDeep},
        {"nesting that never closes", "{\"id\":14,\"a\":" + std::string(100000, '['), 14, tooDeep},
        {"9 MB, the id first", padded(R"({"jsonrpc":"2.0","id":21,"method":"ping","params":{"pad":")", "\"}}"), 21, tooLong},
        {"9 MB, the id last", padded(R"({"jsonrpc":"2.0","method":"tools/call","params":{"pad":")", R"("},"id":"22"})"), "22",
         tooLong},
        {"9 MB, the id inside the arguments only",
         padded(R"({"jsonrpc":"2.0","method":"tools/call","params":{"pad":")", R"(","id":23}})"), nullptr, tooLong},
        {"9 MB without an id", padded(R"({"jsonrpc":"2.0","method":"ping","params":{"pad":")", "\"}}"), nullptr, tooLong},
        {"9 MB, the id cut by the limit", padded(R"({"a":")", "") + R"(","id":24)", nullptr, tooLong},
    };
    ServerProcess server(home.environment());
    for (const Case& c : cases) {
        server.sendLine(c.line);
        // Takes the next message whatever its id, since several refusals carry null and could not
        // be awaited by id. This relies on one reply for each line, with the ping of the previous
        // case already consumed.
        const auto reply = server.readMessage();
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(*reply, json({{"jsonrpc", "2.0"}, {"id", c.id}, {"error", {{"code", -32700}, {"message", c.message}}}}))
            << c.name;
        stillWhole(server, c.name);
    }

    // Nesting up to the limit is a request like any other.
    server.sendLine(call("31", nested(253))); // 256 levels with the message, its params and arguments
    const json answered = server.awaitResponse(31);
    EXPECT_FALSE(isToolError(answered)) << answered.dump();
    EXPECT_NE(firstText(answered).find("Quellcast"), std::string::npos);
    // One level more than above: 254 plus the three around it makes 257, so the limit of 256 is
    // itself still allowed.
    server.sendLine(call("32", nested(254)));
    EXPECT_EQ(server.awaitResponse(32)["error"]["message"], tooDeep);

    server.closeInput();
    EXPECT_EQ(server.waitForExit(), 0);
    // AddressSanitizer and its relatives put their name in their reports, so in a build that uses
    // them a memory error or stack overflow shows up here. The text is searched after the exit,
    // when the server can add no more to it.
    EXPECT_EQ(server.standardError().find("Sanitizer"), std::string::npos) << server.standardError();
}

TEST_F(HostileLines, PathsHoldingControlCharactersAreRefusedAndNothingIsWritten)
{
    const fs::path exports = home.home() / "out";
    fs::create_directories(exports);
    ServerProcess server(home.environment());
    int id = 100;
    // C0 controls, DEL, and the C1 controls as UTF-8 writes them (U+0085 is the next-line one).
    const std::pair<std::string, std::string> controls[] = {{std::string(1, '\0'), "U+0000"}, {"\n", "U+000A"},
                                                            {"\x1b", "U+001B"}, {"\x7f", "U+007F"},
                                                            {"\xc2\x85", "U+0085"}, {"\xc2\x9f", "U+009F"}};
    // Each character is tried in five calls, which cover the path of both export tools and the id
    // of two reading tools. The NUL is built with a count because a plain "\0" literal would
    // convert to an empty string. The C1 controls are two bytes each but are reported as one code
    // point: C2 85 is U+0085.
    for (const auto& [bad, code] : controls) {
        const std::string named = (exports / "a").string() + bad + "b";
        struct Call {
            std::string tool;
            json arguments;
            std::string argument;
        };
        const std::vector<Call> calls{
            {"export", {{"id", "Take"}, {"path", named + ".mp4"}}, "path"},
            {"export", {{"id", "Take"}, {"path", named + ".gif"}, {"format", "gif"}, {"overwrite", true}}, "path"},
            {"export_clip", {{"id", "Take"}, {"start", 0}, {"end", 1}, {"path", named + ".mp4"}}, "path"},
            {"get_recording", {{"id", take.folder.string() + bad}}, "id"},
            {"get_summary", {{"id", "~/" + bad + "Take.quellcast"}}, "id"},
        };
        for (const Call& c : calls) {
            // Ids go up across both loops, from 101 to 130, so no reply can be mistaken for that
            // of an earlier call.
            server.call(++id, c.tool, c.arguments);
            const json reply = server.awaitResponse(id);
            EXPECT_TRUE(isToolError(reply)) << c.tool << " " << code;
            EXPECT_EQ(firstText(reply), c.argument + " holds a control character (" + code
                                            + "), which no file path can hold: give the path without it.")
                << c.tool << " " << code;
            stillWhole(server, c.tool);
        }
    }
    // With the NUL, a path handed on as a C string would end after "a", so the folder must be
    // wholly empty; looking for the full names alone would miss that file.
    EXPECT_TRUE(fs::is_empty(exports)) << "nothing written, not even under the name cut short";
    std::set<std::string> inside;
    for (const auto& entry : fs::directory_iterator(take.folder))
        inside.insert(entry.path().filename().string());
    // The refused exports must not leave a working marker in the recording either.
    EXPECT_EQ(inside.count(".claude-working"), 0u);
}

// Text that is not UTF-8, or a \u escape of half a surrogate pair, anywhere in a request: the
// request is refused by its id whenever the id reads before the fault or, put last, after it,
// so the client is not left waiting for it.
TEST_F(HostileLines, MessagesNotInUtf8AreRefusedByTheirIdWhenItCanBeRead)
{
    const std::string cutEmoji = "\xf0\x9f\x98"; // an emoji's four bytes cut after three
    // Ends inside the open "text" string. A case with the id first closes the string and then
    // three objects: arguments, params and the message. With the id last it closes only two, so
    // that the id lands at the top level.
    const std::string guide = R"("method":"tools/call","params":{"name":"get_guide","arguments":{"text":")";
    struct Case {
        std::string name;
        std::string line;
        json id;
    };
    // Both id orders appear because the id has to be found on either side of the fault. Only a
    // fault within the id itself gives null. The lines are written as text, since nlohmann::json
    // by default throws when it dumps a string that is not valid UTF-8.
    const std::vector<Case> cases{
        {"an emoji cut short, the id first", "{\"jsonrpc\":\"2.0\",\"id\":41," + guide + cutEmoji + "\"}}}", 41},
        {"an emoji cut short, the id last", "{\"jsonrpc\":\"2.0\"," + guide + cutEmoji + "\"}},\"id\":\"42\"}", "42"},
        {"a byte no UTF-8 has", "{\"jsonrpc\":\"2.0\",\"id\":43," + guide + "a\xffb\"}}}", 43},
        {"a lone high surrogate escape", "{\"jsonrpc\":\"2.0\",\"id\":\"44\"," + guide + "\\ud83d\"}}}", "44"},
        {"a lone low surrogate escape, the id last",
         "{\"jsonrpc\":\"2.0\"," + guide + "\\ude00x\"}},\"id\":45}", 45},
        {"the fault in the method's name", "{\"jsonrpc\":\"2.0\",\"id\":46,\"method\":\"ping\xc3\"}", 46},
        {"the fault in the id itself", "{\"jsonrpc\":\"2.0\",\"id\":\"4\xff\",\"method\":\"ping\"}", nullptr},
    };
    ServerProcess server(home.environment());
    for (const Case& c : cases) {
        server.sendLine(c.line);
        const auto reply = server.readMessage();
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(*reply, json({{"jsonrpc", "2.0"},
                                {"id", c.id},
                                {"error", {{"code", -32700}, {"message", "Parse error: not a JSON object"}}}}))
            << c.name;
        stillWhole(server, c.name);
    }
    server.closeInput();
    EXPECT_EQ(server.waitForExit(), 0);
    EXPECT_EQ(server.standardError().find("Sanitizer"), std::string::npos) << server.standardError();
}

TEST_F(HostileLines, PackageFilesNestedDeepAreReadAsDamaged)
{
    auto deep = fixtures::makeFixturePackage(home.recordingsFolder(), smallSpec("Deep", 2));
    ASSERT_TRUE(deep) << deep.error();
    // Replaces the fixture's files with valid JSON that is merely far too deep, arrays in one
    // member and objects in the other. Each stream is a temporary, so its file is written and
    // closed before the server starts.
    for (const char* file : {"edits.cast", "transcript.cast", "carets.cast", "face.cast", "image.cast"})
        std::ofstream(deep->folder / file) << "{\"splits\":" << nested(100000) << ",\"zooms\":" << nested(100000, "1", true) << "}";

    ServerProcess server(home.environment());
    server.call(1, "get_recording", {{"id", "Deep"}});
    const json details = json::parse(firstText(server.awaitResponse(1)));
    // Edits that are too deep are reported as if the recording had none, and the call itself still
    // succeeds.
    EXPECT_EQ(details["edits"], "none yet (opening it in Quellcast adds automatic zooms)");
    int id = 1;
    for (const char* tool : {"get_summary", "get_settings", "get_transcript", "get_cursor_path", "get_activity", "list_recordings"}) {
        server.call(++id, tool, {{"id", "Deep"}});
        const json reply = server.awaitResponse(id);
        // A tool error is also a result, so a tool may decline the damaged recording here; what
        // fails is a protocol error. The stillWhole call below compares the edits of Take, the
        // untouched recording beside this one.
        EXPECT_TRUE(reply.contains("result")) << tool << ": " << reply.dump();
        stillWhole(server, tool);
    }
    server.closeInput();
    EXPECT_EQ(server.waitForExit(), 0);
    EXPECT_EQ(server.standardError().find("Sanitizer"), std::string::npos) << server.standardError();
}

} // namespace
} // namespace qc::test
