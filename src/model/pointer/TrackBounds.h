#pragma once

#include "model/pointer/CursorTrack.h"

#include <cstddef>
#include <optional>

namespace qc {

// A pointer record held to what its movie shows.
struct BoundedTrack {
    CursorTrack track;
    std::size_t leftOut = 0; // entries and pauses that were not kept
};

// Keeps, of a record made from what a take wrote as it ran, only what can belong to its movie:
// every timed entry lies from 0 to `duration` (no upper bound when the movie's length is not
// known) and every number of it is finite, with positions within a hundred times the recorded
// rectangle. Of the pointer samples before 0, the last stays, as a finished take keeps it: it
// says where the pointer is when the picture starts. A pause is kept when it starts within the movie and lasts some time on
// it (one that ends before it starts, or at once, is left out), and it ends at the movie's end
// at the latest. A screen size that is not a
// positive, finite number of points is taken from `pixels` when the movie tells it.
BoundedTrack withinMovie(CursorTrack track, std::optional<double> duration, std::optional<std::pair<int, int>> pixels);

} // namespace qc
