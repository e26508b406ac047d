#pragma once

#include "base/Result.h"
#include "base/Uuid.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc {

// One highlighted range of words of a still picture's text, by word index (both inclusive).
struct TextHighlight {
    Uuid id = Uuid::make();
    int first = 0;
    int last = 0;

    // All three keys are required.
    static Result<TextHighlight, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const TextHighlight&) const = default;
};

} // namespace qc
