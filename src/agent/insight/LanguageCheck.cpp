/*
 * Judges whether a transcript was made in the right one of two languages, English or French.
 * languageCheck picks the word list and names for the transcript's language, and textCheck
 * measures the text as a whole and then segment by segment to reach a verdict. If the language was
 * also heard in the sound, a confident result for the other language then replaces that verdict
 * and its note. Word lookups depend on spokenWords and the lists agreeing on lower case and
 * straight apostrophes.
 */
#include "agent/insight/LanguageCheck.h"

#include "agent/insight/DecimalNumber.h"

#include <QString>

// The identifier's header uses FILE without including its declaration.
#include <cstdio>
#include <cld2/public/compact_lang_det.h>

#include <set>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// Entries must be lower case with a straight apostrophe, the form spokenWords produces, or they
// never match.
const std::set<std::string>& englishWords()
{
    static const std::set<std::string> words{
        "the", "a", "an", "and", "to", "of", "in", "is", "it", "you", "i", "that", "this", "for", "on", "with", "we",
        "be", "are", "was", "so", "can", "just", "here", "what", "if", "or", "but", "at", "my", "your", "our", "do",
        "have", "will", "go", "let's", "it's", "i'm", "there", "now", "then", "they", "not", "from", "as", "by", "all",
        "like", "going", "want", "click"};
    return words;
}

// Entries that end in an apostrophe, such as "l'", are there for the two-character lookup in
// commonInText, since the full word goes on after the apostrophe.
const std::set<std::string>& frenchWords()
{
    static const std::set<std::string> words{
        "le", "la", "les", "un", "une", "des", "de", "du", "et", "à", "en", "est", "que", "qui", "pour", "pas",
        "on", "je", "tu", "il", "elle", "nous", "vous", "ce", "ça", "c'est", "dans", "sur", "avec", "au", "aux",
        "se", "ne", "plus", "mais", "ou", "son", "sa", "ses", "mon", "ma", "mes", "votre", "vos", "y", "a", "va",
        "fait", "comme", "tout", "là", "ici", "donc", "alors", "si", "j'ai", "l'", "d'", "qu'"};
    return words;
}

// The first `count` characters (not bytes) of a word.
std::string firstCharacters(const std::string& word, int count)
{
    // Goes through UTF-32, where one unit is one code point. Cutting the UTF-8 bytes could split a
    // letter: the first two characters of "ç'a" take three bytes.
    const QString text = QString::fromStdString(word);
    const std::u32string points = text.toStdU32String();
    if (points.size() <= std::size_t(count))
        return word;
    return QString::fromStdU32String(points.substr(0, std::size_t(count))).toStdString();
}

// Common in the whole text: the word itself, or for a word with an apostrophe its first two
// characters ("l'écran" through "l'", "don't" through "do").
bool commonInText(const std::string& word, const std::set<std::string>& list)
{
    if (list.contains(word))
        return true;
    return word.find('\'') != std::string::npos && list.contains(firstCharacters(word, 2));
}

// "Own" is the language the transcript was made in, "other" the one it may really be in. `common`
// points at a static list and owns nothing. `otherCode` also ends up in JSON keys and verdicts,
// such as "reads_as_fr" and "likely_fr".
struct LanguagePair {
    const std::set<std::string>* common;
    std::string otherCode;
    std::string otherName;
    std::string ownName;
};

LanguagePair pairFor(const std::string& language)
{
    if (language == "fr")
        return {&frenchWords(), "en", "English", "French"};
    // Every code but "fr" is treated as English, so the pair is always filled in.
    return {&englishWords(), "fr", "French", "English"};
}

} // namespace

// Decodes to code points first, so accented letters count as single letters. "L’écran, 2 fois"
// gives "l'écran" and "fois": the comma, the digit and the spaces all end a word and are dropped.
std::vector<std::string> spokenWords(std::string_view text)
{
    const std::u32string points = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdU32String();
    std::vector<std::string> words;
    std::u32string current;
    // Adds nothing when no letters are pending, so a run of separators yields no empty words.
    auto close = [&] {
        if (!current.empty())
            words.push_back(QString::fromStdU32String(current).toStdString());
        current.clear();
    };
    for (char32_t c : points) {
        if (c == U'\'' || c == U'\u2019')
            current.push_back(U'\'');
        else if (QChar::isLetter(c))
            current.push_back(c);
        else
            close();
    }
    // The last word has no separator after it, so it is closed here or it would be lost.
    close();
    return words;
}

double otherLanguageShare(std::string_view text, std::string_view other)
{
    // The identifier names the (up to) three languages it finds with the share of the text each
    // holds; of those only English and French count, as the only two a narration can be in.
    CLD2::Language languages[3];
    int percents[3] = {};
    int textBytes = 0;
    bool reliable = false;
    // The `true` marks the input as plain text, so the identifier doesn't look for HTML tags in
    // it.
    CLD2::DetectLanguageSummary(text.data(), int(text.size()), true, languages, percents, &textBytes, &reliable);
    double english = 0;
    double french = 0;
    for (int i = 0; i < 3; ++i) {
        if (languages[i] == CLD2::ENGLISH)
            english += percents[i];
        else if (languages[i] == CLD2::FRENCH)
            french += percents[i];
    }
    // Text found to be wholly in some third language gets here with both sums at zero, and the
    // division below would be 0/0.
    if (english + french <= 0)
        return 0;
    // Other languages drop out of the share: with 60 % English, 20 % French and 20 % something
    // else, "fr" gets 20 / 80 = 0.25.
    return (other == "en" ? english : french) / (english + french);
}

