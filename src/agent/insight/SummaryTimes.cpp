/*
 * Pairs recording times with their place in the edited video, rounded to two decimals, for the
 * summary's JSON rows.
 */
#include "agent/insight/SummaryTimes.h"

#include "agent/insight/DecimalNumber.h"

namespace qc::agent {

nlohmann::json SummaryTimes::at(double t) const
{
    // Both ends count as cut: with a cut from 5 to 8, a moment at exactly 8 has no output time.
    for (const auto& [start, end] : cuts)
        if (t >= start && t <= end)
            return nlohmann::json{{"t", decimal(t, 2)}, {"out", nullptr}};
    return nlohmann::json{{"t", decimal(t, 2)}, {"out", decimal(map.output(t), 2)}};
}

nlohmann::json SummaryTimes::stretch(double start, double end) const
{
    nlohmann::json row = at(start);
    const nlohmann::json tail = at(end);
    row["end"] = tail["t"];
    row["out_end"] = tail["out"];
    return row;
}

// Goes straight to the map instead of through at, which would give null for a cut's own ends.
nlohmann::json SummaryTimes::span(double start, double end) const
{
    return nlohmann::json{{"start", decimal(start, 2)},
                          {"end", decimal(end, 2)},
                          {"out_start", decimal(map.output(start), 2)},
                          {"out_end", decimal(map.output(end), 2)}};
}

} // namespace qc::agent
