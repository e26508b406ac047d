#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qc {

// The interface element found under a left click. `role` is an accessibility role name in the
// "AXButton" style, or "AXUnknown" when nothing of interest was there. The frame (x, y, w, h)
// is absent when unknown; each of the four is read on its own.
struct ClickTarget {
    double t = 0;
    std::string role;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> w;
    std::optional<double> h;

    nlohmann::json toJson() const;
    static Result<ClickTarget, std::string> fromJson(const nlohmann::json& json);

    // The role in plain words for a reader: "AXCheckBox" is "checkbox", "AXStaticText" is
    // "static text", and an unknown "AXFooBar" is "foo bar".
    static std::string plain(std::string_view role);

    bool operator==(const ClickTarget&) const = default;
};

} // namespace qc
