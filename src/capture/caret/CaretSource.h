#pragma once

#include "platform/accessibility/AccessibilityTypes.h"

#include <optional>
#include <string>

namespace qc {

// What the caret and click-target searches ask of the accessibility tree. The desktop's tree
// answers through AT-SPI; tests answer with a small tree of their own.
class CaretSource {
public:
    using Element = accessibility::Element;
    using ScreenRect = accessibility::ScreenRect;
    using TextRange = accessibility::TextRange;

    virtual ~CaretSource() = default;

    virtual std::optional<Element> focused() = 0;
    // The element that last reported a caret move (content that keeps its caret in a child of
    // the focused element reports it there).
    virtual std::optional<Element> caretMover() = 0;
    virtual std::optional<Element> elementAt(int x, int y) = 0;
    virtual std::optional<Element> parent(const Element& element) = 0;
    // The role word ("AXTextField"), nothing when the role can't be read.
    virtual std::optional<std::string> role(const Element& element) = 0;
    virtual bool isSearchField(const Element& element) = 0;
    virtual std::optional<ScreenRect> frame(const Element& element) = 0;

    virtual bool hasText(const Element& element) = 0;
    virtual std::optional<TextRange> selection(const Element& element) = 0;
    virtual std::optional<int> caretOffset(const Element& element) = 0;
    virtual std::optional<ScreenRect> characterExtents(const Element& element, int offset) = 0;
    virtual std::optional<ScreenRect> rangeExtents(const Element& element, TextRange range) = 0;
};

} // namespace qc
