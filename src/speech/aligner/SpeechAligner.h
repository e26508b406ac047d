#pragma once

#include "base/Result.h"
#include "speech/aligner/AcousticModel.h"
#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/SpeechControl.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qc::speech {

// Per-frame natural-log probabilities, one row per 20 ms frame, one value per model column.
using Emissions = std::vector<std::vector<float>>;

// Times words by forced alignment: a CTC character model scores every 20 ms frame of the audio,
// and a Viterbi search threads the known letters of the known words through those frames. Words
// the search cannot place are spread over the gap between their placed neighbours. Holds no
// mutable state after construction; its operations run on the calling thread.
class SpeechAligner {
public:
    static constexpr double frameSeconds = 0.02;
    static constexpr std::size_t samplesPerFrame = 320;

    // The aligner of a language from its model folder, or none: no folder for the code, no or a
    // malformed "vocab.json", no "model.pt", or a model file libtorch cannot read (logged with
    // the sentence telling the user to download it again). The model file itself is read once
    // per process. Without an aligner the pipeline keeps the recogniser's word times.
    static std::unique_ptr<SpeechAligner> load(const std::string& language);

    // `table`: the vocabulary file's entries; single-character keys become columns, "<pad>" or
    // "[PAD]" the blank (else column 0).
    SpeechAligner(std::string language, std::unique_ptr<AcousticModel> model, const std::map<std::string, int>& table);

    const std::string& language() const { return language_; }
    int blank() const { return blank_; }
    bool uppercase() const { return uppercase_; }

    // The words of all segments that have words, in order, with new times. Reports to
    // `control` the share of the audio the model has heard after each 20 s window, and stops
    // before the next window once it is cancelled, failing with `cancelledSentence`.
    Result<std::vector<RecordingTranscript::Word>, std::string> aligned(
        const std::vector<RecordingTranscript::Segment>& segments, std::span<const float> samples,
        const SpeechControl* control = nullptr) const;

    // Times a few words inside a stretch of audio that starts at `offset` seconds; none when
    // the stretch is too short for their letters or nothing could be placed.
    Result<std::optional<std::vector<RecordingTranscript::Word>>, std::string> place(
        const std::vector<std::string>& words, std::span<const float> samples, double offset) const;

    // The model's log-probabilities over 20 s windows overlapping by 1 s.
    Result<Emissions, std::string> emissions(std::span<const float> samples, const SpeechControl* control = nullptr) const;

    static constexpr std::string_view cancelledSentence = "Word timing was cancelled.";

    // The model columns of a word's letters (numbers spelled, diacritics folded when needed).
    std::vector<int> letters(const std::string& word) const;

    using Span = std::optional<std::pair<int, int>>; // first and last frame of a placed word
    // CTC forced alignment of the words' columns over frames first ..< end.
    std::vector<Span> align(const std::vector<std::vector<int>>& words, const Emissions& emissions, int first, int end) const;

    // A number of up to two digits spelled out, with an ordinal suffix; "" for other words with
    // digits (no letters); none for words without digits.
    static std::optional<std::string> spelledNumber(const std::string& word, const std::string& language);
    // Lays runs of unplaced words end to end over the gap between their placed neighbours.
    static std::vector<RecordingTranscript::Word> spreadUnplaced(std::vector<RecordingTranscript::Word> words,
                                                                 const std::vector<bool>& placed);

private:
    std::string language_;
    std::unique_ptr<AcousticModel> model_;
    std::map<char32_t, int> vocab_;
    int blank_ = 0;
    bool uppercase_ = false;
};

} // namespace qc::speech
