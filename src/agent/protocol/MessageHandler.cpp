/*
 * Answers one JSON-RPC message at a time: the line is parsed, its method chosen, and the result
 * wrapped with the request's own id. The agent name learned in initialize is stored and later
 * written into the marker of each tool call. A tool call also gets the stop token and, if asked
 * for, a progress function that sends through the notifier. Failures of a tool travel inside an
 * ordinary result, whereas an unreadable message or unknown method gives a protocol error.
 */
#include "agent/protocol/MessageHandler.h"

#include "agent/core/ToolContent.h"
#include "agent/marker/WorkingLabels.h"
#include "agent/marker/WorkingMarker.h"
#include "agent/protocol/AgentName.h"
#include "agent/protocol/MessageText.h"
#include "agent/tools/ToolFamilies.h"
#include "base/log/Log.h"
#include "model/edits/EditStore.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// Answered only when the client names no version as text; otherwise its own version is echoed.
constexpr std::string_view defaultProtocolVersion = "2025-06-18";

constexpr std::string_view instructions =
    "Quellcast recordings: screen video plus cursor, click and keystroke data (times and kinds, never which key), a "
    "narration transcript and webcam when recorded. Times are recording seconds unless a tool says otherwise. BEFORE "
    "EDITING, call get_guide: it holds the full editing guide (the order of a clean edit, defaults applied without "
    "asking, when to ask the person, zoom timing on the narration, circles, cuts that never clip words, webcam, "
    "captions, polish) \u2014 these instructions are only its summary. In short: to edit from scratch, clear_edits "
    "first; understand the take (get_summary, get_transcript; if the transcript reads wrong \u2014 its "
    "language_check, or sentences that make no sense \u2014 ask the person whether it's the other language and offer "
    "set_language), cut stretches that show personal information the edit doesn't need, make the structure in one "
    "batch, zoom on what the narration names starting on the word that names it (never before), circle nearly every "
    "element it names, polish the cursor, add circles after polish, then check with get_motion and "
    "get_edited_frames.";

// Treats a member of the wrong type like a missing one, so a number under "name" can't make get
// throw. The object must really be a JSON object or null, as find matches nothing on other types.
std::optional<std::string> stringMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Progress notifications for a request that asked for them with a progress token: whole
// percents, each sent once and only while it grows (the protocol wants it to increase).
std::function<void(double)> progressReporter(const Json& params, const std::string& tool,
                                             const std::function<void(const Json&)>& notify)
{
    const auto meta = params.find("_meta");
    // An empty function means that no progress is wanted, so it has to be tested before it is
    // called.
    if (!notify || meta == params.end() || !meta->is_object())
        return {};
    const auto token = meta->find("progressToken");
    // Only text and whole numbers count as tokens; 1.5 or null turns progress off.
    if (token == meta->end() || !(token->is_string() || token->is_number_integer()))
        return {};
    const std::string message(workingLabel(tool).value_or(tool));
    // A tool may report from several threads of its own (an export's workers): the percents
    // still go out once each, in rising order.
    struct Sent {
        std::mutex lock;
        // Below zero, so that a first report of 0 percent is still sent.
        long percent = -1;
    };
    // Shared, because std::function may be copied and each copy must count against the same last
    // percent; a mutex couldn't be copied anyway.
    auto sent = std::make_shared<Sent>();
    return [notify, token = *token, message, sent](double fraction) {
        // Reports of 0.249 and 0.254 both round to 25, so the second is dropped; 0.256 gives 26
        // and goes out.
        const long percent = std::lround(std::clamp(fraction, 0.0, 1.0) * 100);
        // Held until notify returns, otherwise a thread with 41 could overtake one with 40 after
        // both passed the test. The notifier must therefore not call this reporter again.
        const std::lock_guard guard(sent->lock);
        if (percent <= sent->percent)
            return;
        sent->percent = percent;
        notify(Json{{"jsonrpc", "2.0"},
                    {"method", "notifications/progress"},
                    {"params", Json{{"progressToken", token}, {"progress", percent}, {"total", 100}, {"message", message}}}});
    };
}

} // namespace

