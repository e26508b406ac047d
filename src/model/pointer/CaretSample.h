#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc {

// A text caret or selection rectangle found through the accessibility interface. `exact` is
// false when the rectangle is only the frame of the focused text field, text area or combo box.
struct CaretSample {
    double t = 0;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool exact = false;

    nlohmann::json toJson() const;
    static Result<CaretSample, std::string> fromJson(const nlohmann::json& json);

    bool operator==(const CaretSample&) const = default;
};

} // namespace qc
