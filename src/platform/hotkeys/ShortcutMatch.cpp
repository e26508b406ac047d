#include "platform/hotkeys/ShortcutMatch.h"

#include <algorithm>

namespace qc::hotkeys {
namespace {

bool holds(const std::vector<unsigned>& keys, unsigned keycode)
{
    return std::find(keys.begin(), keys.end(), keycode) != keys.end();
}

} // namespace

std::optional<ShortcutAction> matchShortcut(unsigned keycode, unsigned state, const ShortcutKeys& keys,
                                            const ModifierBits& bits)
{
    // The eight modifier bits; pointer buttons and layout groups above them play no part.
    const unsigned modifiers = state & 0xFFu & ~(bits.lock | bits.numLock);
    if (modifiers != (bits.shift | bits.control))
        return std::nullopt;
    if (holds(keys.twoKeys, keycode))
        return ShortcutAction::stop;
    if (holds(keys.oneKeys, keycode))
        return ShortcutAction::pause;
    return std::nullopt;
}

} // namespace qc::hotkeys
