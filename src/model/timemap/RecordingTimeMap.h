#pragma once

#include "model/timemap/TimeMap.h"
#include "model/typing/KeyKind.h"

#include <optional>
#include <vector>

namespace qc {

struct CursorTrack;
struct EditDocument;

// The kinds of the recorded keys, one per key; a raw value this version does not know reads as
// a character. None when the pointer record has no kinds.
std::optional<std::vector<KeyKind>> recordedKeyKinds(const CursorTrack& track);

// The time map of a recording as edited: its pointer record's key times and kinds with the
// edits' typing speed-ups, cuts and holds, over the screen movie's duration.
TimeMap recordingTimeMap(double sourceDuration, const CursorTrack& track, const EditDocument& edits);

} // namespace qc