// Takes its own copy to change; a definition without a text name comes back as it was.
Json annotated(Json definition)
{
    const auto name = definition.is_object() ? stringMember(definition, "name") : std::nullopt;
    if (!name)
        return definition;
    // Replaces any annotations already present. The hints follow from the name alone, so
    // "get_motion" is read-only and "cut" is neither read-only nor destructive; a new tool's
    // prefix matters.
    definition["annotations"] = Json{
        {"readOnlyHint", name->starts_with("get_") || name->starts_with("list_")},
        {"destructiveHint", *name == "clear_edits"},
        {"openWorldHint", false},
    };
    return definition;
}

std::optional<Json> MessageHandler::handle(std::string_view line, std::stop_token stop)
{
    const auto parsed = parseMessage(line);
    if (!parsed || !parsed->is_object() || !stringMember(*parsed, "method"))
        return protocolError(nullptr, -32700, "Parse error");
    const Json& message = *parsed;
    const auto idMember = message.find("id");
    // Without an id the message is a notification, and it ends here before any method runs, even
    // tools/call. An id that is present but null still gets an answer.
    if (idMember == message.end())
        return std::nullopt;
    const Json id = *idMember;
    const std::string method = message["method"].get<std::string>();
    const auto paramsMember = message.find("params");
    // Parameters that are missing or not an object become an empty object, so the methods below
    // can search them without checking.
    const Json params = paramsMember != message.end() && paramsMember->is_object() ? *paramsMember : Json::object();

    Json result;
    if (method == "initialize") {
        result = initialize(params);
    } else if (method == "tools/list") {
        Json tools = Json::array();
        for (const Json& definition : allToolDefinitions())
            tools.push_back(annotated(definition));
        result = Json{{"tools", std::move(tools)}};
    } else if (method == "tools/call") {
        result = callTool(params, stop);
    } else {
        return protocolError(id, -32601, "Method not found: " + method);
    }
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json MessageHandler::initialize(const Json& params)
{
    const std::string version = stringMember(params, "protocolVersion").value_or(std::string(defaultProtocolVersion));
    std::optional<std::string> name, title, clientVersion;
    if (const auto info = params.find("clientInfo"); info != params.end() && info->is_object()) {
        name = stringMember(*info, "name");
        title = stringMember(*info, "title");
        clientVersion = stringMember(*info, "version");
    }
    // Set anew by each initialize, so a client that can't be named clears the previous name.
    clientName_ = agentName(name, title);
    Log::write("mcp: connected from " + name.value_or("?") + " " + clientVersion.value_or("") + " \u2192 "
               + clientName_.value_or("an agent"));
    return Json{
        {"protocolVersion", version},
        {"capabilities", Json{{"tools", Json::object()}}},
        {"serverInfo", Json{{"name", "quellcast"}, {"version", QC_VERSION}}},
        {"instructions", std::string(instructions)},
    };
}

Json MessageHandler::callTool(const Json& params, std::stop_token stop)
{
    ToolCall call;
    call.name = stringMember(params, "name").value_or("");
    // Renamed before anything uses the name, so the label, the marker and the tool lookup all see
    // "fix_transcript".
    if (call.name == "fix_captions")
        call.name = "fix_transcript";
    if (const auto arguments = params.find("arguments"); arguments != params.end() && arguments->is_object())
        call.arguments = *arguments;
    call.stop = stop;
    call.progress = progressReporter(params, call.name, notify_);

    // Each call reads the edit files afresh and merges against what is on disk now.
    EditStore::bases().clear();
    Json result;
    {
        // The inner block ends the marker's life before the result is returned: its thread is
        // joined and its file removed by the time the answer goes out.
        const WorkingMarker marker(call.name, call.arguments, clientName_);
        auto outcome = agent::callTool(call);
        result = outcome ? Json{{"content", std::move(*outcome)}} : toolError(outcome.error().message);
    }
    return result;
}

} // namespace qc::agent
