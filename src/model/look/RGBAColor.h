#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc {

// A colour with opacity; components are 0...1 but are stored as given, never clamped.
struct RGBAColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // All four keys are required.
    static Result<RGBAColor, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const RGBAColor&) const = default;
};

} // namespace qc
