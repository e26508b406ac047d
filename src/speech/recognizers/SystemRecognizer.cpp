#include "speech/recognizers/SystemRecognizer.h"

#include "base/log/Log.h"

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
    std::unique_ptr<cmd_ln_t, ConfigDeleter> config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm",
        lm.c_str(), "-dict", dict.c_str(), "-samprate", "16000", "-remove_silence", "no", "-logfn", "/dev/null", nullptr));
    if (!config)
        return fail(SpeechFailure::otherError("The system speech recogniser couldn't be set up. Reinstall the pocketsphinx-en-us package."));
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(ps_init(config.get()));
    if (!decoder)
        return fail(SpeechFailure::otherError("The system speech recogniser couldn't load its English model. Reinstall the pocketsphinx-en-us package."));

    std::vector<RecordingTranscript::Word> words;
    // One utterance per stretch of speech that the decoder's own voice detector finds, so that a
    // long narration is decoded in sentence-sized pieces; `uttStart` is the sample that each
    // utterance's frame 0 stands for.
    std::size_t uttStart = 0;
    bool inUtterance = false;
    auto collect = [&] {
        ps_end_utt(decoder.get());
        for (ps_seg_t* seg = ps_seg_iter(decoder.get()); seg; seg = ps_seg_next(seg)) {
            auto word = spokenWord(ps_seg_word(seg));
            if (!word)
                continue;
            int first = 0;
            int last = 0;
            ps_seg_frames(seg, &first, &last);
            const double offset = double(uttStart) / sampleRate;
            words.push_back({*word, offset + first * frameSeconds, offset + (last + 1) * frameSeconds});
        }
    };

    const std::size_t chunk = sampleRate / 2;
    std::vector<int16_t> pcm(chunk);
    if (ps_start_utt(decoder.get()) < 0)
        return fail(SpeechFailure::otherError("The system speech recogniser couldn't start."));
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        if (control && control->cancelled()) {
            ps_end_utt(decoder.get());
            return fail(SpeechFailure::cancel());
        }
        const std::size_t n = std::min(chunk, samples.size() - at);
        for (std::size_t i = 0; i < n; ++i)
            pcm[i] = int16_t(std::lround(std::clamp(samples[at + i], -1.0f, 1.0f) * 32767.0f));
        ps_process_raw(decoder.get(), pcm.data(), n, FALSE, FALSE);
        const bool speaking = ps_get_in_speech(decoder.get()) != 0;
        if (speaking && !inUtterance) {
            inUtterance = true;
        } else if (!speaking && inUtterance) {
            collect();
            uttStart = at + n;
            inUtterance = false;
            ps_start_utt(decoder.get());
        }
        if (control)
            control->report(double(at + n) / double(samples.size()));
    }
    collect();

    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return RecordingTranscript::sentences(words);
}

std::optional<std::vector<RecordingTranscript::Word>> SystemRecognizer::frenchIfReady(std::span<const float>)
{
    return std::nullopt;
}

} // namespace qc::speech
