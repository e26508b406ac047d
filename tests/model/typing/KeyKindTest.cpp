/*
 * Checks how key presses are sorted into kinds and how a list of kinds shows which keystrokes were
 * typos. Raw numbers, Mac key codes and X11 keysyms are separate ways to reach a kind, and input
 * that matches no special key ends up as a character, except that an unknown raw number gives no
 * kind. The typo search works on positions in a list of kinds, so the list has to be in the order
 * the keys were pressed.
 */
#include "model/typing/KeyKind.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

namespace qc {
namespace {

// The numbers must stay fixed, because VisualCarets::withoutStuckCarets takes kinds as plain
// integers and renumbering would change what they mean.
TEST(KeyKind, RawValuesRoundTripAndOutOfRangeGivesNone)
{
    for (int raw = 0; raw <= 4; ++raw) {
        const auto kind = KeyKind::fromRaw(raw);
        // Has to stop the test on an empty optional, since the next line dereferences it.
        ASSERT_TRUE(kind.has_value()) << raw;
        EXPECT_EQ(kind->rawValue(), raw);
    }
    EXPECT_EQ(KeyKind::fromRaw(0), KeyKind::character);
    EXPECT_EQ(KeyKind::fromRaw(1), KeyKind::deleteKey);
    EXPECT_EQ(KeyKind::fromRaw(4), KeyKind::returnKey);
    EXPECT_FALSE(KeyKind::fromRaw(5).has_value());
    EXPECT_FALSE(KeyKind::fromRaw(-1).has_value());
}

TEST(KeyKind, MacKeyCodes)
{
    struct Row {
        std::uint16_t code;
        KeyKind kind;
    };
    // Codes are matched singly, not by range: 118 lies between 117 and 119, and 122 between 121
    // and 123, yet both are characters. Code 51 deletes backwards and has the delete kind, while
    // forward delete leaves the text before the caret alone and counts as navigation.
    const Row rows[] = {
        {51, KeyKind::deleteKey},
        {49, KeyKind::space},
        {36, KeyKind::returnKey},
        {76, KeyKind::returnKey},
        {53, KeyKind::navigation},
        {115, KeyKind::navigation},
        {116, KeyKind::navigation},
        {117, KeyKind::navigation}, // forward delete
        {119, KeyKind::navigation},
        {121, KeyKind::navigation},
        {123, KeyKind::navigation},
        {124, KeyKind::navigation},
        {125, KeyKind::navigation},
        {126, KeyKind::navigation},
        {48, KeyKind::character}, // tab
        {0, KeyKind::character},
        {118, KeyKind::character},
        {122, KeyKind::character},
        {127, KeyKind::character},
        {65535, KeyKind::character},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyKind::fromKeyCode(row.code), row.kind) << row.code;
}

TEST(KeyKind, X11Keysyms)
{
    struct Row {
        std::uint32_t keysym;
        KeyKind kind;
    };
    // The keypad's cursor keysyms are navigation, but XK_KP_1, which the End key of the keypad
    // sends with Num Lock on, types a digit and is a character.
    const Row rows[] = {
        {XK_BackSpace, KeyKind::deleteKey},
        {XK_space, KeyKind::space},
        {XK_Return, KeyKind::returnKey},
        {XK_KP_Enter, KeyKind::returnKey},
        {XK_Delete, KeyKind::navigation},
        {XK_KP_Delete, KeyKind::navigation},
        {XK_Escape, KeyKind::navigation},
        {XK_Home, KeyKind::navigation},
        {XK_End, KeyKind::navigation},
        {XK_Prior, KeyKind::navigation},
        {XK_Next, KeyKind::navigation},
        {XK_Left, KeyKind::navigation},
        {XK_Right, KeyKind::navigation},
        {XK_Up, KeyKind::navigation},
        {XK_Down, KeyKind::navigation},
        {XK_KP_Left, KeyKind::navigation},
        {XK_KP_Right, KeyKind::navigation},
        {XK_KP_Up, KeyKind::navigation},
        {XK_KP_Down, KeyKind::navigation},
        {XK_KP_Home, KeyKind::navigation},
        {XK_KP_End, KeyKind::navigation},
        {XK_KP_Prior, KeyKind::navigation},
        {XK_KP_Next, KeyKind::navigation},
        {XK_Tab, KeyKind::character},
        {XK_a, KeyKind::character},
        {XK_Z, KeyKind::character},
        {XK_KP_1, KeyKind::character},
        {0x20ac, KeyKind::character}, // euro sign
        {0, KeyKind::character},
        {0xffffffff, KeyKind::character},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyKind::fromKeysym(row.keysym), row.kind) << std::hex << row.keysym;
}

TEST(KeyKind, TypoIndices)
{
    using K = KeyKind;
    struct Row {
        std::vector<KeyKind> kinds;
        std::set<std::size_t> typos;
    };
    // Behaves like a stack: a typed key is pushed, a delete pops the latest one and marks both
    // indices, and navigation empties the stack. In the row with a Return, the delete at 2 takes
    // back the Return at 1, the one at 3 the character at 0, and the one at 4 finds nothing left
    // and is not marked.
    const Row rows[] = {
        {{}, {}},
        {{K::character, K::deleteKey}, {0, 1}},
        {{K::deleteKey}, {}},
        {{K::character, K::navigation, K::deleteKey}, {}},
        {{K::character, K::character, K::deleteKey, K::deleteKey}, {0, 1, 2, 3}},
        {{K::character, K::space, K::deleteKey}, {1, 2}},
        {{K::character, K::returnKey, K::deleteKey, K::deleteKey, K::deleteKey}, {0, 1, 2, 3}},
        {{K::character, K::navigation, K::character, K::deleteKey, K::deleteKey}, {2, 3}},
        {{K::deleteKey, K::character, K::deleteKey, K::character}, {1, 2}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyKind::typoIndices(row.kinds), row.typos);
}

TEST(KeyKind, AnOutOfRangeValueCountsAsTyped)
{
    // A kind made by a careless cast still behaves like a character instead of tripping anything.
    const std::vector<KeyKind> kinds = {static_cast<KeyKind::Value>(9), KeyKind::deleteKey};
    EXPECT_EQ(KeyKind::typoIndices(kinds), (std::set<std::size_t>{0, 1}));
}

} // namespace
} // namespace qc
