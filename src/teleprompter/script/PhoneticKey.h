#pragma once

#include <QString>

#include <string>

namespace qc::teleprompter {

// A sound key of a word: a primary and an alternate reading of its consonant skeleton, each at
// most 8 symbols (A F H J K L M N P R S T W X and 0 for "th"), close to Double Metaphone with a
// smaller rule set.
struct PhoneticKey {
    std::string primary;
    std::string alternate;
    friend bool operator==(const PhoneticKey&, const PhoneticKey&) = default;

    // Through a process-wide cache emptied past 20000 words. Main thread only.
    static PhoneticKey of(const QString& word);
    static PhoneticKey compute(const QString& word);
    // The best of the four reading pairs, 1 − edit distance ÷ longer length.
    float similarity(const PhoneticKey& other) const;
};

} // namespace qc::teleprompter
