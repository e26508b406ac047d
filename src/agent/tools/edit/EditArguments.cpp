/*
 * Reads and checks the arguments the edit tools share, and builds their number texts and JSON
 * schemas. Times are in seconds of the recording, and the comparisons allow small tolerances so
 * that rounded times and neighbouring spans are accepted. Failures carry complete sentences meant
 * for the reply.
 */
#include "agent/tools/edit/EditArguments.h"

#include "agent/core/FixedNumber.h"
#include "agent/core/ToolArguments.h"
#include "agent/tools/CoreToolDefinitions.h"

#include <algorithm>

namespace qc::agent::editing {

std::string f0(double value)
{
    return fixed(value, 0);
}

std::string f1(double value)
{
    return fixed(value, 1);
}

std::string f2(double value)
{
    return fixed(value, 2);
}

std::string f3(double value)
{
    return fixed(value, 3);
}

std::string withinRecording(double duration)
{
    return "Times must be within the recording (0 to " + f2(duration) + " s).";
}

std::string atLeast(double minimum)
{
    return "It must last at least " + f1(minimum) + " s.";
}

Result<Span, McpError> readSpan(const Json& arguments, double duration, double minimum)
{
    const auto start = args::number(arguments, "start");
    const auto end = args::number(arguments, "end");
    if (!start || !end)
        return fail(McpError{std::string(giveStartAndEnd)});
    // The end may pass the duration by 0.01 s because replies show two decimals. A recording of
    // 12.347 s reads as 12.35, which is accepted here and clamped to 12.347 below.
    if (*start < 0 || *end > duration + 0.01)
        return fail(McpError{withinRecording(duration)});
    if (!lastsAtLeast(*start, *end, minimum))
        return fail(McpError{atLeast(minimum)});
    return Span{*start, std::min(*end, duration)};
}

// The tiny allowance absorbs floating-point error: 0.3 - 0.2 comes out just under 0.1 and would
// otherwise fail a minimum of 0.1.
bool lastsAtLeast(double start, double end, double minimum)
{
    return end - start >= minimum - 1e-9;
}

Result<std::size_t, McpError> findItem(const Json& arguments, std::string_view key, const std::vector<Uuid>& ids,
                                       std::string_view what)
{
    // An absent, malformed or unknown id gives the same answer, which tells the agent where to
    // find valid ones.
    const McpError missing{"No such " + std::string(what) + ". get_recording lists the ids."};
    const auto text = args::string(arguments, key);
    if (!text)
        return fail(missing);
    const auto id = Uuid::parse(*text);
    if (!id)
        return fail(missing);
    const auto it = std::find(ids.begin(), ids.end(), *id);
    if (it == ids.end())
        return fail(missing);
    // The result is a position in the given list, so it fits the caller's items only if both have
    // the same order.
    return std::size_t(it - ids.begin());
}

// Spans may touch or overlap by up to about 0.01 s. Next to a span of 2 to 4, one starting at
// 3.995 is free and one starting at 3.9 is refused. The first overlap found is the one reported.
Result<void, McpError> checkFree(double start, double end, const std::vector<Span>& others, std::string_view what)
{
    for (const auto& [s, e] : others)
        if (s < end - 0.01 && start + 0.01 < e)
            return fail(McpError{"That overlaps the " + std::string(what) + " at " + f2(s) + "\u2013" + f2(e)
                                 + " s. Change or remove that one first."});
    return {};
}

Json spanSchema(const Json& extra)
{
    Json properties{
        {"id", idSchema()},
        {"start", Json{{"type", "number"}, {"description", "Start, seconds of the recording."}}},
        {"end", Json{{"type", "number"}, {"description", "End, seconds of the recording."}}},
    };
    // Added last, so an extra property replaces a shared one of the same name. The required list
    // is fixed, which leaves other extras optional.
    for (const auto& [key, value] : extra.items())
        properties[key] = value;
    return Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", Json::array({"id", "start", "end"})}};
}

// The key names both the property and its entry in the required list, so it must be the one the
// tool passes to findItem.
Json itemSchema(const std::string& key, const std::string& what)
{
    return Json{{"type", "object"},
                {"properties", Json{{"id", idSchema()},
                                    {key, Json{{"type", "string"}, {"description", "The " + what + "'s id, from get_recording."}}}}},
                {"required", Json::array({"id", key})}};
}

Json toolDefinition(const std::string& name, const std::string& description, Json schema)
{
    return Json{{"name", name}, {"description", description}, {"inputSchema", std::move(schema)}};
}

} // namespace qc::agent::editing
