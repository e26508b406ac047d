/*
 * Stores click targets as JSON and puts their role names into words. Reading and writing keep the
 * role as it was found; only `plain` rewords it, from a fixed table first and by a general rule
 * after that.
 */
#include "model/pointer/ClickTarget.h"

#include "model/pointer/StrictJson.h"

#include <array>
#include <utility>

namespace qc {

nlohmann::json ClickTarget::toJson() const
{
    nlohmann::json json = {{"t", t}, {"role", role}};
    // Each part of the frame is written only when known, so a partly known frame comes back just
    // as partial.
    if (x)
        json["x"] = *x;
    if (y)
        json["y"] = *y;
    if (w)
        json["w"] = *w;
    if (h)
        json["h"] = *h;
    return json;
}

Result<ClickTarget, std::string> ClickTarget::fromJson(const nlohmann::json& json)
{
    using namespace strict_json;
    return decoded<ClickTarget>([&] {
        object(json, "a click target");
        return ClickTarget{number(json, "t"),         string(json, "role"),      optionalNumber(json, "x"),
                           optionalNumber(json, "y"), optionalNumber(json, "w"), optionalNumber(json, "h")};
    });
}

std::string ClickTarget::plain(std::string_view role)
{
    // Roles whose words the general rule would split or name badly.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> named{{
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
    }};
    // The table has to be asked before the general rule, which would make "check box" of
    // "AXCheckBox". The match is exact, letter case included.
    for (const auto& [name, words] : named) {
        if (name == role)
            return std::string(words);
    }

    if (role.starts_with("AX"))
        role.remove_prefix(2);
    std::string words;
    words.reserve(role.size() + 4);
    for (const char c : role) {
        // ASCII only, so the result never depends on the user's locale.
        if (c >= 'A' && c <= 'Z') {
            // Each capital starts a new word, except that no space goes before the first:
            // "StaticText" gives "static text".
            if (!words.empty())
                words += ' ';
            words += char(c - 'A' + 'a');
        } else {
            words += c;
        }
    }
    return words;
}

} // namespace qc
