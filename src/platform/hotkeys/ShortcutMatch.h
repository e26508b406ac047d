#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qc::hotkeys {

// X keysyms and modifier masks as the protocol numbers them, for callers that keep the X
// headers (and their macros) out.
namespace xkeys {
inline constexpr unsigned long returnKey = 0xff0d;
inline constexpr unsigned long digit0 = 0x30;
inline constexpr unsigned long digit1 = 0x31;
inline constexpr unsigned long digit2 = 0x32;
inline constexpr unsigned shift = 1u << 0;
inline constexpr unsigned capsLock = 1u << 1;
inline constexpr unsigned control = 1u << 2;
inline constexpr unsigned alt = 1u << 3;
} // namespace xkeys

// One key with the modifiers that must be held with it: an X keysym (XK_Return, XK_0 ...)
// and X modifier masks (ShiftMask, ControlMask, Mod1Mask for Alt), with a name for messages.
struct KeyChord {
    unsigned long keysym = 0;
    unsigned modifiers = 0;
    std::string name; // "Ctrl+Return"
};

// The chord a key press acts on, by its index: exactly the chord's modifiers held, apart from
// the `ignored` ones (Caps Lock and Num Lock), on one of the keys that type its keysym
// (`keycodes[i]` for chord i). Pointer buttons and layout groups in `state` play no part. The
// first chord wins when a key serves two.
std::optional<std::size_t> matchChord(unsigned keycode, unsigned state, const std::vector<KeyChord>& chords,
                                      const std::vector<std::vector<unsigned>>& keycodes, unsigned ignored);

} // namespace qc::hotkeys
