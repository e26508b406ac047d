#pragma once

#include "agent/client/ServerProcess.h"
#include "fixtures/FixturePackage.h"
#include "model/edits/EditDocument.h"
#include "platform/files/ReadFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qc::test {

using json = nlohmann::json;

// A take in a private home's recordings folder, small and short, opened once in the editor
// (its "edits.cast" holds `edits`) unless `edits` is none.
inline RecordingProject makeEditTake(const AgentHome& home, fixtures::FixtureSpec spec,
                                     std::optional<std::string> edits = std::string("{}"))
{
    spec.editsText = std::move(edits);
    auto made = fixtures::makeFixturePackage(home.recordingsFolder(), spec);
    EXPECT_TRUE(made) << (made ? std::string() : made.error());
    return made ? *made : RecordingProject{};
}

inline fixtures::FixtureSpec smallSpec(const std::string& name, double duration)
{
    fixtures::FixtureSpec spec;
    spec.name = name;
    spec.duration = duration;
    spec.width = 160;
    spec.height = 90;
    spec.fps = 10;
    spec.pointerRate = 20;
    return spec;
}

inline std::string editsText(const RecordingProject& project)
{
    auto bytes = files::readFile(project.url(RecordingProject::DataFile::edits));
    return bytes ? *bytes : std::string();
}

inline EditDocument editsOf(const RecordingProject& project)
{
    auto document = EditDocument::decode(editsText(project));
    EXPECT_TRUE(document);
    return document ? *document : EditDocument{};
}

// Calls a tool on the server and returns the reply's text; `failed` says whether it was an error.
struct Reply {
    std::string text;
    bool failed = false;
};

inline Reply callTool(ServerProcess& server, std::string_view tool, const json& arguments)
{
    static int next = 1000;
    const int id = ++next;
    server.call(id, tool, arguments);
    const json response = server.awaitResponse(id);
    return {firstText(response), isToolError(response)};
}

// A call a tool must refuse, and the sentence it refuses with.
struct Refusal {
    std::string tool;
    json arguments;
    std::string sentence;
};

// Each call fails with its own sentence; `id`, when given, names the recording in every call.
inline void expectRefusals(ServerProcess& server, const std::vector<Refusal>& refusals, const std::string& id = {})
{
    for (const Refusal& r : refusals) {
        json arguments = r.arguments;
        if (!id.empty())
            arguments["id"] = id;
        const Reply reply = callTool(server, r.tool, arguments);
        EXPECT_TRUE(reply.failed) << r.tool << " " << r.arguments.dump();
        EXPECT_EQ(reply.text, r.sentence) << r.tool << " " << r.arguments.dump();
    }
}

// The id that follows `prefix` in a reply ("... as <ID>.").
inline std::string idAfter(const std::string& text, const std::string& prefix)
{
    const auto at = text.find(prefix);
    return at == std::string::npos ? std::string() : text.substr(at + prefix.size(), 36);
}

// "%.2f", whatever the locale.
inline std::string f2(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

inline constexpr const char* saved = " Saved; if the project is open in Quellcast it updates there, and Ctrl+Z undoes it.";

} // namespace qc::test
