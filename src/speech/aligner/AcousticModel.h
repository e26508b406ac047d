#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace qc::speech {

// Raw scores of a CTC character model for one window of audio: `frames` rows of `columns`
// scores each, row after row (one frame per 320 input samples, 20 ms at 16 kHz).
struct AcousticScores {
    int frames = 0;
    int columns = 0;
    std::vector<float> scores;
};

// The inference library behind the word-timing aligner: takes one window of exactly
// `windowSamples` normalised samples and gives the raw scores of each frame. The letters, the
// search and the placement on those scores are the aligner's own.
class AcousticModel {
public:
    static constexpr std::size_t windowSamples = 320000; // 20 s at 16 kHz

    virtual ~AcousticModel() = default;
    // The model's scores, none when it gives no usable array (not an error), or the sentence
    // of an error of the inference library.
    using Output = std::variant<std::optional<AcousticScores>, std::string>;
    virtual Output run(std::span<const float> input) = 0;
};

} // namespace qc::speech
