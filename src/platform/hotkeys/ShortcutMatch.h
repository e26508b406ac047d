#pragma once

#include <optional>
#include <vector>

namespace qc::hotkeys {

enum class ShortcutAction { stop, pause };

// The physical keys of the two shortcuts on the current keyboard layout: the keys that type
// "1" or "2", with or without Shift, in any layout group.
struct ShortcutKeys {
    std::vector<unsigned> oneKeys;
    std::vector<unsigned> twoKeys;
};

// X modifier bits as the server reports them (ShiftMask = 1, LockMask = 2, ControlMask = 4,
// Mod1Mask = 8 ... Mod5Mask = 128), and the bit Num Lock is on.
struct ModifierBits {
    unsigned shift = 1u << 0;
    unsigned lock = 1u << 1;
    unsigned control = 1u << 2;
    unsigned numLock = 1u << 4;
};

// The action of a key press: Shift and Control held and no other modifier but Caps Lock and
// Num Lock, on a key of `keys`. Stop wins when a key types both digits.
std::optional<ShortcutAction> matchShortcut(unsigned keycode, unsigned state, const ShortcutKeys& keys,
                                            const ModifierBits& bits = {});

} // namespace qc::hotkeys
