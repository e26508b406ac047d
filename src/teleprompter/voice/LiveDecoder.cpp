#include "teleprompter/voice/LiveDecoder.h"

#include "teleprompter/voice/SpeechAudioPipe.h"

#include <pocketsphinx.h>
#include <sphinxbase/ngram_model.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace qc::teleprompter {

namespace {

struct DecoderDeleter {
    void operator()(ps_decoder_t* d) const { ps_free(d); }
};
struct ConfigDeleter {
    void operator()(cmd_ln_t* c) const { cmd_ln_free_r(c); }
};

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

// The script's words the general dictionary lacks, added with the script dictionary's
// pronunciations.
void addScriptWords(ps_decoder_t* decoder, const std::filesystem::path& dictionary)
{
    std::ifstream in(dictionary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word.empty() || word.find('(') != std::string::npos)
            continue;
        std::string phones, phone;
        while (fields >> phone)
            phones += (phones.empty() ? "" : " ") + phone;
        if (char* known = ps_lookup_word(decoder, word.c_str())) {
            ckd_free(known);
            continue;
        }
        ps_add_word(decoder, word.c_str(), phones.c_str(), FALSE);
    }
}

} // namespace

LiveDecoder::LiveDecoder(SpeechAudioPipe& pipe, Setup setup, Callbacks callbacks)
    : pipe_(pipe), setup_(std::move(setup)), callbacks_(std::move(callbacks))
{
    thread_ = std::thread([this] { run(); });
}

LiveDecoder::~LiveDecoder()
{
    stop();
}

void LiveDecoder::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

void LiveDecoder::run()
{
    try {
        const std::string hmm = setup_.acoustic.string();
        const std::string lm = setup_.languageModel.string();
        const std::string dict = setup_.dictionary.string();
        std::unique_ptr<cmd_ln_t, ConfigDeleter> config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm",
            lm.c_str(), "-dict", dict.c_str(), "-samprate", "16000", "-logfn", "/dev/null", nullptr));
        if (!config) {
            callbacks_.ready(false, "the recogniser's settings were refused");
            return;
        }
        std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(ps_init(config.get()));
        if (!decoder) {
            callbacks_.ready(false, "the English model couldn't be loaded");
            return;
        }
        if (setup_.script) {
            addScriptWords(decoder.get(), setup_.script->dictionary);
            ngram_model_t* general = ps_get_lm(decoder.get(), ps_get_search(decoder.get()));
            ngram_model_t* script = ngram_model_read(config.get(), setup_.script->arpa.string().c_str(), NGRAM_ARPA,
                                                     ps_get_logmath(decoder.get()));
            if (general != nullptr && script != nullptr) {
                ngram_model_t* models[2] = {script, general};
                char scriptName[] = "script";
                char generalName[] = "general";
                char* names[2] = {scriptName, generalName};
                const float32 weights[2] = {setup_.scriptWeight, 1.0f - setup_.scriptWeight};
                // The set holds its own references to the two models, and the search to the set.
                ngram_model_t* mixed = ngram_model_set_init(config.get(), models, names, weights, 2);
                ngram_model_free(script);
                if (mixed != nullptr) {
                    if (ps_set_lm(decoder.get(), "script", mixed) == 0)
                        ps_set_search(decoder.get(), "script");
                    ngram_model_free(mixed);
                }
            } else if (script != nullptr) {
                ngram_model_free(script);
            }
        }
        if (ps_start_utt(decoder.get()) < 0) {
            callbacks_.ready(false, "the recogniser couldn't begin listening");
            return;
        }
        callbacks_.ready(true, {});
        std::vector<std::int16_t> samples(SpeechAudioPipe::outputRate / 10);
        bool inSpeech = false;
        QStringList last;
        while (!stopping_.load()) {
            const std::size_t count = pipe_.read(samples.data(), samples.size());
            if (count == 0) {
                if (pipe_.hasEnded()) {
                    callbacks_.failed("the microphone stopped");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (ps_process_raw(decoder.get(), samples.data(), count, FALSE, FALSE) < 0) {
                callbacks_.failed("the recogniser couldn't read the sound");
                return;
            }
            const bool speaking = ps_get_in_speech(decoder.get()) != 0;
            if (speaking) {
                inSpeech = true;
                int32 score = 0;
                const QStringList words = hypothesisWords(ps_get_hyp(decoder.get(), &score));
                if (words != last) {
                    last = words;
                    callbacks_.result(words, false);
                }
            } else if (inSpeech) {
                ps_end_utt(decoder.get());
                int32 score = 0;
                callbacks_.result(hypothesisWords(ps_get_hyp(decoder.get(), &score)), true);
                last.clear();
                inSpeech = false;
                if (ps_start_utt(decoder.get()) < 0) {
                    callbacks_.failed("the recogniser couldn't begin listening again");
                    return;
                }
            }
        }
        ps_end_utt(decoder.get());
    } catch (const std::exception& error) {
        callbacks_.failed(std::string("the recogniser stopped: ") + error.what());
    } catch (...) {
        callbacks_.failed("the recogniser stopped on an unknown error");
    }
}

} // namespace qc::teleprompter
