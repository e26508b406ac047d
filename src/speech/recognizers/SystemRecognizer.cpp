#include "speech/recognizers/SystemRecognizer.h"

#include "base/log/Log.h"
#include "speech/recognizers/SpeechPieces.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace qc::speech {

namespace {

const std::filesystem::path modelRoot = std::filesystem::path(QC_POCKETSPHINX_MODELDIR) / "en-us";

bool modelPresent()
{
    std::error_code error;
    return std::filesystem::is_directory(modelRoot / "en-us", error)
        && std::filesystem::is_regular_file(modelRoot / "en-us.lm.bin", error)
        && std::filesystem::is_regular_file(modelRoot / "cmudict-en-us.dict", error);
}

// pocketsphinx marks silences, breaths and sentence edges as words in angle or square brackets,
// and alternative pronunciations with "(2)": neither is a word that was said.
std::optional<std::string> spokenWord(const char* raw)
{
    if (!raw || !*raw || raw[0] == '<' || raw[0] == '[')
        return std::nullopt;
    std::string word(raw);
    if (auto paren = word.find('('); paren != std::string::npos && paren > 0)
        word.erase(paren);
    return word;
}

// The dictionary's lower-case words as written: "I" and its contractions take their capital.
std::string written(std::string word)
{
    if (word == "i" || word.starts_with("i'"))
        word[0] = 'I';
    return word;
}

// One utterance's words as a sentence: the first capitalised, a full stop after the last.
void asSentence(std::span<RecordingTranscript::Word> words)
{
    std::string& first = words.front().text;
    if (!first.empty() && first[0] >= 'a' && first[0] <= 'z')
        first[0] = char(first[0] - 'a' + 'A');
    std::string& last = words.back().text;
    if (!last.empty() && last.back() != '.' && last.back() != '?' && last.back() != '!')
        last += '.';
}

struct DecoderDeleter {
    void operator()(ps_decoder_t* d) const { ps_free(d); }
};
struct ConfigDeleter {
    void operator()(cmd_ln_t* c) const { cmd_ln_free_r(c); }
};

constexpr int sampleRate = 16000;
constexpr double frameSeconds = 0.01; // pocketsphinx's default frame rate is 100 a second

} // namespace

SystemRecognizer::EnglishModel SystemRecognizer::englishModel()
{
    return {modelRoot / "en-us", modelRoot / "en-us.lm.bin", modelRoot / "cmudict-en-us.dict"};
}

bool SystemRecognizer::supports(std::string_view locale)
{
    return locale.starts_with("en") && modelPresent();
}

Result<std::vector<RecordingTranscript::Segment>, SpeechFailure> SystemRecognizer::transcribe(
    std::span<const float> samples, std::string_view locale, const SpeechControl* control)
{
    if (!supports(locale))
        return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedLanguage, std::string(locale)));

    const std::string hmm = (modelRoot / "en-us").string();
    const std::string lm = (modelRoot / "en-us.lm.bin").string();
    const std::string dict = (modelRoot / "cmudict-en-us.dict").string();
    // The pauses are found before decoding (speechPieces), so the decoder's own silence removal
    // stays off. One search pass, at most 3000 active HMMs and 10 word exits a frame: on read
    // speech (the LibriVox sentences of pocketsphinx-testdata) this hears as many words right
    // as the decoder's defaults in half the time, and on synthetic narration in a quarter of it.
    std::unique_ptr<cmd_ln_t, ConfigDeleter> config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm",
        lm.c_str(), "-dict", dict.c_str(), "-samprate", "16000", "-remove_silence", "no", "-fwdflat", "no",
        "-maxhmmpf", "3000", "-maxwpf", "10", "-logfn", "/dev/null", nullptr));
    if (!config)
        return fail(SpeechFailure::otherError("The system speech recogniser couldn't be set up. Reinstall the pocketsphinx-en-us package."));
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(ps_init(config.get()));
    if (!decoder)
        return fail(SpeechFailure::otherError("The system speech recogniser couldn't load its English model. Reinstall the pocketsphinx-en-us package."));

    // Each stretch of speech between pauses is decoded as an utterance of its own, so that a long
    // narration is decoded in sentence-sized pieces and what is heard in one never bends what is
    // heard in the next. pocketsphinx writes no capitals or stops, so each utterance is made a
    // sentence: its first word capitalised, a full stop after its last.
    const std::vector<SpeechPiece> pieces = speechPieces(samples, sampleRate);
    std::vector<RecordingTranscript::Word> words;
    constexpr std::size_t chunk = sampleRate / 2;
    std::vector<int16_t> pcm(chunk);
    std::size_t decoded = 0;
    std::size_t total = 0;
    int base = 0;
    for (const SpeechPiece& piece : pieces)
        total += piece.end - piece.begin;
    for (const SpeechPiece& piece : pieces) {
        if (ps_start_utt(decoder.get()) < 0)
            return fail(SpeechFailure::otherError("The system speech recogniser couldn't start."));
        for (std::size_t at = piece.begin; at < piece.end; at += chunk) {
            if (control && control->cancelled()) {
                ps_end_utt(decoder.get());
                return fail(SpeechFailure::cancel());
            }
            const std::size_t n = std::min(chunk, piece.end - at);
            for (std::size_t i = 0; i < n; ++i)
                pcm[i] = int16_t(std::lround(std::clamp(samples[at + i], -1.0f, 1.0f) * 32767.0f));
            ps_process_raw(decoder.get(), pcm.data(), n, FALSE, FALSE);
            decoded += n;
            if (control)
                control->report(double(decoded) / double(total));
        }
        ps_end_utt(decoder.get());
        const std::size_t first = words.size();
        const double offset = double(piece.begin) / sampleRate - base * frameSeconds;
        for (ps_seg_t* seg = ps_seg_iter(decoder.get()); seg; seg = ps_seg_next(seg)) {
            auto word = spokenWord(ps_seg_word(seg));
            if (!word)
                continue;
            int from = 0;
            int to = 0;
            ps_seg_frames(seg, &from, &to);
            words.push_back({written(*word), offset + from * frameSeconds, offset + (to + 1) * frameSeconds});
        }
        if (words.size() > first)
            asSentence(std::span(words).subspan(first));
        // The decoder numbers its frames from its first utterance on.
        base += ps_get_n_frames(decoder.get());
    }
    if (control)
        control->report(1);

    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return RecordingTranscript::sentences(words);
}

} // namespace qc::speech
