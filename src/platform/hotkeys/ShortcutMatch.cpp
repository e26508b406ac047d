#include "platform/hotkeys/ShortcutMatch.h"

#include <algorithm>

namespace qc::hotkeys {

std::optional<std::size_t> matchChord(unsigned keycode, unsigned state, const std::vector<KeyChord>& chords,
                                      const std::vector<std::vector<unsigned>>& keycodes, unsigned ignored)
{
    // The eight modifier bits; pointer buttons and layout groups above them play no part.
    const unsigned modifiers = state & 0xFFu & ~ignored;
    for (std::size_t i = 0; i < chords.size() && i < keycodes.size(); ++i) {
        const auto& codes = keycodes[i];
        if (modifiers == chords[i].modifiers && std::find(codes.begin(), codes.end(), keycode) != codes.end())
            return i;
    }
    return std::nullopt;
}

} // namespace qc::hotkeys
