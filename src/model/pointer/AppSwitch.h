#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qc {

// The frontmost application changed. `name` is its display name, else its application id,
// else "App".
struct AppSwitch {
    double t = 0;
    std::string name;
    std::optional<std::string> bundleID;

    nlohmann::json toJson() const;
    static Result<AppSwitch, std::string> fromJson(const nlohmann::json& json);

    bool operator==(const AppSwitch&) const = default;
};

} // namespace qc
