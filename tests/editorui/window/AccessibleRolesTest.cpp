// Every object a screen reader finds in the editor window, read from the real window over the
// accessibility bus with each card of the look column open in turn: what the keyboard can rest
// on is a control of a known kind with a name a person would call it, no name carries its keys
// (they are in the help), and the window's controls have the roles of what they are.
#include "WindowFixture.h"

#include "editorui/window/LookColumn.h"
#include "support/ScreenReaderProcess.h"
#include "ui-kit/access/KitAccessibility.h"

#include <atspi/atspi-constants.h>

#include <QAbstractButton>

#include <map>
#include <set>

namespace qc::editorui::test {
namespace {

using qc::test::AccessibleNode;

// What the keyboard may rest on, by role.
const std::map<unsigned, const char*> kControlRoles = {
    {ATSPI_ROLE_PUSH_BUTTON, "push button"}, {ATSPI_ROLE_TOGGLE_BUTTON, "toggle button"},
    {ATSPI_ROLE_RADIO_BUTTON, "radio button"}, {ATSPI_ROLE_CHECK_BOX, "check box"},
    {ATSPI_ROLE_SLIDER, "slider"}, {ATSPI_ROLE_SPIN_BUTTON, "spin button"},
    {ATSPI_ROLE_TEXT, "text"}, {ATSPI_ROLE_ENTRY, "entry"}, {ATSPI_ROLE_LIST_ITEM, "list item"},
    {ATSPI_ROLE_COMBO_BOX, "combo box"}, {ATSPI_ROLE_PAGE_TAB, "page tab"}, {ATSPI_ROLE_ANIMATION, "animation"},
    // A text the keyboard rests on to act on it (the recording's name, renamed with F2) says how
    // in its description.
    {ATSPI_ROLE_LABEL, "label"}};

const std::map<unsigned, const char*> kRoleNames = [] {
    auto names = kControlRoles;
    names.emplace(ATSPI_ROLE_LIST, "list");
    names.emplace(ATSPI_ROLE_PANEL, "panel");
    return names;
}();

// Names that say nothing of what a control is.
bool generic(const QString& name)
{
    static const std::set<QString> words = {"",       "button", "widget", "panel", "item", "label",
                                            "filler", "control", "qwidget", "frame", "object"};
    return words.count(name.trimmed().toLower()) > 0 || name.contains(QLatin1String("::"));
}

std::string line(const AccessibleNode& node)
{
    return std::to_string(node.role) + " '" + node.name.toStdString() + "' (" + node.description.toStdString() + ")";
}

TEST_F(EditorWindowTest, EveryObjectOfTheTreeHasTheRoleAndNameOfWhatItIs)
{
    installKitAccessibility();
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    ASSERT_NO_FATAL_FAILURE(open(spec));
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));

    // The card chosen is kept for every window to come: it is put back as it was.
    const bool wasOpen = window->look()->cardOpen();
    const LookPanel wasPanel = window->look()->panel();
    std::vector<AccessibleNode> seen;
    for (LookPanel panel : window->look()->offered()) {
        QAbstractButton* rail = window->look()->button(panel);
        if (!window->look()->cardOpen() || window->look()->panel() != panel)
            rail->click();
        ASSERT_TRUE(spinUntil([&] { return window->look()->cardOpen() && window->look()->panel() == panel; }));
        // The tree once the card's controls are on the bus.
        const QString heading = rail->accessibleName();
        std::vector<AccessibleNode> nodes;
        ASSERT_TRUE(spinUntil([&] {
            nodes = qc::test::readAccessibleTree();
            return std::any_of(nodes.begin(), nodes.end(), [&](const AccessibleNode& n) {
                return n.role == ATSPI_ROLE_LABEL && n.name == heading && n.has(ATSPI_STATE_SHOWING);
            });
        })) << heading.toStdString() << " card never showed";
        for (const AccessibleNode& node : nodes) {
            if (!node.has(ATSPI_STATE_SHOWING) || node.role == ATSPI_ROLE_APPLICATION || node.role == ATSPI_ROLE_FRAME)
                continue;
            // Each object once, however many cards it was seen with.
            if (std::none_of(seen.begin(), seen.end(), [&](const AccessibleNode& n) {
                    return n.role == node.role && n.name == node.name && n.description == node.description;
                }))
                seen.push_back(node);
        }
    }
    if (!window->look()->cardOpen() || window->look()->panel() != wasPanel)
        window->look()->button(wasPanel)->click();
    ASSERT_TRUE(spinUntil([&] { return window->look()->cardOpen() && window->look()->panel() == wasPanel; }));
    if (!wasOpen) {
        window->look()->button(wasPanel)->click();
        ASSERT_TRUE(spinUntil([&] { return !window->look()->cardOpen(); }));
    }

