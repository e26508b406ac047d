#pragma once

#include "base/Result.h"
#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/voice/ScriptParts.h"

#include <QString>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qc::teleprompter {

// A language model made from the script, which the English recogniser mixes with its general
// model so that it expects the script's sentences: an ARPA trigram model of the script's
// sentences and overlapping six-word runs, and the pronunciations of its words taken from the
// recogniser's dictionary (words it has none for are left out), which with the language's
// common words is all the recogniser loads. Cached by the script's spoken text; only one
// script's model is kept (a long script's, in parts).
namespace ScriptLanguageModel {

struct Files {
    std::filesystem::path arpa;
    std::filesystem::path dictionary;
};

// The cache key of a spoken text: 64-bit FNV-1a of its UTF-8 bytes and "v2", in base 36.
std::string key(const QString& spokenText);

// The training phrases and how often each counts: every sentence 10 times, every run of six
// words (starting every third word) 3 times; numbers in digits as they are said, a sentence
// holding one once for each way it is said, a run of words the commonest way.
std::vector<std::pair<QString, int>> phrases(const ScriptDocument& document);

// An ARPA trigram model of the phrases, with absolute discounting and back-off. Words are
// lower case; phrases are cut where a word is not in `known`.
std::string arpa(const std::vector<std::pair<QString, int>>& phrases, const std::map<std::string, std::vector<std::string>>& known);

// The pronunciations of the words of the phrases and of `alsoWanted` from a dictionary file
// ("word PH ON ES", variants as "word(2)").
std::map<std::string, std::vector<std::string>> pronunciations(const std::vector<std::pair<QString, int>>& phrases,
                                                               const std::filesystem::path& dictionary,
                                                               const std::vector<std::string>& alsoWanted = {});

// The `count` words a general model (ARPA or pocketsphinx binary) finds likeliest on their
// own, sentence marks left out; none when it cannot be read.
std::vector<std::string> commonWords(const std::filesystem::path& generalModel, std::size_t count);

// How many of the general model's common words the script's dictionary holds besides the
// script's own: enough that talk away from the script is heard as other words rather than
// forced onto the script's, few enough that the decoder stays quick to load and to search.
inline constexpr std::size_t commonWordCount = 1000;

// The model for the document in `folder` (the cache), built unless it is there already. Its
// dictionary holds the script's words and, given a general model, its common words.
// Slow the first time: a worker thread.
Result<Files, std::string> prepare(const ScriptDocument& document, const std::filesystem::path& folder,
                                   const std::filesystem::path& generalDictionary,
                                   const std::filesystem::path& generalModel = {});

// The same for one part of a long script (`ScriptParts`), made from the part's own document.
// Its files are named after the whole script's key (`scriptKey`) and the part's words, so that
// the parts of the script being read are kept together and those of any other script cleared.
Result<Files, std::string> preparePart(const ScriptDocument& partDocument, const std::string& scriptKey,
                                       const ScriptPart& part, const std::filesystem::path& folder,
                                       const std::filesystem::path& generalDictionary,
                                       const std::filesystem::path& generalModel = {});

// The folder of the cache: "ScriptLanguageModels" in the caches folder.
std::filesystem::path folder();

} // namespace ScriptLanguageModel

} // namespace qc::teleprompter
