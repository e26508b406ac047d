#pragma once

#include "pointer/parks/PointerPark.h"

#include <span>
#include <vector>

namespace qc::pointer {

// Moves a pointer position onto the parks active at an output time. Built once from the parks
// (sorted by arrival, as makeParks returns them); afterwards read-only, so any thread may use it.
// A look-up is a binary search plus the few parks whose windows overlap the time.
class ParkRule {
public:
    ParkRule() = default;
    explicit ParkRule(std::vector<PointerPark> parks);

    // The position `p` (screen fractions) as the parks move it at output time `o`.
    PathPoint apply(PathPoint p, double o) const;

    const std::vector<PointerPark>& parks() const { return parks_; }

    // How far a park has moved the pointer at `o`: 0 outside its windows, rising to 1 over the
    // arrival, 1 while parked and falling to 0 over the leaving.
    static double weight(const PointerPark& park, double o);

private:
    std::vector<PointerPark> parks_;
    std::vector<double> arrivals_;  // arrive.lower per park
    // Per park, the latest leave.upper of it and every park before it (never falls), so the
    // first park still open at a time is found by binary search.
    std::vector<double> reach_;
};

} // namespace qc::pointer
