/*
 * Maps a numeric AT-SPI role, with three hints about the element, to one fixed word through a
 * single switch that keeps no state and makes no calls. Most roles have a word of their own or
 * share one with similar roles; the hints matter only for the few roles whose word depends on more
 * than the role.
 */
#include "platform/accessibility/RoleWords.h"

#include <atspi/atspi-constants.h>

namespace qc::accessibility {

// `multiLine` is read only for text, entry and password roles, `editable` only for combo boxes and
// `inMenuBar` only for menus. A caller can leave the hints at false for other roles without
// changing the result.
std::string roleWord(std::uint32_t atspiRole, bool multiLine, bool editable, bool inMenuBar)
{
    // The number comes from another application and may match no enumerator; such a value reaches
    // the default case.
    switch (static_cast<AtspiRole>(atspiRole)) {
    // Text input
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
        // The same role covers both kinds of field, so the state decides: an entry gives
        // "AXTextField", and with the multi-line state "AXTextArea".
        return multiLine ? "AXTextArea" : "AXTextField";
    case ATSPI_ROLE_EDITBAR:
        return "AXTextField";
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
    case ATSPI_ROLE_TERMINAL:
        // These are text areas whatever `multiLine` says.
        return "AXTextArea";
    case ATSPI_ROLE_DOCUMENT_WEB:
        return "AXWebArea";
    case ATSPI_ROLE_COMBO_BOX:
        // Without the editable state the box only offers a choice, so it counts as a pop-up
        // button.
        return editable ? "AXComboBox" : "AXPopUpButton";
    case ATSPI_ROLE_DATE_EDITOR:
        return "AXDateField";

    // Buttons and choices
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_COLUMN_HEADER:
    case ATSPI_ROLE_TABLE_COLUMN_HEADER:
        // Column headers are grouped with buttons, while row headers further down are cells.
        return "AXButton";
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return "AXMenuButton";
    case ATSPI_ROLE_CHECK_BOX:
        return "AXCheckBox";
    case ATSPI_ROLE_RADIO_BUTTON:
        return "AXRadioButton";
    case ATSPI_ROLE_LINK:
        return "AXLink";
    case ATSPI_ROLE_PAGE_TAB:
        return "AXTab";
    case ATSPI_ROLE_PAGE_TAB_LIST:
        return "AXTabGroup";
    case ATSPI_ROLE_SLIDER:
    case ATSPI_ROLE_DIAL:
        return "AXSlider";
    case ATSPI_ROLE_SPIN_BUTTON:
        return "AXIncrementor";
    case ATSPI_ROLE_SCROLL_BAR:
        return "AXScrollBar";
    case ATSPI_ROLE_PROGRESS_BAR:
        return "AXProgressIndicator";
    case ATSPI_ROLE_LEVEL_BAR:
    case ATSPI_ROLE_RATING:
        return "AXLevelIndicator";

    // Menus
    case ATSPI_ROLE_MENU:
        // A menu that opens from another menu gets the same word as a plain item; only a direct
        // child of the menu bar is told apart.
        return inMenuBar ? "AXMenuBarItem" : "AXMenuItem";
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
        return "AXMenuItem";
    case ATSPI_ROLE_MENU_BAR:
        return "AXMenuBar";
    case ATSPI_ROLE_POPUP_MENU:
        // Only the pop-up role gives "AXMenu"; an ordinary menu never does, because it is named
        // after the entry that opens it.
        return "AXMenu";

    // Lists, tables and trees
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_ROW_HEADER:
    case ATSPI_ROLE_TABLE_ROW_HEADER:
        return "AXCell";
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TREE_ITEM:
        // Table rows, list items and tree items share this word, so it doesn't tell which kind of
        // container the element is in.
        return "AXRow";
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TREE_TABLE:
    case ATSPI_ROLE_DOCUMENT_SPREADSHEET:
        // A tree with columns counts as a table; only the plain tree role below becomes an
        // outline.
        return "AXTable";
    case ATSPI_ROLE_TREE:
        return "AXOutline";
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_AUTOCOMPLETE:
    case ATSPI_ROLE_DESCRIPTION_LIST:
        return "AXList";

    // Pictures
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_ICON:
    case ATSPI_ROLE_DESKTOP_ICON:
    case ATSPI_ROLE_ANIMATION:
    case ATSPI_ROLE_ARROW:
    case ATSPI_ROLE_CHART:
    case ATSPI_ROLE_IMAGE_MAP:
        return "AXImage";

    // Text that is read, not typed
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_ACCELERATOR_LABEL:
    case ATSPI_ROLE_DESCRIPTION_TERM:
    case ATSPI_ROLE_DESCRIPTION_VALUE:
        return "AXStaticText";
    case ATSPI_ROLE_HEADING:
        return "AXHeading";

    // Windows and their furniture
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_FILE_CHOOSER:
    case ATSPI_ROLE_COLOR_CHOOSER:
    case ATSPI_ROLE_FONT_CHOOSER:
    case ATSPI_ROLE_INTERNAL_FRAME:
    case ATSPI_ROLE_INPUT_METHOD_WINDOW:
        // Dialogs, alerts and choosers aren't distinguished from ordinary windows in the result.
        return "AXWindow";
    case ATSPI_ROLE_APPLICATION:
        return "AXApplication";
    case ATSPI_ROLE_TOOL_BAR:
        return "AXToolbar";
    case ATSPI_ROLE_TOOL_TIP:
        return "AXHelpTag";
    case ATSPI_ROLE_SCROLL_PANE:
        return "AXScrollArea";
    case ATSPI_ROLE_SPLIT_PANE:
        return "AXSplitGroup";
    case ATSPI_ROLE_SEPARATOR:
        return "AXSplitter";
    case ATSPI_ROLE_RULER:
        return "AXRuler";

    // Containers
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_ROOT_PANE:
    case ATSPI_ROLE_LAYERED_PANE:
    case ATSPI_ROLE_GLASS_PANE:
    case ATSPI_ROLE_OPTION_PANE:
    case ATSPI_ROLE_VIEWPORT:
    case ATSPI_ROLE_EMBEDDED:
    case ATSPI_ROLE_HEADER:
    case ATSPI_ROLE_FOOTER:
    case ATSPI_ROLE_STATUS_BAR:
    case ATSPI_ROLE_TITLE_BAR:
    case ATSPI_ROLE_INFO_BAR:
    case ATSPI_ROLE_NOTIFICATION:
    case ATSPI_ROLE_CANVAS:
    case ATSPI_ROLE_DRAWING_AREA:
    case ATSPI_ROLE_CALENDAR:
    case ATSPI_ROLE_DIRECTORY_PANE:
    case ATSPI_ROLE_DESKTOP_FRAME:
    case ATSPI_ROLE_HTML_CONTAINER:
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_DOCUMENT_PRESENTATION:
    case ATSPI_ROLE_PAGE:
    case ATSPI_ROLE_ARTICLE:
    case ATSPI_ROLE_LANDMARK:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_COMMENT:
    case ATSPI_ROLE_DEFINITION:
    case ATSPI_ROLE_FOOTNOTE:
    case ATSPI_ROLE_LOG:
    case ATSPI_ROLE_MARQUEE:
    case ATSPI_ROLE_TIMER:
    case ATSPI_ROLE_MATH:
    case ATSPI_ROLE_MATH_FRACTION:
    case ATSPI_ROLE_MATH_ROOT:
    case ATSPI_ROLE_SUBSCRIPT:
    case ATSPI_ROLE_SUPERSCRIPT:
    case ATSPI_ROLE_CONTENT_DELETION:
    case ATSPI_ROLE_CONTENT_INSERTION:
    case ATSPI_ROLE_MARK:
    case ATSPI_ROLE_SUGGESTION:
    case ATSPI_ROLE_AUDIO:
    case ATSPI_ROLE_VIDEO:
        // A group means a known role that has no closer word, unlike "AXUnknown", which means the
        // role isn't listed at all.
        return "AXGroup";

    // Because of this case the compiler may not warn when newer AT-SPI headers add a role; it
    // gives "AXUnknown" until it is listed above.
    default:
        return "AXUnknown";
    }
}

} // namespace qc::accessibility
