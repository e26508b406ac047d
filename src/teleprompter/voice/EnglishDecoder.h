#pragma once

#include "base/Result.h"
#include "teleprompter/voice/ScriptLanguageModel.h"

#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct ps_decoder_s;

namespace qc::teleprompter {

// A pocketsphinx decoder for US English. With a script model it knows only the words of the
// script's dictionary (the script's words and the language's most common ones), and scores
// them with the general model mixed with the script's: a small dictionary makes it ready in
// well under a second where the full one takes many, and the script model makes it expect
// the script's sentences. Without one it is the general model with the full dictionary.
// Used by one thread at a time.
class EnglishDecoder {
public:
    struct Setup {
        std::filesystem::path acoustic;
        std::filesystem::path languageModel;
        std::filesystem::path dictionary;
        std::optional<ScriptLanguageModel::Files> script;
        float scriptWeight = 0.6f;
    };

    // The reason is a sentence fragment ("the English model couldn't be loaded").
    static Result<std::unique_ptr<EnglishDecoder>, std::string> load(const Setup& setup);
    ~EnglishDecoder();
    EnglishDecoder(const EnglishDecoder&) = delete;
    EnglishDecoder& operator=(const EnglishDecoder&) = delete;

    // Whether the script's model is the one decoding.
    bool usesScript() const { return usesScript_; }
    // Decodes with another script model (a long script's next part) and its dictionary from now
    // on, in place of the one in use; what the decoder has learnt of the voice stays. Only
    // between utterances: after `finish`, before `begin`. On failure the decoder goes on with
    // the model it had, or with the new dictionary and the model it had.
    Result<void, std::string> useScript(const ScriptLanguageModel::Files& script);

    bool begin();
    bool feed(const std::int16_t* samples, std::size_t count);
    bool inSpeech() const;
    // The words of the utterance so far, silences and noises left out.
    QStringList hypothesis() const;
    // Ends the utterance and gives its final words.
    QStringList finish();

    // A whole recording as one utterance.
    QStringList decode(std::span<const std::int16_t> samples);

private:
    EnglishDecoder() = default;

    struct Parts;
    std::unique_ptr<Parts> parts_;
    bool usesScript_ = false;
};

} // namespace qc::teleprompter
