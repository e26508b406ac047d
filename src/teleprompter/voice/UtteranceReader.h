#pragma once

#include "base/Result.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qc::teleprompter {

class EnglishDecoder;

// Reads a decoder fed block by block as a live recogniser: the words of the utterance being
// spoken whenever they change, and its final words once the speaker pauses. The same steps serve
// the microphone in real time and a recorded reading replayed faster.
class UtteranceReader {
public:
    struct Heard {
        QStringList words;
        bool isFinal = false;
    };

    // Feeds one block; the results it gives, in order. The reason is a sentence fragment.
    Result<std::vector<Heard>, std::string> feed(EnglishDecoder& decoder, const std::int16_t* samples,
                                                 std::size_t count);

private:
    bool inSpeech_ = false;
    QStringList last_;
};

} // namespace qc::teleprompter
