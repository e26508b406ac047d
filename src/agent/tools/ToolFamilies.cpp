/*
 * Joins the tool families and the core tools into one list of definitions and one place to run a
 * call. Both walk ToolFamily entries, but in different orders: the listing starts with the core
 * tools, while a call reaches them last. A family answers by returning an engaged optional, and
 * the first one to do so ends the search.
 */
#include "agent/tools/ToolFamilies.h"

#include "agent/tools/CoreToolDefinitions.h"
#include "agent/tools/CoreTools.h"
#include "agent/tools/InsightTools.h"
#include "agent/tools/cursor/CursorTools.h"
#include "agent/tools/cursor/GestureTool.h"
#include "agent/tools/edit/EditTools.h"
#include "agent/tools/settings/SettingsTools.h"
#include "agent/tools/ToolFamily.h"

#include <array>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// The order the families are offered a call in; the core tools come after them.
const std::array<const ToolFamily*, 4> editingList{&editToolFamily(), &settingsToolFamily(), &cursorToolFamily(), &gestureToolFamily()};
const std::array<const ToolFamily*, 5> dispatchOrder{&editToolFamily(), &settingsToolFamily(), &cursorToolFamily(), &gestureToolFamily(),
                                                      &insightToolFamily()};

Json makeAllDefinitions()
{
    Json all = coreToolDefinitions();
    for (const ToolFamily* family : {&insightToolFamily(), &editToolFamily(), &settingsToolFamily(), &cursorToolFamily(), &gestureToolFamily()})
        for (const Json& definition : family->definitions())
            all.push_back(definition);
    return all;
}

} // namespace

std::span<const ToolFamily* const> editingFamilies()
{
    return editingList;
}

const Json& allToolDefinitions()
{
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const Json all = makeAllDefinitions();
    return all;
}

ToolOutcome callTool(const ToolCall& call)
{
    // A failed outcome still counts as an answer: only an empty optional passes the call on, so a
    // tool's own error is never replaced by "Unknown tool".
    for (const ToolFamily* family : dispatchOrder)
        if (auto outcome = family->dispatch(call))
            return std::move(*outcome);
    if (auto outcome = callCoreTool(call))
        return std::move(*outcome);
    return fail(McpError{"Unknown tool " + call.name + "."});
}

} // namespace qc::agent
