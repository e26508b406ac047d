#include "teleprompter/voice/EnglishDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/ngram_model.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qc::teleprompter {

// The recogniser's estimate of the voice's mean spectrum: the mean and the sum of the frames it
// rests on, and their count.
struct CepstralMean {
    std::vector<mfcc_t> mean;
    std::vector<mfcc_t> sum;
    int32 frames = 0;
};

struct EnglishDecoder::Parts {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    float scriptWeight = 0.6f;
    // The search of the general model alone, the one the decoder is made with.
    std::string generalSearch;
    // The search of the script's model in use: a new model is searched under the other name, so
    // that the one in use is let go only once the decoder has moved off it.
    const char* scriptSearch = "script";
    // The estimate as the utterance began.
    CepstralMean meanBefore;
    ~Parts()
    {
        if (decoder != nullptr)
            ps_free(decoder);
        if (config != nullptr)
            cmd_ln_free_r(config);
    }
};

namespace {

QStringList hypothesisWords(const char* hypothesis)
{
    QStringList words;
    if (hypothesis == nullptr)
        return words;
    for (QString word : QString::fromUtf8(hypothesis).split(' ', Qt::SkipEmptyParts)) {
        if (word.startsWith('<') || word.startsWith('['))
            continue; // silences and noises
        if (const auto paren = word.indexOf('('); paren > 0)
            word.truncate(paren);
        words << word;
    }
    return words;
}

// Makes the mix of the script's model and the general one the decoder's search, under `name`.
// The set keeps its own references to both models and the search one to the set, so ours are
// let go. The search in use until then stays (a caller lets it go).
bool mixScriptModel(ps_decoder_t* decoder, cmd_ln_t* config, const std::filesystem::path& arpa, float weight,
                    const std::string& generalSearch, const char* name)
{
    ngram_model_t* general = ps_get_lm(decoder, generalSearch.c_str());
    if (general == nullptr)
        return false;
    ngram_model_t* script = ngram_model_read(config, arpa.string().c_str(), NGRAM_ARPA, ps_get_logmath(decoder));
    if (script == nullptr)
        return false;
    ngram_model_t* models[2] = {script, general};
    char scriptName[] = "script";
    char generalName[] = "general";
    char* names[2] = {scriptName, generalName};
    const float32 weights[2] = {weight, 1.0f - weight};
    ngram_model_t* mixed = ngram_model_set_init(config, models, names, weights, 2);
    ngram_model_free(script);
    if (mixed == nullptr)
        return false;
    const bool added = ps_set_lm(decoder, name, mixed) == 0;
    ngram_model_free(mixed);
    return added && ps_set_search(decoder, name) == 0;
}

cmn_t* cepstralMean(ps_decoder_t* decoder)
{
    feat_t* features = ps_get_feat(decoder);
    return features != nullptr ? features->cmn_struct : nullptr;
}

CepstralMean meanOf(const cmn_t& cmn)
{
    const auto size = std::size_t(cmn.veclen);
    return {{cmn.cmn_mean, cmn.cmn_mean + size}, {cmn.sum, cmn.sum + size}, cmn.nframe};
}

void setMean(cmn_t& cmn, const CepstralMean& to)
{
    std::copy(to.mean.begin(), to.mean.end(), cmn.cmn_mean);
    std::copy(to.sum.begin(), to.sum.end(), cmn.sum);
    cmn.nframe = to.frames;
}

// The recogniser begins with its model's typical voice for a mean and counts it as five seconds
// of speech, so that a voice unlike it (a British one, a microphone of another colour) is heard
// with the wrong mean for the first several sentences: the first ones are misheard word after
// word. Counted as two seconds, the reader's own voice outweighs it within the first sentence.
constexpr int32 startingMeanFrames = 200;

void weighStartingMean(cmn_t& cmn)
{
    for (int32 i = 0; i < cmn.veclen; ++i)
        cmn.sum[i] = cmn.cmn_mean[i] * startingMeanFrames;
    cmn.nframe = startingMeanFrames;
}

} // namespace