namespace {

// How sure the sound must be of the other language to overrule the text: Whisper's detection on
// half a minute of clear speech is usually above 0.95, and a voice it is unsure of stays with
// what the text says.
constexpr double soundOverrules = 0.8;

// Expects the pair that belongs to the transcript's own language; with the pair swapped, each
// measure would test the wrong language.
Json textCheck(const speech::RecordingTranscript& transcript, const LanguagePair& pair)
{
    std::string whole;
    for (const auto& segment : transcript.segments) {
        if (!whole.empty())
            whole += ' ';
        // The added space keeps the last word of one segment from merging with the first of the
        // next.
        whole += segment.text;
    }
    const std::vector<std::string> words = spokenWords(whole);
    // This short answer lacks the engine, the shares and the odd sentences, so a reader can't
    // count on those keys. It also guarantees a non-zero divisor below.
    if (words.size() < 8)
        return Json{{"transcribed_as", transcript.language},
                    {"verdict", "too_short"},
                    {"note", "Too few words to judge: read them, and ask if they don't make sense."}};

    std::size_t common = 0;
    for (const std::string& word : words)
        if (commonInText(word, *pair.common))
            ++common;
    const double commonShare = double(common) / double(words.size());
    const double readsAsOther = otherLanguageShare(whole, pair.otherCode);

    Json odd = Json::array();
    int judged = 0;
    int oddCount = 0;
    for (const auto& segment : transcript.segments) {
        const std::vector<std::string> own = spokenWords(segment.text);
        // Short segments are left out of `judged` as well, so they neither count as odd nor dilute
        // the share.
        if (own.size() < 4)
            continue;
        ++judged;
        const double p = otherLanguageShare(segment.text, pair.otherCode);
        // Counts whole-word matches only, without the apostrophe rule used for the full text, so
        // "l'écran" adds nothing here.
        std::size_t exact = 0;
        for (const std::string& word : own)
            if (pair.common->contains(word))
                ++exact;
        const bool foreign = p > 0.7;
        // One common word is enough for a sentence of 12 words (0.083) but not for one of 13
        // (0.077), which is then odd.
        if (!foreign && double(exact) / double(own.size()) >= 0.08)
            continue;
        ++oddCount;
        // Only the list stops at six; the count goes on, so the share covers every judged segment.
        if (odd.size() < 6)
            odd.push_back(Json{{"t", decimal(segment.start, 2)},
                               {"text", segment.text},
                               {"why", foreign ? "reads like " + pair.otherName
                                               : std::string("almost none of the language's common words")}});
    }
    const double oddShare = judged > 0 ? double(oddCount) / judged : 0;

    std::string verdict = "matches";
    std::string note = "Reads like " + pair.ownName + ". If the sentences still don't make sense when you read them, "
                       "ask the person.";
    // The stronger verdict is tested first. With 3 odd sentences out of 10, the share of 0.3
    // misses 0.5 but passes 0.2, so the result is "unclear".
    if (readsAsOther > 0.6 || oddShare > 0.5) {
        verdict = "likely_" + pair.otherCode;
        note = "This looks like " + pair.otherName + " transcribed as " + pair.ownName +
               ". Ask the person whether the narration is in " + pair.otherName +
               " before editing; on a yes call set_language " + pair.otherCode + " (it transcribes again).";
    } else if (oddShare > 0.2 || commonShare < 0.15) {
        verdict = "unclear";
        note = "Doesn't read clearly as " + pair.ownName + ": read the odd sentences. If they don't make sense, ask the "
               "person whether the narration is in " + pair.otherName + ", and on a yes call set_language " +
               pair.otherCode + ".";
    }
    // Shares are rounded only for output, after the verdict: 0.604 is shown as 0.6 yet was above
    // the limit.
    return Json{{"transcribed_as", transcript.language},
                {"engine", transcript.engine.value_or("apple")},
                {"verdict", verdict},
                {"reads_as_" + pair.otherCode, decimal(readsAsOther, 2)},
                {"common_words", decimal(commonShare, 2)},
                {"odd_sentences", std::move(odd)},
                {"odd_sentence_share", decimal(oddShare, 2)},
                {"note", note}};
}

} // namespace

Json languageCheck(const speech::RecordingTranscript& transcript, const std::optional<speech::HeardLanguage>& sound)
{
    const LanguagePair pair = pairFor(transcript.language);
    Json answer = textCheck(transcript, pair);
    if (!sound) {
        answer["judged_by"] = "text";
        return answer;
    }
    const double soundsOther = pair.otherCode == "fr" ? sound->french : sound->english();
    answer["judged_by"] = "text and sound";
    answer["sounds_as_" + pair.otherCode] = decimal(soundsOther, 2);
    // Sound can only push towards the other language. At 0.8 or below the text's verdict stands,
    // even "likely_fr" when the sound disagrees.
    if (soundsOther > soundOverrules) {
        // Replaces just the verdict and note, also on a "too_short" answer, and leaves the text's
        // measurements in place.
        answer["verdict"] = "likely_" + pair.otherCode;
        answer["note"] = "This sounds like " + pair.otherName + " but was transcribed as " + pair.ownName +
                         ". Ask the person whether the narration is in " + pair.otherName +
                         " before editing; on a yes call set_language " + pair.otherCode + " (it transcribes again).";
    }
    return answer;
}

} // namespace qc::agent
