/*
 * Holds roleWord to a table that pairs AT-SPI roles with the AX words expected for them. The role
 * alone doesn't settle the answer: three flags travel with it, and rows that differ in a single
 * flag show where that flag counts. A last check outside the table passes a role number beyond the
 * end of the enumeration and expects the fallback word.
 */
#include "platform/accessibility/RoleWords.h"

#include <atspi/atspi-constants.h>
#include <gtest/gtest.h>

namespace qc::accessibility {
namespace {

TEST(RoleWords, PutsAtspiRolesIntoTheWordsThePointerRecordStores)
{
    struct Case {
        AtspiRole role;
        // For ATSPI_ROLE_TEXT, multiLine changes AXTextField to AXTextArea. For
        // ATSPI_ROLE_COMBO_BOX, editable changes AXPopUpButton to AXComboBox. For ATSPI_ROLE_MENU,
        // inMenuBar changes AXMenuItem to AXMenuBarItem.
        bool multiLine, editable, inMenuBar;
        const char* word;
    };
    // The booleans are positional, so swapping two of them in a row still compiles but tests a
    // different case.
    const Case cases[] = {
        {ATSPI_ROLE_TEXT, false, false, false, "AXTextField"},  // a one-line field (QLineEdit)
        {ATSPI_ROLE_TEXT, true, false, false, "AXTextArea"},    // a text view
        {ATSPI_ROLE_ENTRY, false, false, false, "AXTextField"},
        {ATSPI_ROLE_PASSWORD_TEXT, false, false, false, "AXTextField"},
        {ATSPI_ROLE_DOCUMENT_TEXT, false, false, false, "AXTextArea"},
        {ATSPI_ROLE_TERMINAL, false, false, false, "AXTextArea"},
        {ATSPI_ROLE_COMBO_BOX, false, true, false, "AXComboBox"},
        {ATSPI_ROLE_COMBO_BOX, false, false, false, "AXPopUpButton"},
        {ATSPI_ROLE_PUSH_BUTTON, false, false, false, "AXButton"},
        {ATSPI_ROLE_CHECK_BOX, false, false, false, "AXCheckBox"},
        {ATSPI_ROLE_RADIO_BUTTON, false, false, false, "AXRadioButton"},
        {ATSPI_ROLE_LINK, false, false, false, "AXLink"},
        {ATSPI_ROLE_PAGE_TAB, false, false, false, "AXTab"},
        {ATSPI_ROLE_MENU, false, false, true, "AXMenuBarItem"},
        {ATSPI_ROLE_MENU, false, false, false, "AXMenuItem"},
        {ATSPI_ROLE_CHECK_MENU_ITEM, false, false, false, "AXMenuItem"},
        {ATSPI_ROLE_TABLE_CELL, false, false, false, "AXCell"},
        {ATSPI_ROLE_LIST_ITEM, false, false, false, "AXRow"},
        {ATSPI_ROLE_ICON, false, false, false, "AXImage"},
        {ATSPI_ROLE_LABEL, false, false, false, "AXStaticText"},
        {ATSPI_ROLE_FRAME, false, false, false, "AXWindow"},
        {ATSPI_ROLE_PANEL, false, false, false, "AXGroup"},
        {ATSPI_ROLE_UNKNOWN, false, false, false, "AXUnknown"},
        {ATSPI_ROLE_INVALID, false, false, false, "AXUnknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roleWord(c.role, c.multiLine, c.editable, c.inMenuBar), c.word) << c.role;
    // Roles added to AT-SPI after this table was written have no word yet.
    EXPECT_EQ(roleWord(ATSPI_ROLE_LAST_DEFINED + 5), "AXUnknown");
}

} // namespace
} // namespace qc::accessibility
