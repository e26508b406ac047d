#pragma once

#include "teleprompter/script/PrompterLanguage.h"
#include "teleprompter/voice/TranscriptAssembler.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qc::teleprompter {

// A word as the windowed recogniser wrote it, with times in seconds from the window's first
// sample.
struct DecodedWord {
    QString text;
    double start = 0;
    double end = 0;
};

// The last few seconds of the microphone, decoded again and again as sound arrives. A word is
// final once two decodes in a row agree on it and on every word before it; the audio up to the
// end of the final words then leaves the window, so the next decode hears only what is still
// open. The rest of a decode is volatile: the next one may read it differently. The window
// never holds more than `maxSeconds`: when the reader goes on without two decodes agreeing
// (decodes slower than the reader, or readings that keep changing), the oldest sound is
// dropped, and the open words heard in it become final with the next decode's final words, as
// their last reading: no decode can hear them again, and a reader followed a little wrongly
// is better than one left behind. Times are seconds since the first sample appended. Used by
// one thread.
class ListeningWindow {
public:
    static constexpr int rate = 16000;
    static constexpr double maxSeconds = 8;
    // A decode is worth running once this much new sound arrived and the window holds enough
    // for the recogniser (it refuses less than a second).
    static constexpr double decodeStep = 0.5;
    static constexpr double shortestDecode = 1.0;
    // Sound whose every 20 ms stays below this level (about -40 dBFS) is a pause. A pause with no
    // open words is not decoded: it would cost a decode for nothing, and Whisper tends to make
    // up a sentence from silence. Only its last second is kept, as a lead-in to the next words.
    static constexpr float quietLevel = 0.01f;

    explicit ListeningWindow(PrompterLanguage language) : language_(language) {}

    void append(std::span<const float> samples);
    bool readyToDecode() const;
    bool isQuiet() const;
    // The sound to decode now; valid until the next append or decoded.
    std::span<const float> samples() const { return samples_; }
    double start() const { return double(dropped_) / rate; }
    double end() const { return double(dropped_ + samples_.size()) / rate; }

    // What a decode of `samples()` heard: the final chunk (only when words became final) and
    // then the volatile chunk, ready for the assembler. Trims the window after the final words.
    std::vector<RecognizerChunk> decoded(const std::vector<DecodedWord>& words);

    // The open words of the last decode, times since the first sample.
    struct OpenWord {
        HeardWord word;
        double end = 0;
    };
    const std::vector<OpenWord>& open() const { return open_; }

private:
    void dropFront(std::size_t count);

    PrompterLanguage language_;
    std::vector<float> samples_;
    std::int64_t dropped_ = 0;       // samples cut from the front so far
    std::size_t sinceDecode_ = 0;    // samples appended since the last decode
    std::vector<OpenWord> open_;
    std::vector<OpenWord> expired_; // open words whose sound was dropped, final at the next decode
};

} // namespace qc::teleprompter
