/*
 * Loads a pronunciation dictionary into a table of word hashes that point into one shared string
 * of phone bytes, and scores how alike two such strings sound. read fills the string and the table
 * together and sorts the table last, because lookUp searches it by halves. phones tries the word
 * itself first and then, for digits, the words of its first spoken reading.
 */
#include "teleprompter/script/Pronunciations.h"

#include "teleprompter/script/SpokenNumbers.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>

namespace qc::teleprompter {

namespace {

// A phone's byte is its position here plus one, which leaves 0 for "no phone": "AA" is 1, "B" is
// 16, "ZH" is 39. The vowels must stay first, as isVowel only compares the byte with vowelCount.
constexpr std::array<std::string_view, 39> symbols{
    "AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW",
    "B", "CH", "D", "DH", "F", "G", "HH", "JH", "K", "L", "M", "N", "NG", "P", "R", "S", "SH",
    "T", "TH", "V", "W", "Y", "Z", "ZH"};
constexpr int vowelCount = 15;

// Consonants heard as one another more than as others: a voiced and its voiceless sound, the
// nasals, the liquids, the glides.
constexpr std::array<std::string_view, 11> kinds{"B P", "D T", "G K", "V F", "DH TH", "Z S", "ZH SH", "JH CH",
                                                  "M N NG", "L R ER", "W Y"};

// Hashes the bytes as they stand, so a lookup must spell the word just as read stored it, without
// apostrophes.
std::uint64_t keyOf(std::string_view word)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : word) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The index in `kinds` of the group that holds the phone, or -1. The phone must be 1 to 39, since
// 0 would index outside `symbols`. Whole symbols are compared, so "S" is not found inside "SH".
int kindOf(char phone)
{
    const std::string_view symbol = symbols[std::size_t(std::uint8_t(phone) - 1)];
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::string_view group = kinds[k];
        for (std::size_t at = 0; at < group.size();) {
            const std::size_t end = std::min(group.find(' ', at), group.size());
            if (group.substr(at, end - at) == symbol)
                return int(k);
            at = end + 1;
        }
    }
    return -1;
}

float substitution(char a, char b)
{
    if (a == b)
        return 0.0f;
    const bool vowelA = Phones::isVowel(a), vowelB = Phones::isVowel(b);
    if (vowelA && vowelB)
        return 0.4f;
    const int kind = kindOf(a);
    // The test for -1 matters: "HH" and most vowels have no group, and would otherwise count as
    // one kind. "ER" is a vowel that shares a group with "R", so that pair costs 0.4 instead of
    // 1.0.
    if (kind >= 0 && kind == kindOf(b))
        return 0.4f;
    return vowelA || vowelB ? 1.0f : 0.8f;
}

// The cost of a phone skipped on either side. Two gaps cost 1.4, more than the dearest
// substitution, so one wrong phone is aligned as a swap.
constexpr float gap = 0.7f;
constexpr int freeStart = 3;

} // namespace

namespace Phones {

char of(std::string_view symbol)
{
    while (!symbol.empty() && std::isdigit(static_cast<unsigned char>(symbol.back())))
        symbol.remove_suffix(1);
    const auto it = std::find(symbols.begin(), symbols.end(), symbol);
    return it == symbols.end() ? char(0) : char(it - symbols.begin() + 1);
}

bool isVowel(char phone)
{
    return std::uint8_t(phone) >= 1 && std::uint8_t(phone) <= vowelCount;
}

// Edit distance kept in two rows, with a row for each heard phone and a column for each script
// phone. Against an empty script each heard phone costs a gap, which leaves about 0.3.
float alignedLikeness(std::string_view heard, std::string_view script)
{
    if (heard.empty())
        return 0.0f;
    const std::size_t m = script.size();
    std::vector<float> previous(m + 1), row(m + 1);
    // Starting at script phone 0 to 3 is free; starting at 5 already costs two gaps, 1.4.
    for (std::size_t j = 0; j <= m; ++j)
        previous[j] = j <= freeStart ? 0.0f : gap * float(j - freeStart);
    for (std::size_t i = 1; i <= heard.size(); ++i) {
        row[0] = previous[0] + gap;
        for (std::size_t j = 1; j <= m; ++j)
            row[j] = std::min({previous[j] + gap, row[j - 1] + gap,
                               previous[j - 1] + substitution(heard[i - 1], script[j - 1])});
        std::swap(previous, row);
    }
    // Taking the least of the whole last row lets the match end anywhere in the script. One vowel
    // heard as another among four phones gives 1 − 0.4 / 4 = 0.9.
    const float cost = *std::min_element(previous.begin(), previous.end());
    return std::max(0.0f, 1.0f - cost / float(heard.size()));
}

} // namespace Phones

Pronunciations Pronunciations::read(const std::filesystem::path& dictionary)
{
    Pronunciations result;
    QFile file(QString::fromStdString(dictionary.string()));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray text = file.readAll();
    std::string_view rest(text.constData(), std::size_t(text.size()));
    while (!rest.empty()) {
        const std::size_t newline = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, newline);
        // The cap at the remaining size covers a last line that has no newline.
        rest.remove_prefix(std::min(newline + 1, rest.size()));
        const std::size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos || space == 0 || line.substr(0, space).find('(') != std::string_view::npos)
            continue; // variants after the first pronunciation are left out
        // Kept under the word's normal form: "don't" as "dont" (the first of words that share one).
        std::string word(line.substr(0, space));
        std::erase(word, '\'');
        const std::uint32_t offset = std::uint32_t(result.phones_.size());
        for (std::size_t at = space; at < line.size();) {
            at = line.find_first_not_of(" \t\r", at);
            if (at == std::string_view::npos)
                break;
            const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
            if (const char phone = Phones::of(line.substr(at, end - at)))
                result.phones_.push_back(phone);
            at = end;
        }
        // A word with no known symbol is stored with length 0, which lookUp treats as absent.
        result.entries_.push_back({keyOf(word), offset, std::uint32_t(result.phones_.size()) - offset});
    }
    // Stable, so among equal keys the earliest line stays first, and that is the entry lower_bound
    // finds.
    std::stable_sort(result.entries_.begin(), result.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return result;
}

std::optional<std::string> Pronunciations::lookUp(std::string_view word) const
{
    const std::uint64_t key = keyOf(word);
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const Entry& e, std::uint64_t k) { return e.key < k; });
    if (it == entries_.end() || it->key != key || it->length == 0)
        return std::nullopt;
    return phones_.substr(it->offset, it->length);
}

std::optional<std::string> Pronunciations::phones(const QString& word) const
{
    if (const auto found = lookUp(word.toStdString()))
        return found;
    // A number in digits, as it is commonly read.
    const std::vector<QStringList> readings = SpokenNumbers::readings(word);
    if (readings.empty())
        return std::nullopt;
    std::string all;
    for (const QString& part : readings.front()) {
        // The parts are joined without a break, and one missing part gives up the whole number, as
        // a partial sound would match the wrong stretch.
        const auto found = lookUp(part.toStdString());
        if (!found)
            return std::nullopt;
        all += *found;
    }
    return all;
}

} // namespace qc::teleprompter
