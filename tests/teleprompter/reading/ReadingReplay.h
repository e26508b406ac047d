#pragma once

// A spoken reading replayed through the voice-following road as fast as it decodes, on the
// sound's own clock: the microphone path's converter, the recogniser with the script's model,
// the transcript splitter and the tracker with its 0.1 s tick, and the teleprompter model that
// dims the words read.

#include "SpokenReading.h"

#include "teleprompter/tracking/TrackingTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace qc::teleprompter::test {

struct ReplayMoment {
    double time = 0;
    TrackingOutput output;
    std::optional<int> readWord; // the model's, after the output
};

struct Replay {
    std::vector<ReplayMoment> moments;      // every output, in order
    std::vector<std::string> heard;         // "time final|part words" of every recogniser result
    // The first moment at which the model dimmed the script word, if it did.
    std::optional<double> dimmedAt(int scriptWord) const;
};

// A busy machine holding up the recogniser or the main thread: every `every` seconds the
// tracker is given nothing, no words and no tick, for `stall` seconds, then all the sound that
// waited is read at once.
struct RecognizerStalls {
    double every = 0; // 0: never held up
    double stall = 0;
};

// Fails with a sentence when the recogniser or the script's model cannot be set up.
// The tracker starts at `fromWord`, as when the reader put the script there. The moments are
// timed when the reader would see them (the sound's arrival); the tracker is given the clock
// the application gives it.
std::optional<Replay> replayReading(const ScriptDocument& document, const SpokenReading& reading, int fromWord,
                                    const std::filesystem::path& folder, std::string& why,
                                    RecognizerStalls stalls = {});

// Lags of the word (dimmed at − spoken end), for those words it dimmed.
std::vector<double> lagsOf(const Replay& replay, const SpokenReading& reading, const std::vector<int>& words);

} // namespace qc::teleprompter::test
