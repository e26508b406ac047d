#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qc::teleprompter {

// How words sound, as a recogniser's pronunciation dictionary gives them ("word PH ON ES",
// variants as "word(2)"): each word's first pronunciation, one byte a phone (`Phones`). A
// number in digits sounds as its commonest reading.
class Pronunciations {
public:
    Pronunciations() = default;
    // Empty when the file cannot be read.
    static Pronunciations read(const std::filesystem::path& dictionary);

    bool empty() const { return entries_.empty(); }
    // None when the dictionary has no such word. `word` is a normal form.
    std::optional<std::string> phones(const QString& word) const;

private:
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    std::optional<std::string> lookUp(std::string_view word) const;
    std::vector<Entry> entries_; // sorted by key
    std::string phones_;
};

// Phones as `Pronunciations` spells them, and how alike two strings of them sound.
namespace Phones {

// The byte of an ARPAbet symbol (stress marks left out), 0 for none.
char of(std::string_view symbol);
bool isVowel(char phone);
// From 0 to 1: one less the cost of aligning `heard` whole with a stretch of `script` that
// begins within its first three phones and ends anywhere, per heard phone. Vowels, and
// consonants of one kind (voiced and voiceless pairs, nasals, liquids), cost less as each other.
float alignedLikeness(std::string_view heard, std::string_view script);

} // namespace Phones

} // namespace qc::teleprompter
