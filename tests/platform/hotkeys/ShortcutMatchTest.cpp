/*
 * Checks with plain numbers, and no X display, which chord a key press stands for. Each row gives
 * matchChord a keycode and a modifier state, and expects the position of the chord or nothing.
 */
#include "platform/hotkeys/ShortcutMatch.h"

#include <gtest/gtest.h>

namespace qc::hotkeys {
namespace {

TEST(ShortcutMatch, TheChordsModifiersAloneWithCapsOrNumLockOnTheKeysThatTypeItsKey)
{
    using namespace xkeys;
    // The take's two shortcuts, stop first. On this layout the key 11 types 2 and the key 10
    // types 1; the keypad's 2 is key 88; key 30 types both digits (stop wins).
    const std::vector<KeyChord> chords{{digit2, shift | control, "Ctrl+Shift+2"}, {digit1, shift | control, "Ctrl+Shift+1"}};
    // Runs parallel to the chords: entry 0 lists the keys for the first, entry 1 those for the
    // second. Key 30 is in both, so the lower position, 0, is expected.
    const std::vector<std::vector<unsigned>> keycodes{{11, 30}, {10, 30}};
    const unsigned numLock = 1u << 4;
    const unsigned ignored = capsLock | numLock;
    const unsigned shiftControl = shift | control;
    // Not among the ignored bits, so holding it spoils the match just as Alt does.
    const unsigned super = 1u << 6;
    // This bit and the group bit below are not in the ignored mask either, yet rows with them must
    // still match: they are no modifier keys.
    const unsigned button1 = 1u << 8;
    const unsigned secondGroup = 1u << 13;
    struct Case {
        unsigned keycode;
        unsigned state;
        std::optional<std::size_t> chord;
    };
    const std::vector<Case> cases{
        {11, shiftControl, 0},
        {10, shiftControl, 1},
        {30, shiftControl, 0},
        {11, shiftControl | capsLock, 0},
        {11, shiftControl | numLock | capsLock, 0},
        {11, shiftControl | button1, 0},
        {10, shiftControl | secondGroup, 1},
        {11, shiftControl | alt, std::nullopt},
        {11, shiftControl | super, std::nullopt},
        {11, control, std::nullopt},
        {11, shift, std::nullopt},
        {88, shiftControl, std::nullopt},
        {12, shiftControl, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchChord(c.keycode, c.state, chords, keycodes, ignored), c.chord)
            << c.keycode << " state " << c.state;
}

} // namespace
} // namespace qc::hotkeys
