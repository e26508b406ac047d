#pragma once

#include "base/Result.h"
#include "base/Uuid.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <span>
#include <string>
#include <utility>

namespace qc {

// A stretch of the recording in which the drawn pointer fades out and back in. Meaningful only
// with start < end (seconds); the edit document drops any other when it reads its file.
struct CursorHide {
    Uuid id;
    double start = 0; // where the pointer starts to fade out
    double end = 0;   // where the pointer is fully back

    // Writes "id", "start" and "end".
    nlohmann::json toJson() const;

    // The id to give a hide stored without one, given the hide as read (times set, id null).
    using MissingId = std::function<Uuid(const CursorHide&)>;

    // Reads a hide. "start" and "end" are required numbers; "id", when present and not null,
    // must be an identifier string. A hide stored without an id takes `idForMissing(hide)`, or a
    // fresh random id when no function is given. A random id changes on every read; a caller
    // that needs ids stable across reads (the edit document, for merging and selection) passes
    // a function that derives the id from the hide's content.
    static Result<CursorHide, std::string> fromJson(const nlohmann::json& value, const MissingId& idForMissing = {});

    // How visible the pointer is at time `at` under the given (start, end) spans on the same
    // clock: 1 fully shown, 0 hidden. Each span fades the pointer out over its first 0.15 s and
    // back in over its last 0.15 s (over each half when shorter, reaching 0 only at the middle);
    // overlapping spans give the lowest opacity. Asked for every frame: one pass, no allocation.
    static double visibility(double at, std::span<const std::pair<double, double>> hides);

    bool operator==(const CursorHide&) const = default;
};

} // namespace qc
