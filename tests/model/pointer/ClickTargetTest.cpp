/*
 * Checks how ClickTarget::plain turns accessibility role names into words for people.
 */
#include "model/pointer/ClickTarget.h"

#include <gtest/gtest.h>

namespace qc {

TEST(ClickTarget, PlainWordsOfRoles)
{
    // Known roles match whole and have fixed wording. Others lose a leading "AX", exact in case,
    // and are split before each capital: "AXURLField" gives "u r l field", and "AXCheckBoxLike"
    // gives "check box like" though "AXCheckBox" is "checkbox".
    const std::pair<const char*, const char*> cases[] = {
        {"AXTextField", "text field"},
        {"AXSearchField", "search field"},
        {"AXTextArea", "text area"},
        {"AXComboBox", "combo box"},
        {"AXPopUpButton", "pop-up button"},
        {"AXMenuButton", "pop-up button"},
        {"AXCheckBox", "checkbox"},
        {"AXRadioButton", "radio button"},
        {"AXMenuBarItem", "menu bar item"},
        {"AXDisclosureTriangle", "disclosure triangle"},
        {"AXButton", "button"},
        {"AXStaticText", "static text"},
        {"AXUnknown", "unknown"},
        {"AXCheckBoxLike", "check box like"},
        {"axCheckBox", "ax check box"},
        {"Custom", "custom"},
        {"AXURLField", "u r l field"},
        {"AX", ""},
        {"", ""},
    };
    for (const auto& [role, words] : cases)
        EXPECT_EQ(ClickTarget::plain(role), words) << role;
}

} // namespace qc
