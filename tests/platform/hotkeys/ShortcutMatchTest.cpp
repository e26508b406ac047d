#include "platform/hotkeys/ShortcutMatch.h"

#include <gtest/gtest.h>

namespace qc::hotkeys {
namespace {

TEST(ShortcutMatch, ShiftAndControlAloneWithCapsOrNumLockOnTheKeysThatTypeTheDigits)
{
    // On this layout the key 11 types 2 and the key 10 types 1; the keypad's 2 is key 88.
    const ShortcutKeys keys{{10}, {11}};
    const ModifierBits bits;
    const unsigned shiftControl = bits.shift | bits.control;
    const unsigned alt = 1u << 3;
    const unsigned super = 1u << 6;
    const unsigned button1 = 1u << 8;
    struct Case {
        unsigned keycode;
        unsigned state;
        std::optional<ShortcutAction> action;
    };
    const std::vector<Case> cases{
        {11, shiftControl, ShortcutAction::stop},
        {10, shiftControl, ShortcutAction::pause},
        {11, shiftControl | bits.lock, ShortcutAction::stop},
        {11, shiftControl | bits.numLock | bits.lock, ShortcutAction::stop},
        {11, shiftControl | button1, ShortcutAction::stop},
        {11, shiftControl | alt, std::nullopt},
        {11, shiftControl | super, std::nullopt},
        {11, bits.control, std::nullopt},
        {11, bits.shift, std::nullopt},
        {88, shiftControl, std::nullopt},
        {12, shiftControl, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchShortcut(c.keycode, c.state, keys, bits), c.action) << c.keycode << " state " << c.state;
}

} // namespace
} // namespace qc::hotkeys
