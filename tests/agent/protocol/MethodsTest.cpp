// initialize, tools/list and tools/call as an agent application sees them.
#include "agent/client/ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace qc::test {
namespace {

using json = nlohmann::json;

// Reads the whole log with its whitespace and line ends kept. A log that cannot be opened gives an
// empty string, so a search for an expected entry then fails.
std::string logText(const AgentHome& home)
{
    std::ifstream log(home.logFile());
    return std::string(std::istreambuf_iterator<char>(log), {});
}

TEST(Methods, InitializeEchoesTheVersionAndNamesTheAgent)
{
    struct Case {
        json params;
        std::string version;
        std::string logged;
    };
    // Without a protocolVersion, or with one that is not a string, the answer is 2025-06-18; a
    // given 2024-11-05 comes back unchanged. The log entry holds name, version and the agent's
    // label, so a missing version leaves two spaces before the arrow. A title of 24 characters
    // serves as the label, while one of 25 gives way to "an agent". A clientInfo that is not an
    // object is logged as a question mark.
    const std::vector<Case> cases{
        {{{"clientInfo", {{"name", "claude-ai"}, {"version", "0.1"}}}}, "2025-06-18",
         "mcp: connected from claude-ai 0.1 \u2192 Claude"},
        {{{"protocolVersion", "2024-11-05"}, {"clientInfo", {{"name", "Visual Studio Code"}}}}, "2024-11-05",
         "mcp: connected from Visual Studio Code  \u2192 Copilot"},
        // Row order: codex is tried before cursor.
        {{{"clientInfo", {{"name", "codex-cursor"}, {"version", "2"}}}}, "2025-06-18",
         "mcp: connected from codex-cursor 2 \u2192 ChatGPT"},
        {{{"clientInfo", {{"name", "tool"}, {"title", "A title of 24 characters"}}}}, "2025-06-18",
         "\u2192 A title of 24 characters"},
        {{{"clientInfo", {{"name", "tool"}, {"title", "A title of 25 characters!"}}}}, "2025-06-18",
         "mcp: connected from tool  \u2192 an agent"},
        {{{"protocolVersion", 3}, {"clientInfo", "not an object"}}, "2025-06-18", "mcp: connected from ?  \u2192 an agent"},
    };
    AgentHome home;
    ServerProcess server(home.environment());
    // One server handles all the cases, so initialize may be repeated on a connection. The ids are
    // the indexes and start at 0, which has to count as a real id.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        server.send({{"jsonrpc", "2.0"}, {"id", i}, {"method", "initialize"}, {"params", cases[i].params}});
        const json response = server.awaitResponse(i);
        const json& result = response["result"];
        EXPECT_EQ(result["protocolVersion"], cases[i].version) << i;
        EXPECT_EQ(result["capabilities"], json::parse(R"({"tools":{}})"));
        EXPECT_EQ(result["serverInfo"]["name"], "quellcast");
        EXPECT_TRUE(result["serverInfo"]["version"].is_string());
        EXPECT_TRUE(result["instructions"].get<std::string>().starts_with("Quellcast recordings: "));
    }
    server.closeInput();
    ASSERT_EQ(server.waitForExit(), 0);
    // Read only after the server has exited, so that every entry it logs is already in the file.
    const std::string log = logText(home);
    for (const Case& c : cases)
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged << "\n" << log;
}

