/*
 * Scores how well a heard word fits a script word, from 0 to 1, and holds the word tables that
 * scoring and weighting use. Both similarity functions first ask settled, which decides equal,
 * empty and numeric pairs; only the rest are compared by letters, and in similarity also by sound.
 * The tables are keyed by normal forms, so words must be normalized before they are looked up.
 */
#include "teleprompter/script/WordMatching.h"

#include "teleprompter/script/PhoneticKey.h"
#include "teleprompter/script/SpokenNumbers.h"

#include <QList>

#include <algorithm>
#include <charconv>
#include <vector>

namespace qc::teleprompter::WordMatching {

// Ordinals are stored as 1000 plus their rank, so "first" (1001) never equals "one" (1). English
// and French share the table, so "deux", "two" and "2" all have the value 2.
const std::unordered_map<std::string, int>& numberWords()
{
    static const std::unordered_map<std::string, int> table{
        {"zero", 0}, {"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}, {"five", 5}, {"six", 6},
        {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}, {"eleven", 11}, {"twelve", 12},
        {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17},
        {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20}, {"thirty", 30}, {"forty", 40}, {"fifty", 50},
        {"sixty", 60}, {"seventy", 70}, {"eighty", 80}, {"ninety", 90}, {"hundred", 100}, {"first", 1001},
        {"second", 1002}, {"third", 1003}, {"fourth", 1004}, {"fifth", 1005},
        {"un", 1}, {"une", 1}, {"deux", 2}, {"trois", 3}, {"quatre", 4}, {"cinq", 5}, {"sept", 7},
        {"huit", 8}, {"neuf", 9}, {"dix", 10}, {"onze", 11}, {"douze", 12}, {"treize", 13},
        {"quatorze", 14}, {"quinze", 15}, {"seize", 16}, {"vingt", 20}, {"trente", 30}, {"quarante", 40},
        {"cinquante", 50}, {"soixante", 60}, {"cent", 100}, {"premier", 1001}, {"premiere", 1001},
        {"deuxieme", 1002}, {"troisieme", 1003}, {"quatrieme", 1004}, {"cinquieme", 1005}};
    return table;
}

// Uses the same codes as the ordinal words, which makes "1er" equal to "premier" and "first".
const std::unordered_map<std::string, int>& ordinalDigits()
{
    static const std::unordered_map<std::string, int> table{
        {"1st", 1001}, {"2nd", 1002}, {"3rd", 1003}, {"4th", 1004}, {"5th", 1005}, {"1er", 1001},
        {"1re", 1001}, {"2e", 1002}, {"3e", 1003}, {"4e", 1004}, {"5e", 1005}};
    return table;
}

// Contractions are listed without their apostrophe, as normalizing leaves them: "dont" is "don't",
// and "were" also covers "we're". Repeated entries have no effect in a set.
const std::unordered_set<std::string>& functionWords()
{
    static const std::unordered_set<std::string> set{
        "a", "an", "the", "and", "or", "but", "if", "of", "to", "in", "on", "at", "by", "for", "with", "from",
        "as", "is", "are", "was", "were", "be", "been", "being", "am", "it", "its", "this", "that", "these",
        "those", "i", "you", "he", "she", "we", "they", "me", "him", "her", "us", "them", "my", "your", "his",
        "our", "their", "theyre", "youre", "were", "im", "ive", "youve", "weve", "id", "youd", "ill", "youll",
        "do", "does", "did", "dont", "doesnt", "didnt", "so", "not", "no", "yes", "can", "cant", "will", "wont",
        "would", "should", "could", "have", "has", "had", "there", "here", "what", "which", "who", "when",
        "where", "how", "why", "all", "any", "some", "just", "than", "then", "too", "very", "up", "down", "out",
        "about", "into", "over", "also", "like", "get", "got", "going", "one", "more", "most", "well", "oh",
        "um", "uh", "ok", "okay", "right", "really", "now", "lets", "thats", "its", "whats", "theres"};
    return set;
}

// Stems such as "l", "d" and "qu" are listed because partsOf makes them words of their own.
// Accents are folded, so "la" stands for both "la" and "là".
const std::unordered_set<std::string>& frenchFunctionWords()
{
    static const std::unordered_set<std::string> set{
        "le", "la", "les", "l", "un", "une", "des", "du", "de", "d", "au", "aux", "et", "ou", "mais", "donc",
        "or", "ni", "car", "que", "qu", "qui", "quoi", "dont", "ce", "c", "cet", "cette", "ces", "se", "s",
        "sa", "son", "ses", "ma", "mon", "mes", "ta", "ton", "tes", "notre", "nos", "votre", "vos", "leur",
        "leurs", "je", "j", "tu", "il", "elle", "on", "nous", "vous", "ils", "elles", "me", "m", "te", "t",
        "lui", "y", "en", "a", "dans", "sur", "sous", "par", "pour", "avec", "sans", "chez", "vers", "entre",
        "est", "es", "suis", "sommes", "etes", "sont", "etait", "ete", "etre", "ai", "as", "avons", "avez",
        "ont", "avoir", "avait", "ne", "n", "pas", "plus", "tres", "trop", "bien", "si", "comme", "quand",
        "alors", "aussi", "tout", "tous", "toute", "toutes", "fait", "faire", "va", "vais", "vont", "peut",
        "peux", "veut", "oui", "non", "ici", "la", "ca", "cela", "ceci", "euh", "bon", "ben", "voila", "ok",
        "okay", "puis", "deja", "encore"};
    return set;
}

// Tries words, then ordinals in digits, then plain digits from 0 to 100. "007" gives 7, while "-5"
// and "101" give none.
std::optional<int> numberValue(const QString& word)
{
    const std::string key = word.toStdString();
    if (auto it = numberWords().find(key); it != numberWords().end())
        return it->second;
    if (auto it = ordinalDigits().find(key); it != ordinalDigits().end())
        return it->second;
    std::string_view digits = key;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    // from_chars accepts a minus but not a plus, so the plus is stepped over here.
    const char* first = key.data() + (key[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, key.data() + key.size(), value);
    // The limit of 100 also keeps digits clear of the ordinal codes: "1001" would otherwise equal
    // "first". A number too long for the type ends here as an error.
    if (error != std::errc() || end != key.data() + key.size() || value < 0 || value > 100)
        return std::nullopt;
    return int(value);
}

// Counts single-byte insertions, deletions and replacements, keeping only two rows of the table.
// "their" against "there" gives 2.
int levenshtein(std::string_view a, std::string_view b)
{
    if (a.empty())
        return int(b.size());
    if (b.empty())
        return int(a.size());
    std::vector<int> previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = int(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, substitution});
        }
        // The finished row becomes `previous`, which is why the result is read from there after
        // the loop.
        std::swap(previous, row);
    }
    return previous[b.size()];
}

