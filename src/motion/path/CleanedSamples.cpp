/*
 * Serves cleaned pointer samples from one cache shared by all callers, so repeated requests for
 * the same record and pause can share one immutable vector. A miss runs CursorPath::cleaned on the
 * track its key holds.
 */
#include "motion/path/CleanedSamples.h"

#include "motion/path/CursorPath.h"

#include "base/kept/RecentlyMade.h"

namespace qc {
namespace {

struct Key {
    std::shared_ptr<const CursorTrack> track; // never null
    double minStop = 0;
};

RecentlyMade<Key, std::vector<CursorSample>>& kept()
{
    static RecentlyMade<Key, std::vector<CursorSample>> cache(2);
    return cache;
}

} // namespace

std::shared_ptr<const std::vector<CursorSample>> cleanedSamples(const std::shared_ptr<const CursorTrack>& track,
                                                                double minStop)
{
    // An empty track stands in for null, which keeps the key's pointer dereferenceable.
    const auto record = track ? track : std::make_shared<const CursorTrack>();
    return kept().get(
        [&](const Key& key) {
            // Comparing pointers first spares a sample-by-sample comparison.
            return key.minStop == minStop && (key.track == record || key.track->samples == record->samples);
        },
        [&] { return Key{record, minStop}; },
        [](const Key& key) {
            return std::make_shared<const std::vector<CursorSample>>(CursorPath::cleaned(key.track->samples, key.minStop));
        });
}

} // namespace qc