    for (const AccessibleNode& node : seen) {
        EXPECT_FALSE(node.name.contains(QLatin1String("(Ctrl")) || node.name.contains(QLatin1String("(Shift")))
            << "keys in the name of " << line(node);
        EXPECT_FALSE(node.name.contains(QLatin1String("::"))) << "a class name for a name: " << line(node);
        if (!node.has(ATSPI_STATE_FOCUSABLE))
            continue;
        EXPECT_TRUE(kControlRoles.count(node.role)) << "the keyboard rests on something of no control's kind: " << line(node);
        EXPECT_FALSE(generic(node.name)) << "no name of its own: " << line(node);
        if (node.role == ATSPI_ROLE_LABEL)
            EXPECT_FALSE(node.description.isEmpty()) << "a text the keyboard rests on that says nothing of why: " << line(node);
    }

    // The window's own controls, each with its role.
    const struct {
        unsigned role;
        const char* name;
    } controls[] = {
        {ATSPI_ROLE_PUSH_BUTTON, "New Recording"},
        {ATSPI_ROLE_PUSH_BUTTON, "Show Recording in the File Manager"},
        {ATSPI_ROLE_LABEL, "Recording name Fixture"},
        {ATSPI_ROLE_PUSH_BUTTON, "Undo"},
        {ATSPI_ROLE_PUSH_BUTTON, "Redo"},
        {ATSPI_ROLE_PUSH_BUTTON, "Export"},
        {ATSPI_ROLE_ANIMATION, "Preview"},
        {ATSPI_ROLE_PUSH_BUTTON, "Canvas"},
        {ATSPI_ROLE_PUSH_BUTTON, "Transcript"},
        {ATSPI_ROLE_SPIN_BUTTON, "Timeline"},
        {ATSPI_ROLE_PUSH_BUTTON, "Play"},
        {ATSPI_ROLE_PUSH_BUTTON, "Playhead 0 seconds, frame 0"},
        {ATSPI_ROLE_CHECK_BOX, "Audio"},
        {ATSPI_ROLE_SLIDER, "Timeline zoom"},
        {ATSPI_ROLE_PUSH_BUTTON, "Split"},
        {ATSPI_ROLE_PUSH_BUTTON, "Edit cursor path"},
        {ATSPI_ROLE_LIST, "Lanes"},
        {ATSPI_ROLE_PANEL, "Clip lane"},
        {ATSPI_ROLE_RADIO_BUTTON, "1080p"},
        {ATSPI_ROLE_RADIO_BUTTON, "30"},
        {ATSPI_ROLE_CHECK_BOX, "Motion blur"},
        {ATSPI_ROLE_SLIDER, "Padding"},
        {ATSPI_ROLE_RADIO_BUTTON, "Gradient"},
        {ATSPI_ROLE_RADIO_BUTTON, "Violet gradient"},
        {ATSPI_ROLE_SLIDER, "Cursor size"},
        {ATSPI_ROLE_CHECK_BOX, "Click ripple"},
        {ATSPI_ROLE_SLIDER, "Microphone"},
        {ATSPI_ROLE_PUSH_BUTTON, "Add Audio File…"},
        {ATSPI_ROLE_CHECK_BOX, "Show subtitles"},
        {ATSPI_ROLE_PUSH_BUTTON, "Transcribe"},
    };
    for (const auto& control : controls) {
        const QString name = QString::fromUtf8(control.name);
        std::string roles;
        bool found = false;
        for (const AccessibleNode& n : seen)
            if (n.name == name) {
                found = found || n.role == control.role;
                roles += " " + std::to_string(n.role);
            }
        EXPECT_TRUE(found) << "'" << control.name << "' should be of the role " << kRoleNames.at(control.role)
                           << "; objects of that name have the roles" << (roles.empty() ? " (none)" : roles);
    }
    // A lane is where blocks lie, not one of them: the keys never rest on it.
    for (const AccessibleNode& node : seen)
        if (node.name.endsWith(QLatin1String(" lane")))
            EXPECT_FALSE(node.has(ATSPI_STATE_FOCUSABLE) || node.has(ATSPI_STATE_SELECTABLE)) << line(node);
}

} // namespace
} // namespace qc::editorui::test