Result<std::unique_ptr<EnglishDecoder>, std::string> EnglishDecoder::load(const Setup& setup)
{
    std::unique_ptr<EnglishDecoder> made(new EnglishDecoder);
    made->parts_ = std::make_unique<Parts>();
    Parts& parts = *made->parts_;
    const std::string hmm = setup.acoustic.string();
    const std::string lm = setup.languageModel.string();
    // The script's dictionary is small: loading and searching it is what makes listening start
    // quickly. It holds every word the script model can give, so nothing the mix wants is missing.
    const std::string dict = (setup.script ? setup.script->dictionary : setup.dictionary).string();
    // Speech ends after 0.3 s of silence rather than the recogniser's usual 0.5 s: a reader's
    // pause between sentences is often shorter than half a second, and an utterance running on
    // over several sentences is heard far worse than each sentence on its own, which starts
    // where the script model expects a sentence to start and whose words become final as it ends.
    parts.config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict", dict.c_str(),
                               "-samprate", "16000", "-vad_postspeech", "30", "-logfn", "/dev/null", nullptr);
    if (parts.config == nullptr)
        return fail(std::string("the recogniser's settings were refused"));
    parts.decoder = ps_init(parts.config);
    if (parts.decoder == nullptr)
        return fail(std::string("the English model couldn't be loaded"));
    parts.scriptWeight = setup.scriptWeight;
    if (const char* search = ps_get_search(parts.decoder))
        parts.generalSearch = search;
    if (setup.script) {
        if (!mixScriptModel(parts.decoder, parts.config, setup.script->arpa, setup.scriptWeight, parts.generalSearch,
                            parts.scriptSearch))
            return fail(std::string("the script's language model couldn't be used"));
        made->usesScript_ = true;
    }
    if (cmn_t* cmn = cepstralMean(parts.decoder))
        weighStartingMean(*cmn);
    return made;
}

EnglishDecoder::~EnglishDecoder() = default;

Result<void, std::string> EnglishDecoder::useScript(const ScriptLanguageModel::Files& script)
{
    if (!usesScript_)
        return fail(std::string("the recogniser listens with the general model alone"));
    Parts& parts = *parts_;
    // The new dictionary first: every search is made again on it, and the new model's words are
    // all in it. A dictionary that can't be read leaves the decoder as it was.
    if (ps_load_dict(parts.decoder, script.dictionary.string().c_str(), nullptr, nullptr) < 0)
        return fail(std::string("the dictionary of the script's next part couldn't be read"));
    const char* next = std::string_view(parts.scriptSearch) == "script" ? "script-next" : "script";
    if (!mixScriptModel(parts.decoder, parts.config, script.arpa, parts.scriptWeight, parts.generalSearch, next))
        return fail(std::string("the language model of the script's next part couldn't be used"));
    ps_unset_search(parts.decoder, parts.scriptSearch);
    parts.scriptSearch = next;
    return {};
}

bool EnglishDecoder::begin()
{
    if (cmn_t* cmn = cepstralMean(parts_->decoder))
        parts_->meanBefore = meanOf(*cmn);
    return ps_start_utt(parts_->decoder) >= 0;
}

bool EnglishDecoder::feed(const std::int16_t* samples, std::size_t count)
{
    if (ps_process_raw(parts_->decoder, samples, count, FALSE, FALSE) < 0)
        return false;
    // The mean follows the voice as it is heard, not only once an utterance has ended: the words
    // of a reader's first sentence are then heard with a mean that is already theirs.
    if (cmn_t* cmn = cepstralMean(parts_->decoder))
        cmn_live_update(cmn);
    return true;
}

bool EnglishDecoder::inSpeech() const
{
    return ps_get_in_speech(parts_->decoder) != 0;
}

QStringList EnglishDecoder::hypothesis() const
{
    int32 score = 0;
    return hypothesisWords(ps_get_hyp(parts_->decoder, &score));
}

QStringList EnglishDecoder::finish()
{
    ps_end_utt(parts_->decoder);
    QStringList words = hypothesis();
    // An utterance in which nothing was recognised was no voice: the step from a microphone's
    // digital silence to its hiss as it opens, a click. The recogniser learnt the voice's mean
    // spectrum from it all the same, which makes it mishear the whole sentence the reader says
    // next, the first one; it is given back the mean it had before.
    if (words.isEmpty() && !parts_->meanBefore.mean.empty())
        if (cmn_t* cmn = cepstralMean(parts_->decoder); cmn && std::size_t(cmn->veclen) == parts_->meanBefore.mean.size())
            setMean(*cmn, parts_->meanBefore);
    return words;
}

QStringList EnglishDecoder::decode(std::span<const std::int16_t> samples)
{
    if (!begin())
        return {};
    ps_process_raw(parts_->decoder, samples.data(), samples.size(), FALSE, TRUE);
    return finish();
}

} // namespace qc::teleprompter
