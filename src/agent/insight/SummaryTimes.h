#pragma once

#include "model/timemap/TimeMap.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace qc::agent {

// The summary's rows of times: recording seconds beside seconds of the edited video, null
// where the moment is cut out.
struct SummaryTimes {
    TimeMap map;
    std::vector<std::pair<double, double>> cuts; // each cut as stored, both ends inside

    // {"t", "out"}: "out" is null when `t` lies in a cut.
    nlohmann::json at(double t) const;
    // The moment row of `start` with "end" and "out_end" from that of `end`.
    nlohmann::json stretch(double start, double end) const;
    // An edit's own span: "start", "end", "out_start", "out_end", never null.
    nlohmann::json span(double start, double end) const;
};

} // namespace qc::agent
