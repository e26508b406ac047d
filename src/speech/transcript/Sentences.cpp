/*
 * Turns recognised words into sentences and guesses whether a narration is English or French.
 * Grouping is one pass that fills a buffer of words and closes it at a pause or an end mark, each
 * closed buffer becoming one segment. The guess counts words found in two fixed marker sets and
 * compares the counts. The two jobs share no state, and neither changes the words it is given.
 */
#include "speech/transcript/RecordingTranscript.h"

#include <set>

namespace qc::speech {

namespace {

constexpr double longPause = 2.0;
constexpr double shortPause = 0.8;
constexpr std::size_t wordsBeforeShortPause = 5;

// Needs at least one word, since it reads the first and the last; the caller's check for an empty
// buffer ensures that.
RecordingTranscript::Segment segmentOf(std::vector<RecordingTranscript::Word> words)
{
    RecordingTranscript::Segment s;
    s.start = words.front().start;
    s.end = words.back().end;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            s.text += ' ';
        s.text += words[i].text;
    }
    // Moved only now, because the times and the text above are read from these words.
    s.words = std::move(words);
    return s;
}

// Short, frequent words that only one of the two languages uses: enough to tell English from
// French in a narration of a few sentences, which is all the guess is asked to do.
const std::set<std::string>& englishMarkers()
{
    static const std::set<std::string> words{"the", "and", "is", "are", "was", "were", "you", "this", "that", "with",
        "have", "has", "it", "of", "to", "in", "for", "on", "we", "they", "what", "which", "will", "would",
        "can", "not", "be", "from", "at", "by", "i", "my", "your", "our", "he", "she", "how", "when", "there",
        "here", "about", "just", "so", "do", "it's", "i'm", "don't", "let's"};
    return words;
}

const std::set<std::string>& frenchMarkers()
{
    static const std::set<std::string> words{"le", "la", "les", "de", "des", "du", "un", "une", "et", "est", "je",
        "tu", "il", "elle", "nous", "vous", "ils", "elles", "que", "qui", "ne", "pas", "pour", "dans", "sur",
        "avec", "ce", "cette", "ces", "mais", "ou", "où", "au", "aux", "son", "sa", "ses", "mon", "ma", "mes",
        "c'est", "j'ai", "très", "être", "avoir", "fait", "plus", "comme", "à", "voici", "ici", "alors",
        "on", "ça", "qu'il", "d'un", "d'une", "l'on"};
    return words;
}

// Each curly apostrophe, three bytes in UTF-8, becomes the one-byte straight one used in the
// marker sets; otherwise a curly "c’est" would match nothing.
std::string normalisedApostrophes(std::string key)
{
    static const std::string curly = "\u2019";
    for (std::size_t at = key.find(curly); at != std::string::npos; at = key.find(curly, at))
        key.replace(at, curly.size(), "'");
    return key;
}

} // namespace

std::vector<RecordingTranscript::Segment> RecordingTranscript::sentences(std::span<const Word> words)
{
    std::vector<Segment> out;
    std::vector<Word> current;
    auto close = [&] {
        if (!current.empty())
            out.push_back(segmentOf(std::move(current)));
        // A moved-from vector has no promised content, so it is cleared before the next sentence
        // starts.
        current.clear();
    };
    for (const Word& w : words) {
        if (!current.empty()) {
            const double gap = w.start - current.back().end;
            // A pause of 0.8 s or more ends a sentence only once it holds at least six words,
            // while 2 s ends one of any length: a 1 s gap splits after six words but not after
            // five.
            if (gap >= longPause || (gap >= shortPause && current.size() > wordsBeforeShortPause))
                close();
        }
        current.push_back(w);
        if (!w.text.empty()) {
            const char last = w.text.back();
            // Looking at one byte is enough: these marks are ASCII, and no byte of a longer UTF-8
            // character can equal them.
            if (last == '.' || last == '?' || last == '!')
                close();
        }
    }
    // Keeps the last words when no end mark follows them; for empty input it adds nothing.
    close();
    return out;
}

std::optional<std::string> RecordingTranscript::detectLanguage(std::span<const Word> words)
{
    if (words.size() < 3)
        return std::nullopt;
    double english = 0;
    double french = 0;
    for (const Word& w : words) {
        const std::string key = normalisedApostrophes(wordKey(w.text));
        english += englishMarkers().contains(key) ? 1 : 0;
        french += frenchMarkers().contains(key) ? 1 : 0;
    }
    const double total = english + french;
    const double fr = total > 0 ? french / total : 0;
    // French must have strictly more hits to win. A word in both sets, such as "on", counts once
    // for each side, so alone it ties and gives "en", as does a text without markers.
    if (english > 0)
        return english / total < fr ? "fr" : "en";
    return fr > 0 ? "fr" : "en";
}

} // namespace qc::speech
