/*
 * Checks findCaret() and findTarget() against an accessibility tree held in memory. FakeTree
 * answers the questions of CaretSource from a map of Nodes, so a test builds the nodes, names the
 * focused element, the caret mover or the element at a point by its path, and compares the answer.
 * An exact hit comes from measured text; an inexact one is just the element's frame. Rectangles
 * are given as x, y, width, height.
 */
#include "capture/caret/CaretSearch.h"

#include <gtest/gtest.h>

#include <map>

namespace qc {
namespace {

using accessibility::Element;
using accessibility::ScreenRect;
using accessibility::TextRange;

// A small accessibility tree: each element with what it answers.
struct Node {
    std::optional<std::string> role;
    std::optional<std::string> parent;
    std::optional<ScreenRect> frame;
    bool text = false;
    bool searchField = false;
    std::optional<TextRange> selection;
    std::optional<int> caret;
    std::map<int, ScreenRect> characters;
    std::optional<ScreenRect> selectionExtents;
};

// focus, mover and atPoint hold paths, which are keys of nodes. A path without a node is allowed:
// questions about it then answer nothing or false.
class FakeTree final : public CaretSource {
public:
    std::map<std::string, Node> nodes;
    std::optional<std::string> focus;
    std::optional<std::string> mover;
    std::optional<std::string> atPoint;

    // The bus name is the same for each element, so the path alone tells elements apart, and
    // node() looks at nothing else.
    static Element ref(const std::string& path) { return Element{":1.5", path}; }
    const Node* node(const Element& element) const
    {
        const auto found = nodes.find(element.path);
        return found == nodes.end() ? nullptr : &found->second;
    }

    std::optional<Element> focused() override { return focus ? std::optional(ref(*focus)) : std::nullopt; }
    std::optional<Element> caretMover() override { return mover ? std::optional(ref(*mover)) : std::nullopt; }
    std::optional<Element> elementAt(int, int) override
    {
        return atPoint ? std::optional(ref(*atPoint)) : std::nullopt;
    }
    std::optional<Element> parent(const Element& e) override
    {
        const Node* n = node(e);
        return n && n->parent ? std::optional(ref(*n->parent)) : std::nullopt;
    }
    std::optional<std::string> role(const Element& e) override { return node(e) ? node(e)->role : std::nullopt; }
    bool isSearchField(const Element& e) override { return node(e) && node(e)->searchField; }
    std::optional<ScreenRect> frame(const Element& e) override { return node(e) ? node(e)->frame : std::nullopt; }
    bool hasText(const Element& e) override { return node(e) && node(e)->text; }
    std::optional<TextRange> selection(const Element& e) override
    {
        return node(e) ? node(e)->selection : std::nullopt;
    }
    std::optional<int> caretOffset(const Element& e) override { return node(e) ? node(e)->caret : std::nullopt; }
    // Fails in two ways: nothing for an unknown element, an empty rectangle for a character
    // missing from the map. findCaret() must not take the second for a place at 0, 0.
    std::optional<ScreenRect> characterExtents(const Element& e, int offset) override
    {
        const Node* n = node(e);
        if (n == nullptr)
            return std::nullopt;
        const auto found = n->characters.find(offset);
        // Toolkits answer an empty rectangle at the origin for a place they can't measure.
        return found == n->characters.end() ? ScreenRect{} : found->second;
    }
    // The range is ignored: the node's selectionExtents are given whatever is asked, so a test
    // must set them to match its selection.
    std::optional<ScreenRect> rangeExtents(const Element& e, TextRange) override
    {
        return node(e) ? node(e)->selectionExtents : std::nullopt;
    }
};

const ScreenRect kFieldFrame{100, 200, 300, 30};

Node plain(std::optional<std::string> role, std::optional<std::string> parent, std::optional<ScreenRect> frame)
{
    Node node;
    node.role = std::move(role);
    node.parent = std::move(parent);
    node.frame = frame;
    return node;
}

// Two characters inside kFieldFrame: the first spans x 110 to 118, the second 118 to 127. Caret
// and selection are left unset for the test to fill in.
Node textField()
{
    Node field;
    field.role = "AXTextField";
    field.frame = kFieldFrame;
    field.text = true;
    field.characters = {{0, {110, 205, 8, 17}}, {1, {118, 205, 9, 17}}};  // "ab"
    return field;
}

TEST(FindCaret, PlacesTheCaretOnTheCharactersAroundIt)
{
    struct Case {
        const char* what;
        int caret;
        ScreenRect expected;
    };
    // Offset 2 has no character, so the tree answers an empty rectangle there and the expected x
    // comes from the character before: 118 + 9 = 127. The caret has no width but keeps the
    // character's height.
    const Case cases[] = {
        {"before the first character: its left edge", 0, {110, 205, 0, 17}},
        {"between characters: the left edge of the one after", 1, {118, 205, 0, 17}},
        {"at the end: the right edge of the last character", 2, {127, 205, 0, 17}},
    };
    for (const Case& c : cases) {
        FakeTree tree;
        tree.nodes["/field"] = textField();
        tree.nodes["/field"].caret = c.caret;
        tree.focus = "/field";
        const auto hit = findCaret(tree);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_TRUE(hit->exact) << c.what;
        EXPECT_EQ(hit->rect, c.expected) << c.what;
    }
}

TEST(FindCaret, GivesTheSelectionWhenTextIsSelected)
{
    FakeTree tree;
    tree.nodes["/field"] = textField();
    // The caret is set as well, to show that a measurable selection wins over it. The selection
    // covers both characters, so its width is 8 + 9 = 17.
    tree.nodes["/field"].caret = 2;
    tree.nodes["/field"].selection = TextRange{0, 2};
    tree.nodes["/field"].selectionExtents = ScreenRect{110, 205, 17, 17};
    tree.focus = "/field";
    const auto hit = findCaret(tree);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->exact);
    EXPECT_EQ(hit->rect, (ScreenRect{110, 205, 17, 17}));

