#pragma once

#include "base/Result.h"
#include "base/Uuid.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace qc {

// A still frame shown for a while at one point of the recording.
struct FrameHold {
    Uuid id;
    // Recording second at which the picture stops; any negative value means the end of the
    // kept video (after cuts).
    double at = -1;
    // How long the still is shown, seconds; never negative.
    double length = 0;

    bool operator==(const FrameHold&) const = default;

    nlohmann::json toJson() const;
    // Fails only when the value is not an object. Each key reads on its own: a missing or
    // unreadable "id" gives a fresh identifier, "at" gives -1 (the end), "length" gives 0; a
    // negative or non-numeric length becomes 0.
    static Result<FrameHold, std::string> fromJson(const nlohmann::json& value);
};

} // namespace qc
