/*
 * Keeps one open segment as two lists, settled words and the current volatile reading, and answers
 * a chunk with the segment's whole text so far rather than with what changed. A final chunk adds
 * to the first list and takes as many words off the head of the second. Segments end in
 * closeSegment, which flush also uses once it has moved the leftover words across.
 */
#include "teleprompter/voice/TranscriptAssembler.h"

#include <algorithm>

namespace qc::teleprompter {

namespace {

std::vector<HeardWord> joined(const std::vector<HeardWord>& a, const std::vector<HeardWord>& b)
{
    std::vector<HeardWord> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

} // namespace

std::vector<TranscriptUpdate> TranscriptAssembler::ingest(const RecognizerChunk& chunk, double time)
{
    if (!chunk.isFinal) {
        volatileWords = chunk.words;
        volatileEnd = std::max(volatileEnd, chunk.rangeEnd);
        if (finalized.empty() && chunk.words.empty())
            return {};
        return {{segmentID, joined(finalized, chunk.words), false, time}};
    }
    finalized.insert(finalized.end(), chunk.words.begin(), chunk.words.end());
    finalEnd = std::max(finalEnd, chunk.rangeEnd);
    // The final words stand for the oldest volatile ones, counted rather than compared: the
    // recogniser may well have settled on another spelling of them.
    volatileWords.erase(volatileWords.begin(),
                        volatileWords.begin() + std::ptrdiff_t(std::min(volatileWords.size(), chunk.words.size())));
    // The 0.01 s is slack for rounding: with volatileEnd 5.00 and finalEnd 4.995, 4.99 <= 4.995
    // holds, so the final chunk covers that sound and leftover words are dropped.
    if (volatileWords.empty() || volatileEnd - 0.01 <= finalEnd) {
        volatileWords.clear();
        return closeSegment(time);
    }
    // A chunk is not split at the limit: 38 settled words and a chunk of 3 close a segment of 41.
    if (std::int64_t(finalized.size()) >= maxFinalWordsPerSegment)
        return closeSegment(time);
    return {{segmentID, joined(finalized, volatileWords), false, time}};
}

std::vector<TranscriptUpdate> TranscriptAssembler::closeSegment(double time)
{
    std::vector<TranscriptUpdate> updates;
    if (!finalized.empty()) {
        updates.push_back({segmentID, finalized, true, time});
        // The id moves on only when a final update used it, so closing an empty segment leaves no
        // gap.
        ++segmentID;
    }
    finalized.clear();
    if (!volatileWords.empty())
        updates.push_back({segmentID, volatileWords, false, time});
    return updates;
}

std::vector<TranscriptUpdate> TranscriptAssembler::flush(double time)
{
    finalized.insert(finalized.end(), volatileWords.begin(), volatileWords.end());
    volatileWords.clear();
    return closeSegment(time);
}

} // namespace qc::teleprompter
