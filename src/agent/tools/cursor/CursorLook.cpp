/*
 * Turns the arguments of a cursor settings call into changes on a CursorSettings value. Each
 * argument is read by itself and one that isn't given leaves its field alone, so a call can change
 * a single setting. Checks and writes alternate, which is why a late refusal leaves the earlier
 * changes in place.
 */
#include "agent/tools/cursor/CursorLook.h"

#include "agent/core/ToolArguments.h"
#include "agent/tools/settings/SettingsCall.h"
#include "model/json/JsonFields.h"

namespace qc::agent::cursor {

Result<void, McpError> setCursor(CursorSettings& s, const nlohmann::json& a)
{
    if (const auto size = args::number(a, "size")) {
        // Written as a negated range so that a value that is not a number is refused too.
        if (!(*size >= 1 && *size <= 4))
            return fail(McpError{"size must be 1 to 4."});
        s.size = *size;
    }
    if (const auto smoothing = args::string(a, "smoothing")) {
        // The presets are looked up by their capitalised names: "snappy" is searched as "Snappy".
        const auto found = json::fromRaw<SmoothingPreset>(settings::capitalised(*smoothing));
        if (!found)
            return fail(McpError{"smoothing is off, snappy, smooth or slow."});
        s.smoothing = *found;
    }
    if (const auto path = args::string(a, "path")) {
        const auto found = json::fromRaw<PathStyle>(settings::capitalised(*path));
        if (!found)
            return fail(McpError{"path is straight or natural."});
        s.pathStyle = *found;
    }
    if (const auto under = args::number(a, "ignore_moves_under")) {
        if (!(*under >= 0 && *under <= 40))
            return fail(McpError{"ignore_moves_under must be 0 to 40 points."});
        s.ignoreUnder = *under;
    }
    // Pairs each argument name with a pointer to its field, so a new on/off setting needs just one
    // more pair.
    for (const auto& [key, field] : {std::pair{"click_effect", &CursorSettings::clickEffect},
                                     std::pair{"click_ripple", &CursorSettings::clickRipple},
                                     std::pair{"shadow", &CursorSettings::shadow},
                                     std::pair{"hide_when_idle", &CursorSettings::hideWhenIdle},
                                     std::pair{"click_where_text_starts", &CursorSettings::clickWhereTextStarts}})
        if (const auto value = args::boolean(a, key))
            s.*field = *value;
    return {};
}

} // namespace qc::agent::cursor
