#pragma once

#include "base/Result.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qc::teleprompter {

class EnglishDecoder;

// Reads a decoder fed block by block as a live recogniser: the words of the utterance being
// spoken whenever they change, and its final words once the speaker pauses. The same steps serve
// the microphone in real time and a recorded reading replayed faster.
//
// It also keeps the sound's own clock: the seconds of sound read so far. Results are timed on
// it, not on the clock of the wall, so that a recogniser that falls behind the voice on a busy
// machine, and then catches up in a burst, hands on words spaced as they were spoken.
class UtteranceReader {
public:
    struct Heard {
        QStringList words;
        bool isFinal = false;
    };

    // Feeds one block of 16 kHz mono sound; the results it gives, in order. The reason is a
    // sentence fragment.
    Result<std::vector<Heard>, std::string> feed(EnglishDecoder& decoder, const std::int16_t* samples,
                                                 std::size_t count);
    // Seconds of sound fed so far: the time of the results of the last block.
    double soundSeconds() const;
    // Whether the decoder hears speech: an utterance is under way.
    bool inSpeech() const { return inSpeech_; }
    // Ends the utterance now, in a pause, runs `between` (which may change the decoder's model)
    // and begins the next; the final words of the utterance ended, when it had any.
    Result<std::vector<Heard>, std::string> restart(EnglishDecoder& decoder, const std::function<void()>& between);

private:
    bool inSpeech_ = false;
    QStringList last_;
    std::uint64_t samplesFed_ = 0;
};

} // namespace qc::teleprompter
