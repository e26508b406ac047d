#pragma once

#include "base/Result.h"
#include "model/look/RGBAColor.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc {

// The tint colour and the timing of the generated text-highlight performance.
struct HighlightSettings {
    RGBAColor color{0.7, 0.84, 1.0, 1.0};
    double startPause = 1.0;
    double moveTime = 0.8;
    // Characters per second of a drag across the words.
    double selectSpeed = 30;
    double pauseAfter = 0.6;
    double endPause = 1.5;

    // Every key is optional; a present value of the wrong type fails the record.
    static Result<HighlightSettings, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    // Both give the same pointer performance: every field but the colour is equal.
    bool sameTiming(const HighlightSettings& other) const
    {
        return startPause == other.startPause && moveTime == other.moveTime && selectSpeed == other.selectSpeed &&
               pauseAfter == other.pauseAfter && endPause == other.endPause;
    }

    bool operator==(const HighlightSettings&) const = default;
};

} // namespace qc
