#pragma once

#include "teleprompter/script/ScriptDocument.h"

#include <cstdint>
#include <vector>

namespace qc::teleprompter {

// One result of the windowed recogniser: words it will not revise again (final), or its
// current reading of the audio after them (volatile), with the end of the audio they cover in
// seconds since listening began.
struct RecognizerChunk {
    std::vector<HeardWord> words;
    bool isFinal = false;
    double rangeStart = 0;
    double rangeEnd = 0;
    friend bool operator==(const RecognizerChunk&, const RecognizerChunk&) = default;
};

// Turns the stream of final and volatile chunks into transcript updates of segments whose ids
// only grow: a segment collects final words followed by the latest volatile ones and is closed
// when nothing volatile is left after a final chunk, or once it holds enough final words.
struct TranscriptAssembler {
    std::int64_t maxFinalWordsPerSegment = 40;
    std::int64_t segmentID = 0;
    std::vector<HeardWord> finalized;
    std::vector<HeardWord> volatileWords;
    double volatileEnd = 0;
    double finalEnd = 0;

    std::vector<TranscriptUpdate> ingest(const RecognizerChunk& chunk, double time);
    // Emits the final words as a closed segment (and the volatile ones as the next, open one).
    std::vector<TranscriptUpdate> closeSegment(double time);
    // When a run ends: what is still volatile counts as final, and the segment is closed.
    std::vector<TranscriptUpdate> flush(double time);
};

} // namespace qc::teleprompter