// Counts code points, so a character stored as a surrogate pair counts once.
int characterCount(const QString& word)
{
    return int(word.toUcs4().size());
}

namespace {

// 1 − edit distance / the longer length, over the UTF-8 bytes.
float letterSimilarity(const QByteArray& a, const QByteArray& b)
{
    // The two must not both be empty, or this would divide by zero; settled answers for empty
    // words before this is reached. "their" against "there" gives 1 − 2 / 5 = 0.6.
    const int longer = int(std::max(a.size(), b.size()));
    return 1.0f
        - float(levenshtein(std::string_view(a.data(), a.size()), std::string_view(b.data(), b.size())))
        / float(longer);
}

// A word of how a number in digits is said ("thirty" of "31", "oh" of "404"): almost a match,
// the rest of the number's words being heard as words the number goes on over.
constexpr float numberWordSimilarity = 0.85f;

// What equal words, empty words and numbers decide before their letters are compared.
std::optional<float> settled(const QString& heard, const QString& script)
{
    if (heard == script)
        return 1.0f;
    // Two empty words are equal and have already scored 1 above; here just one is empty.
    if (heard.isEmpty() || script.isEmpty())
        return 0.0f;
    const auto h = numberValue(heard);
    const auto v = numberValue(script);
    if (h && v && *h == *v)
        return 1.0f;
    // Must come before the test for differing values: "thirty" and "31" are worth 30 and 31, and
    // would score 0 although the word is part of the number.
    if (SpokenNumbers::isPartOf(heard, script))
        return numberWordSimilarity;
    // Different numbers never match by their letters, however close: "fifteen" against "fifty" is
    // 0.
    if (h && v)
        return 0.0f;
    return std::nullopt;
}

} // namespace

// Compares letters only, for callers that do not want words matched by sound. It does not touch
// the phonetic key cache.
float spellingSimilarity(const QString& heard, const QString& script)
{
    if (const auto decided = settled(heard, script))
        return *decided;
    return letterSimilarity(heard.toUtf8(), script.toUtf8());
}

// The better of the letter score and a reduced sound score. It uses the cache behind
// PhoneticKey::of, so it is bound to the main thread.
float similarity(const QString& heard, const QString& script)
{
    if (const auto decided = settled(heard, script))
        return *decided;
    const QByteArray a = heard.toUtf8();
    const QByteArray b = script.toUtf8();
    const int longer = int(std::max(a.size(), b.size()));
    const int shorter = int(std::min(a.size(), b.size()));
    const float letters = letterSimilarity(a, b);
    float sound = PhoneticKey::of(heard).similarity(PhoneticKey::of(script));
    // Short words have short keys that agree easily, so their sound counts for less. The length is
    // in UTF-8 bytes, so an accented letter, if present, would count as more than one.
    if (shorter < 3)
        sound *= 0.55f;
    else if (shorter < 4)
        sound *= 0.75f;
    // Words of very different length can still share a key. With 3 and 8 bytes the limit is just
    // met, and equal keys end at 0.75 × 0.7 × 0.92, about 0.48.
    if (longer >= 2 * shorter + 2)
        sound *= 0.7f;
    // Keeps words that only sound the same below a true match: equal keys reach 0.92 at most, and
    // 1 is left to equal words and equal numbers.
    sound *= 0.92f;
    return std::max(letters, sound);
}

} // namespace qc::teleprompter::WordMatching
