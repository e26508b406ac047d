#include "capture/caret/CaretSearch.h"

#include <array>
#include <set>

namespace qc {
namespace {

using accessibility::ScreenRect;
using accessibility::TextRange;

const std::array<std::string, 3> kTextRoles = {"AXTextField", "AXTextArea", "AXComboBox"};

const std::set<std::string> kRolesOfInterest = {
    "AXTextField", "AXTextArea", "AXComboBox", "AXButton", "AXLink", "AXMenuItem",
    "AXMenuButton", "AXPopUpButton", "AXCheckBox", "AXRadioButton", "AXTab", "AXSlider",
    "AXCell", "AXRow", "AXImage", "AXMenuBarItem", "AXDisclosureTriangle",
};

constexpr int kMostClimbs = 5;

// Toolkits answer with an empty rectangle at the origin, or one of absurd height, for text
// they can't measure.
bool plausible(const ScreenRect& r)
{
    return r.height > 1 && r.height < 400 && !(r.x == 0 && r.y == 0 && r.width == 0);
}

std::optional<ScreenRect> measured(std::optional<ScreenRect> rect)
{
    if (rect && plausible(*rect))
        return rect;
    return std::nullopt;
}

ScreenRect caretAt(double x, const ScreenRect& line)
{
    return ScreenRect{x, line.y, 0, line.height};
}

// The caret of one element through its text interface. `hadText` tells whether it has one.
std::optional<CaretHit> textCaret(CaretSource& source, const CaretSource::Element& element, bool& hadText)
{
    hadText = source.hasText(element);
    if (!hadText)
        return std::nullopt;
    if (auto range = source.selection(element)) {
        if (auto rect = measured(source.rangeExtents(element, *range)))
            return CaretHit{*rect, true};
    }
    const auto offset = source.caretOffset(element);
    if (!offset)
        return std::nullopt;
    // The caret stands at the left edge of the character after it; at the end of the text, or
    // where that character can't be measured, at the right edge of the character before it.
    if (auto after = measured(source.characterExtents(element, *offset)))
        return CaretHit{caretAt(after->x, *after), true};
    if (*offset > 0) {
        if (auto before = measured(source.characterExtents(element, *offset - 1)))
            return CaretHit{caretAt(before->x + before->width, *before), true};
    }
    return std::nullopt;
}

bool isTextRole(const std::optional<std::string>& role)
{
    for (const std::string& text : kTextRoles) {
        if (role == text)
            return true;
    }
    return false;
}

} // namespace

std::optional<CaretHit> findCaret(CaretSource& source)
{
    const auto focused = source.focused();
    if (!focused)
        return std::nullopt;

    bool hadText = false;
    if (auto hit = textCaret(source, *focused, hadText))
        return hit;

    // Documents and web pages keep the caret in a paragraph below the focused element, which
    // reports its moves itself.
    if (auto mover = source.caretMover(); mover && mover != focused && mover->service == focused->service) {
        bool moverText = false;
        if (auto hit = textCaret(source, *mover, moverText))
            return hit;
    }

    if (!hadText && !isTextRole(source.role(*focused)))
        return std::nullopt;
    const auto frame = source.frame(*focused);
    if (frame && frame->width > 0 && frame->height > 0)
        return CaretHit{*frame, false};
    return std::nullopt;
}

std::optional<TargetHit> findTarget(CaretSource& source, int x, int y)
{
    const auto under = source.elementAt(x, y);
    if (!under)
        return std::nullopt;
    CaretSource::Element reported = *under;
    std::string role = source.role(reported).value_or("AXUnknown");

    CaretSource::Element node = reported;
    for (int climb = 0; climb < kMostClimbs && !kRolesOfInterest.count(role); ++climb) {
        const auto up = source.parent(node);
        if (!up)
            break;
        const auto upRole = source.role(*up);
        if (!upRole)
            break;
        if (kRolesOfInterest.count(*upRole)) {
            reported = *up;
            role = *upRole;
        }
        node = *up;
    }

    TargetHit hit{role, std::nullopt};
    if (auto frame = source.frame(reported); frame && frame->width > 0)
        hit.frame = frame;
    if (hit.role == "AXTextField" && source.isSearchField(reported))
        hit.role = "AXSearchField";
    return hit;
}

} // namespace qc