TEST(Methods, ToolsListGivesTheCoreToolsWithAnnotations)
{
    AgentHome home;
    ServerProcess server(home.environment());
    // The params are deliberately a string: the listing has to come back all the same.
    server.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}, {"params", "not an object"}});
    const json tools = server.awaitResponse(1)["result"]["tools"];
    std::vector<std::string> names;
    for (const json& tool : tools) {
        names.push_back(tool["name"]);
        const std::string name = tool["name"];
        // The expected hint follows the name's prefix alone. So check_language is expected not to
        // be read-only, and a new tool that only reads needs a get_ or list_ name to pass. The
        // annotations are compared as a whole object, so an additional hint fails too.
        const bool readOnly = name.starts_with("get_") || name.starts_with("list_");
        EXPECT_EQ(tool["annotations"],
                  json({{"readOnlyHint", readOnly}, {"destructiveHint", name == "clear_edits"}, {"openWorldHint", false}}))
            << name;
        EXPECT_EQ(tool["inputSchema"]["type"], "object") << name;
        EXPECT_FALSE(tool["description"].get<std::string>().empty()) << name;
    }
    // Order matters as well as content: the comparison is exact, and the lookups by index below
    // depend on it. Adding, removing or moving a tool means changing this list.
    EXPECT_EQ(names, (std::vector<std::string>{"get_recording_setup", "set_recording_setup", "ask_for_permissions",
                                               "list_recordings", "get_recording", "get_activity", "get_frames",
                                               "get_contact_sheet", "get_edited_frames", "export_clip",
                                               "get_summary", "get_guide", "get_transcript", "check_language",
                                               "get_motion", "batch", "add_zoom", "update_zoom", "remove_zoom", "cut",
                                               "update_cut", "restore_cut", "speed_up_typing", "remove_typing_speedup",
                                               "hide_cursor", "show_cursor", "update_cursor_hide", "clear_edits",
                                               "trim", "set_camera", "set_captions", "set_language", "style_words",
                                               "fix_transcript", "set_camera_layout", "get_settings", "set_sound",
                                               "set_canvas", "export", "set_cursor", "get_cursor_path",
                                               "set_cursor_point", "add_cursor_point", "remove_cursor_points",
                                               "move_cursor_point", "clean_up_cursor_path", "polish",
                                               "set_cursor_motion", "reset_cursor_path", "add_cursor_gesture"}));
    // Index 6 is get_frames and index 0 is get_recording_setup in the list above; moving either
    // one breaks these checks.
    EXPECT_EQ(tools[6]["inputSchema"]["required"], json({"id", "times"}));
    EXPECT_EQ(tools[6]["inputSchema"]["properties"]["timebase"]["enum"], json({"source", "output"}));
    EXPECT_FALSE(tools[0]["inputSchema"].contains("required"));
    // No recorded set of sounds ships: the sound tool says what the recorded style plays.
    const auto sound = std::find_if(tools.begin(), tools.end(), [](const json& t) { return t["name"] == "set_sound"; });
    ASSERT_NE(sound, tools.end());
    EXPECT_EQ((*sound)["inputSchema"]["properties"]["style"]["description"],
              "Recorded: your own sounds from Customize Sounds, synthesized where you gave none (no recorded set comes "
              "with Quellcast yet). Synthetic: crisper, more animated.");
}

TEST(Methods, ToolFailuresAreResultsNeverProtocolErrors)
{
    struct Case {
        json params;
        std::string text;
    };
    // A missing name is reported as an empty one, hence the space before the full stop in "Unknown
    // tool .". Arguments that are not an object, and an empty id, get the same answer as no id at
    // all. In the setup case camera_on is the text "true", not a boolean, and "other" is no known
    // setting, so neither counts as a change.
    const std::vector<Case> cases{
        {{{"name", "no_such_tool"}}, "Unknown tool no_such_tool."},
        // The former name is renamed before dispatch, so the transcript tool asks for its recording.
        {{{"name", "fix_captions"}}, "Give the recording's id."},
        {{{"arguments", {{"id", "x"}}}}, "Unknown tool ."},
        {{{"name", "get_recording"}, {"arguments", "not an object"}}, "Give the recording's id."},
        {{{"name", "get_recording"}, {"arguments", {{"id", ""}}}}, "Give the recording's id."},
        {{{"name", "set_recording_setup"}, {"arguments", {{"camera_on", "true"}, {"other", 1}}}},
         "Nothing to change: give camera, microphone, camera_on, microphone_on, system_audio, teleprompter or "
         "follow_voice."},
        {{{"name", "get_frames"}, {"arguments", {{"id", "Missing"}}}},
         "No recording \u201CMissing\u201D. list_recordings shows the ids."},
    };
    AgentHome home;
    ServerProcess server(home.environment());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        server.send({{"jsonrpc", "2.0"}, {"id", i}, {"method", "tools/call"}, {"params", cases[i].params}});
        const json response = server.awaitResponse(i);
        // A failed tool call has to arrive as a normal result marked as an error, with one piece
        // of text for the agent to read. A JSON-RPC error member would mean that the request
        // itself had failed.
        EXPECT_FALSE(response.contains("error")) << i;
        EXPECT_TRUE(isToolError(response)) << i;
        EXPECT_EQ(response["result"]["content"].size(), 1u);
        EXPECT_EQ(firstText(response), cases[i].text) << i;
    }
}

TEST(Methods, ListingWithoutRecordingsIsAnEmptyArray)
{
    AgentHome home;
    ServerProcess server(home.environment());
    // The limit is sent as text, and the call must still succeed. The new home holds no
    // recordings, so the text of the reply has to parse to an empty array, not to a message or
    // null.
    server.call(1, "list_recordings", {{"limit", "5"}});
    const json response = server.awaitResponse(1);
    EXPECT_FALSE(isToolError(response));
    EXPECT_EQ(json::parse(firstText(response)), json::array());
}

} // namespace
} // namespace qc::test
