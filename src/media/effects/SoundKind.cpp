/*
 * Converts sound kinds to their text names and back through one table.
 */
#include "media/effects/SoundKind.h"

namespace qc::SoundEffects {

namespace {
// Indexed by enumerator value, so the order must match Kind; kindFromRaw() also relies on allKinds
// listing each kind.
constexpr std::array<std::string_view, 8> names{"key",   "space",     "returnKey", "backspace",
                                                "click", "mouseDown", "mouseUp",   "highlight"};
}

std::string_view rawValue(Kind kind)
{
    return names[static_cast<std::size_t>(kind)];
}

std::optional<Kind> kindFromRaw(std::string_view raw)
{
    for (Kind kind : allKinds)
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

} // namespace qc::SoundEffects
