#pragma once

#include "base/Result.h"
#include "base/Uuid.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace qc {

// A stretch of the recording in which typing is sped up. Times are recording seconds.
struct TypingEdit {
    Uuid id;
    double start = 0;
    double end = 0;
    // Keystrokes per second wanted; the pause after a keystroke is cut to 1/pace seconds
    // (1 s when pace is 1 or less).
    double pace = 14;
    // Ramp the pace in and out over the first and last keystrokes.
    bool ease = true;
    // Cut mistyped keystrokes and the deletes that removed them.
    bool removeTypos = true;
    // Until when the voice is still talking; the sped-up typing is stretched to last until
    // 0.3 s after it.
    std::optional<double> speechUntil;

    bool operator==(const TypingEdit&) const = default;

    // Every field; "speechUntil" only when set.
    nlohmann::json toJson() const;
    // Fails when the value is not an object, when "id", "start" or "end" is missing or unreadable,
    // or when any other key holds a value of the wrong type. Absent keys (or null) take the
    // defaults above.
    static Result<TypingEdit, std::string> fromJson(const nlohmann::json& value);
};

} // namespace qc
