/*
 * Reduces key presses to a few kinds and works out which presses were typos. Stored integers,
 * macOS key codes and X11 keysyms each have their own conversion, and typoIndices needs nothing
 * but the resulting kinds. Codes that the two key tables do not list count as characters.
 */
#include "model/typing/KeyKind.h"

#include <X11/keysym.h>

#include <vector>

namespace qc {

// Testing the full 64-bit value before any narrowing keeps a large number from wrapping round to a
// valid kind; 5 and -1 give none.
std::optional<KeyKind> KeyKind::fromRaw(std::int64_t raw)
{
    switch (raw) {
    case character: return KeyKind(character);
    case deleteKey: return KeyKind(deleteKey);
    case navigation: return KeyKind(navigation);
    case space: return KeyKind(space);
    case returnKey: return KeyKind(returnKey);
    default: return std::nullopt;
    }
}

KeyKind KeyKind::fromKeyCode(std::uint16_t keyCode)
{
    switch (keyCode) {
    case 51: return deleteKey;      // Backspace
    case 49: return space;
    case 36:                        // Return
    case 76: return returnKey;      // keypad Enter
    case 53:                        // Escape
    case 115:                       // Home
    case 116:                       // Page Up
    case 117:                       // Forward Delete moves nothing back, so it never takes back a typo
    case 119:                       // End
    case 121:                       // Page Down
    case 123: case 124: case 125: case 126: // arrows
        return navigation;
    default: return character;
    }
}

KeyKind KeyKind::fromKeysym(std::uint32_t keysym)
{
    switch (keysym) {
    case XK_BackSpace: return deleteKey;
    case XK_space: return space;
    case XK_Return:
    case XK_KP_Enter: return returnKey;
    case XK_Escape:
    case XK_Delete:
    case XK_Home:
    case XK_End:
    case XK_Prior:
    case XK_Next:
    case XK_Left: case XK_Right: case XK_Up: case XK_Down:
    // The keypad sends these with Num Lock off; they move the caret just the same.
    case XK_KP_Left: case XK_KP_Right: case XK_KP_Up: case XK_KP_Down:
    case XK_KP_Home: case XK_KP_End: case XK_KP_Prior: case XK_KP_Next: case XK_KP_Delete:
        return navigation;
    default: return character;
    }
}

std::set<std::size_t> KeyKind::typoIndices(std::span<const KeyKind> kinds)
{
    std::set<std::size_t> marked;
    // A stack of the presses a delete can still take back. For two characters and two deletes at
    // 0...3, the first delete marks 1 and 2, the second marks 0 and 3.
    std::vector<std::size_t> typed;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        switch (kinds[i]) {
        case deleteKey:
            // A delete with nothing left to take back stays unmarked, so it is kept as an ordinary
            // key press.
            if (!typed.empty()) {
                marked.insert(typed.back());
                marked.insert(i);
                typed.pop_back();
            }
            break;
        case navigation:
            typed.clear();
            break;
        // Spaces and returns land here too, so a delete can take them back like characters.
        default:
            typed.push_back(i);
            break;
        }
    }
    return marked;
}

} // namespace qc
