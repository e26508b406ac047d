#pragma once

// A spoken reading replayed through the voice-following road as fast as it decodes, on the
// sound's own clock. In two passes: the recogniser hears the reading through the microphone
// path's converter, fed as the live recogniser's thread feeds it (what arrived since its last
// read, every 20 ms), with the script's model; then its results reach the transcript splitter,
// the tracker with its 0.1 s tick and the teleprompter model that dims the words read, as the
// main thread hands them on, possibly held up now and then. One hearing serves every way of
// handing its results on.

#include "SpokenReading.h"

#include "teleprompter/tracking/TrackingTypes.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace qc::teleprompter::test {

// One read of the live recogniser's thread: the seconds of sound read by then (the clock it
// hands on with its results) and what it heard.
struct RecognizerRead {
    double sound = 0;
    struct Result {
        QStringList words;
        bool isFinal = false;
    };
    std::vector<Result> results;
};

struct Hearing {
    std::vector<RecognizerRead> reads; // in order, one every `readEvery` seconds of sound
    static constexpr double readEvery = 0.02;
};

// Fails with a sentence when the recogniser or the script's model cannot be set up. `folder`
// keeps the script's model between hearings of one script.
std::optional<Hearing> hearReading(const ScriptDocument& document, const SpokenReading& reading,
                                   const std::filesystem::path& folder, std::string& why);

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

// A busy machine holding up the main thread: every `every` seconds the tracker is given
// nothing, no words and no tick, for `stall` seconds, then every result that waited at once.
struct MainThreadStalls {
    double every = 0; // 0: never held up
    double stall = 0;
};

// The tracker starts at `fromWord`, as when the reader put the script there. The moments are
// timed when the reader would see them; the tracker is given the clock the application gives
// it, the sound's as far as its results have reached the main thread.
std::optional<Replay> replayHearing(const ScriptDocument& document, const Hearing& hearing, int fromWord,
                                    const std::filesystem::path& folder, std::string& why,
                                    MainThreadStalls stalls = {});

// Lags of the word (dimmed at − spoken end), for those words it dimmed.
std::vector<double> lagsOf(const Replay& replay, const SpokenReading& reading, const std::vector<int>& words);

} // namespace qc::teleprompter::test
