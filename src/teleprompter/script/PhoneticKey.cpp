/*
 * Reduces a word to two rough sound keys, primary and alternate, so that words spelled differently
 * but sounding alike come out close. of() answers from a cache and otherwise calls compute(),
 * which upper-cases the ASCII letters and lets KeyBuilder read the bytes from left to right.
 * similarity() then scores two keys by edit distance, taking the best pairing of their primaries
 * and alternates.
 */
#include "teleprompter/script/PhoneticKey.h"

#include "teleprompter/script/WordMatching.h"

#include <algorithm>
#include <QHash>

namespace qc::teleprompter {

namespace {

// Holds the word and both growing keys. build() appends to them, so a builder serves one word
// only.
class KeyBuilder {
public:
    explicit KeyBuilder(std::string word) : b(std::move(word)), n(int(b.size())) {}

    PhoneticKey build()
    {
        if (n == 0)
            return {};
        int i = 0;
        // The start of a word has its own rules. An opening vowel or WH leaves an A, while later
        // vowels leave nothing: WHEN gives AN. A silent first letter is skipped, so KNIGHT and
        // NIGHT both give NT.
        if (b[0] == 'X') {
            add("S");
            i = 1;
        } else if (at(0, "WH")) {
            add("A");
            i = 2;
        } else if (vowel(0)) {
            add("A");
            i = 1;
        } else if (at(0, "GN") || at(0, "KN") || at(0, "PN") || at(0, "WR") || at(0, "PS")) {
            i = 1;
        }
        while (i < n)
            i = step(i);
        // Long words are compared by their first eight symbols only.
        PhoneticKey key{p.substr(0, 8), a.substr(0, 8)};
        return key;
    }

private:
    // False when the group would run past the end, so the rules can look ahead without checking
    // bounds.
    bool at(int i, std::string_view group) const
    {
        return i >= 0 && i + int(group.size()) <= n && std::string_view(b).substr(i, group.size()) == group;
    }
    char c(int i) const { return i >= 0 && i < n ? b[i] : '\0'; }
    bool vowel(int i) const
    {
        const char x = c(i);
        return x == 'A' || x == 'E' || x == 'I' || x == 'O' || x == 'U' || x == 'Y';
    }
    bool oneOf(int i, std::string_view letters) const { return c(i) != '\0' && letters.find(c(i)) != std::string_view::npos; }
    void add(std::string_view both) { add(both, both); }
    void add(std::string_view primary, std::string_view alternate)
    {
        p += primary;
        a += alternate;
    }