    // A selection that can't be measured falls back to the caret.
    tree.nodes["/field"].selectionExtents = ScreenRect{0, 0, 0, 0};
    EXPECT_EQ(findCaret(tree)->rect, (ScreenRect{127, 205, 0, 17}));
}

TEST(FindCaret, FallsBackToTheFrameOfATextElementOnly)
{
    struct Case {
        const char* what;
        std::optional<std::string> role;
        bool text;
        std::optional<ScreenRect> frame;
        bool found;
    };
    // Either a text role or the presence of text is enough for the frame to count, but the frame
    // must have a height.
    const Case cases[] = {
        {"a text area without measurable text gives its frame", "AXTextArea", false, kFieldFrame, true},
        {"any element with unmeasurable text gives its frame", "AXGroup", true, kFieldFrame, true},
        {"a button gives nothing", "AXButton", false, kFieldFrame, false},
        {"an element without a role gives nothing", std::nullopt, false, kFieldFrame, false},
        {"a frame without height is no frame", "AXTextField", false, ScreenRect{100, 200, 300, 0}, false},
        {"no frame at all", "AXTextField", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        FakeTree tree;
        Node element;
        element.role = c.role;
        element.text = c.text;
        // Only an element with text gets a caret. Offset 0 then leads to the character 500 high,
        // which is rejected, so the frame is all that remains.
        element.caret = c.text ? std::optional(0) : std::nullopt;
        element.frame = c.frame;
        // Characters the toolkit can't measure: implausibly tall.
        element.characters = {{0, {110, 205, 8, 500}}};
        tree.nodes["/e"] = element;
        tree.focus = "/e";
        const auto hit = findCaret(tree);
        ASSERT_EQ(hit.has_value(), c.found) << c.what;
        if (hit) {
            EXPECT_FALSE(hit->exact) << c.what;
            EXPECT_EQ(hit->rect, *c.frame) << c.what;
        }
    }
}

TEST(FindCaret, FindsTheCaretInTheChildThatReportsItsMoves)
{
    // A document keeps focus on itself and the caret in one of its paragraphs.
    FakeTree tree;
    Node document;
    document.role = "AXWebArea";
    document.frame = ScreenRect{0, 0, 800, 600};
    tree.nodes["/doc"] = document;
    // The paragraph has no parent link to the document and no text role, so caretMover() is the
    // only way to it. Its caret at offset 1 gives the left edge of the second character, 118.
    Node paragraph = textField();
    paragraph.role = "AXGroup";
    paragraph.caret = 1;
    tree.nodes["/p"] = paragraph;
    tree.focus = "/doc";
    EXPECT_FALSE(findCaret(tree)) << "without a caret move there is nothing to go on";
    tree.mover = "/p";
    const auto hit = findCaret(tree);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->exact);
    EXPECT_EQ(hit->rect, (ScreenRect{118, 205, 0, 17}));
}

TEST(FindCaret, GivesNothingWithoutFocus)
{
    FakeTree tree;
    EXPECT_FALSE(findCaret(tree));
}

TEST(FindTarget, ClimbsToTheElementThatNamesTheClick)
{
    FakeTree tree;
    const ScreenRect buttonFrame{10, 10, 80, 24};
    tree.nodes["/window"] = plain("AXWindow", std::nullopt, ScreenRect{0, 0, 500, 500});
    tree.nodes["/button"] = plain("AXButton", "/window", buttonFrame);
    tree.nodes["/label"] = plain("AXStaticText", "/button", ScreenRect{20, 14, 40, 16});
    tree.nodes["/search"] = plain("AXTextField", "/window", kFieldFrame);
    tree.nodes["/search"].searchField = true;
    tree.nodes["/flat"] = plain("AXGroup", "/window", ScreenRect{0, 0, 0, 0});
    tree.nodes["/thin"] = plain("AXImage", "/window", ScreenRect{5, 5, 40, 0});
    // Six plain levels: the element with a role of interest lies beyond the climb.
    tree.nodes["/deep0"] = plain("AXButton", std::nullopt, buttonFrame);
    // From /deep5, five steps up reach the button at /deep0. From /deep6, five steps end at
    // /deep1, still a group, so the answer is a group with its own small frame.
    for (int level = 1; level <= 6; ++level)
        tree.nodes["/deep" + std::to_string(level)] =
            plain("AXGroup", "/deep" + std::to_string(level - 1), ScreenRect{1, 1, 2, 2});
    tree.nodes["/roleless"] = plain(std::nullopt, std::nullopt, std::nullopt);

    struct Case {
        const char* at;
        std::string role;
        std::optional<ScreenRect> frame;
    };
    // A search field is told as AXSearchField though its role says AXTextField, and a missing role
    // becomes AXUnknown. A frame of 0 by 0 is dropped, but 40 by 0 is kept, whereas findCaret()
    // treats a frame without height as none.
    const Case cases[] = {
        {"/label", "AXButton", buttonFrame},
        {"/search", "AXSearchField", kFieldFrame},
        {"/flat", "AXGroup", std::nullopt},
        {"/thin", "AXImage", ScreenRect{5, 5, 40, 0}},
        {"/deep6", "AXGroup", ScreenRect{1, 1, 2, 2}},
        {"/deep5", "AXButton", buttonFrame},
        {"/roleless", "AXUnknown", std::nullopt},
    };
    for (const Case& c : cases) {
        tree.atPoint = c.at;
        // The coordinates don't matter: FakeTree ignores them and answers with atPoint.
        const auto hit = findTarget(tree, 0, 0);
        ASSERT_TRUE(hit) << c.at;
        EXPECT_EQ(hit->role, c.role) << c.at;
        EXPECT_EQ(hit->frame, c.frame) << c.at;
    }
    tree.atPoint.reset();
    EXPECT_FALSE(findTarget(tree, 0, 0));
}

} // namespace
} // namespace qc
