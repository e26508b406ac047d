/*
 * Gathers a recording's key times, key kinds and edits into the arguments of a `TimeMap`, keeping
 * a record without kinds distinct from one whose list is empty.
 */
#include "model/timemap/RecordingTimeMap.h"

#include "model/edits/EditDocument.h"
#include "model/pointer/CursorTrack.h"

namespace qc {

std::optional<std::vector<KeyKind>> recordedKeyKinds(const CursorTrack& track)
{
    if (!track.keyKinds)
        return std::nullopt;
    std::vector<KeyKind> kinds;
    kinds.reserve(track.keyKinds->size());
    for (const std::int64_t raw : *track.keyKinds)
        kinds.push_back(KeyKind::fromRaw(raw).value_or(KeyKind::character));
    return kinds;
}

TimeMap recordingTimeMap(double sourceDuration, const CursorTrack& track, const EditDocument& edits)
{
    // Gives `keys` something lasting to refer to when no keys were recorded, without copying the
    // list otherwise.
    static const std::vector<double> noKeys;
    const std::vector<double>& keys = track.keys ? *track.keys : noKeys;
    const std::optional<std::vector<KeyKind>> kinds = recordedKeyKinds(track);
    // Only views `kinds`, which must therefore outlive the constructor call.
    std::optional<std::span<const KeyKind>> kindSpan;
    if (kinds)
        kindSpan = std::span<const KeyKind>(*kinds);
    return TimeMap(sourceDuration, edits.typing, keys, kindSpan, edits.cuts, edits.holds);
}

} // namespace qc