    // Adds the sound at i and returns the index to go on from, which is always beyond i, so the
    // loop in build() ends.
    int step(int i)
    {
        int next = i + 1;
        const char x = b[i];
        // A doubled letter sounds once: the second T of LETTER is passed over.
        if (i > 0 && x == b[i - 1] && x != 'C')
            return next;
        switch (x) {
        case 'B':
            // B is silent at the end after M, as in THUMB.
            if (!(i == n - 1 && c(i - 1) == 'M'))
                add("P");
            break;
        case 'C':
            if (at(i, "CH")) {
                // CHROME starts with K; CHAIR gets X, with K as the alternate. The fixed index 2
                // works because i is 0 here.
                const bool hard = i == 0
                    && (at(2, "R") || at(2, "L") || at(2, "OR") || at(2, "ARAC") || at(2, "ARIS") || at(2, "EM")
                        || at(2, "YM") || at(2, "IA"));
                if (hard)
                    add("K");
                else
                    add("X", "K");
                next = i + 2;
            } else if (at(i, "CIA") || at(i, "CIO")) {
                add("X", "S");
                next = i + 3;
            } else if (at(i, "CI") || at(i, "CE") || at(i, "CY")) {
                add("S");
                next = i + 2;
            } else if (at(i, "CC") && oneOf(i + 2, "EHI")) {
                add("KS");
                next = i + 3;
            } else {
                add("K");
                if (at(i, "CK") || at(i, "CQ") || at(i, "CG") || at(i, "CC"))
                    next = i + 2;
            }
            break;
        case 'D':
            if (at(i, "DG") && oneOf(i + 2, "EIY")) {
                add("J");
                next = i + 3;
            } else {
                add("T");
                if (at(i, "DT") || at(i, "DD"))
                    next = i + 2;
            }
            break;
        case 'F':
        case 'V':
            add("F");
            break;
        case 'G':
            if (i == n - 1) {
                add("K");
            } else if (c(i + 1) == 'N') {
                // SIGN gives SN, but SIGNAL keeps its G and gives SKNL.
                const bool silent = i + 1 == n - 1 || at(i + 2, "ED") || at(i + 2, "S");
                if (!silent)
                    add("K");
            } else if (c(i + 1) == 'H') {
                if (i == 0) {
                    add("K");
                    next = 2;
                } else if (!vowel(i - 1)) {
                    add("K");
                    next = i + 2;
                } else {
                    // After a vowel GH is silent, unless a U precedes it and one of these letters
                    // stands three places back: LAUGH gives LF, DAUGHTER TTR.
                    if (c(i - 1) == 'U' && i >= 3 && oneOf(i - 3, "CGLRT"))
                        add("F");
                    next = i + 2;
                }
            } else if (oneOf(i + 1, "EIY")) {
                // G may be soft or hard here, so each key takes one reading. Skipping the vowel
                // loses nothing, since only an opening vowel is recorded.
                add("J", "K");
                next = i + 2;
            } else {
                add("K");
            }
            break;
        case 'H':
            // H counts only before a vowel, and at the start or after another vowel: AHEAD gives
            // AHT.
            if ((i == 0 || vowel(i - 1)) && vowel(i + 1))
                add("H");
            break;
        case 'J':
            add("J");
            break;
        case 'K':
        case 'Q':
            add("K");
            break;
        case 'L':
            add("L");
            break;
        case 'M':
            add("M");
            break;
        case 'N':
            add("N");
            break;
        case 'R':
            add("R");
            break;
        case 'P':
            if (c(i + 1) == 'H') {
                add("F");
                next = i + 2;
            } else {
                add("P");
            }
            break;
        case 'S':
            if (at(i, "SH")) {
                add("X");
                next = i + 2;
            } else if (at(i, "SIO") || at(i, "SIA")) {
                add("X", "S");
                next = i + 3;
            } else if (at(i, "SCH")) {
                add("SK");
                next = i + 3;
            } else if (at(i, "SC") && oneOf(i + 2, "EIY")) {
                add("S");
                next = i + 3;
            } else if (i == 0 && at(0, "SUGAR")) {
                // Only the S is consumed; the remaining letters follow the usual rules, giving XKR
                // and SKR.
                add("X", "S");
            } else {
                add("S");
            }
            break;
        case 'T':
            if (at(i, "TION") || at(i, "TIA") || at(i, "TCH")) {
                add("X");
                // Three letters are consumed even for TION, so its N still sounds: NATION gives
                // NXN.
                next = i + 3;
            } else if (at(i, "TH")) {
                // The alternate lets a TH heard as T match: THIN gives 0N and TN, and TIN gives
                // TN.
                add("0", "T");
                next = i + 2;
            } else {
                add("T");
            }
            break;
        case 'W':
            if (vowel(i + 1))
                add("W");
            break;
        case 'X':
            add("KS");
            break;
        case 'Z':
            add("S");
            break;
        // Later vowels, digits, punctuation and the bytes of accented letters add nothing.
        default:
            break;
        }
        return next;
    }

    // Must stay before n: members are initialised in declaration order, and n is the length of b.
    std::string b;
    int n;
    std::string p, a;
};

// 1 minus the edit distance over the longer length: NT against NXT is 1 - 1/3, about 0.67. Two
// empty keys give -1, so words without any sound don't count as a perfect match.
float pairSimilarity(const std::string& x, const std::string& y)
{
    const std::size_t longer = std::max(x.size(), y.size());
    if (longer == 0)
        return -1;
    return 1.0f - float(WordMatching::levenshtein(x, y)) / float(longer);
}

} // namespace

PhoneticKey PhoneticKey::compute(const QString& word)
{
    std::string bytes = word.toUtf8().toStdString();
    for (char& ch : bytes)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    return KeyBuilder(std::move(bytes)).build();
}

// The cache is shared by all callers and has no lock, so calls must stay on one thread. Words are
// stored as spelled: "The" and "the" are two entries.
PhoneticKey PhoneticKey::of(const QString& word)
{
    static QHash<QString, PhoneticKey> cache;
    if (auto it = cache.constFind(word); it != cache.constEnd())
        return it.value();
    PhoneticKey key = compute(word);
    // Bounds the memory by dropping everything at once. Keys are returned by value, so those
    // already handed out are unaffected.
    if (cache.size() > 20000)
        cache.clear();
    cache.insert(word, key);
    return key;
}

float PhoneticKey::similarity(const PhoneticKey& other) const
{
    // Starting at 0 keeps the -1 of two empty keys out of the result, which stays between 0 and 1.
    float best = 0;
    for (const std::string* x : {&primary, &alternate})
        for (const std::string* y : {&other.primary, &other.alternate})
            best = std::max(best, pairSimilarity(*x, *y));
    return best;
}

} // namespace qc::teleprompter
