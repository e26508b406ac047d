#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace qc {

// A mouse press or release: when, where and which button (0 primary, 1 secondary, 2 and up the
// others).
struct ClickEvent {
    double t = 0;
    double x = 0;
    double y = 0;
    std::int64_t button = 0;

    nlohmann::json toJson() const;
    static Result<ClickEvent, std::string> fromJson(const nlohmann::json& json);

    bool operator==(const ClickEvent&) const = default;
};

} // namespace qc
