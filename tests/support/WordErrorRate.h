#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace qc::test {

// The words of a text, lower case, without punctuation (apostrophes kept).
inline std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') {
            word += char(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

// Substitutions, insertions and deletions that turn `reference` into `heard`, over the
// reference's length.
inline double wordErrorRate(const std::vector<std::string>& reference, const std::vector<std::string>& heard)
{
    std::vector<std::size_t> row(heard.size() + 1);
    for (std::size_t j = 0; j <= heard.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= reference.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= heard.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return reference.empty() ? 0 : double(row[heard.size()]) / double(reference.size());
}

} // namespace qc::test
