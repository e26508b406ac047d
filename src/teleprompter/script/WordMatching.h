#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qc::teleprompter {

// How alike a heard word and a script word are, from their letters, their sound and their
// number value. Every word here is a normal form (`ScriptDocument::normalize`).
namespace WordMatching {

const std::unordered_map<std::string, int>& numberWords();
const std::unordered_map<std::string, int>& ordinalDigits();
const std::unordered_set<std::string>& functionWords();
const std::unordered_set<std::string>& frenchFunctionWords();

// The number a word stands for: number words and ordinals (ordinals as 1000 + n, so they only
// equal ordinals), or a plain integer from 0 to 100.
std::optional<int> numberValue(const QString& word);
int levenshtein(std::string_view a, std::string_view b);
// From 0 to 1; only equal words (or equal numbers) reach 1.
float similarity(const QString& heard, const QString& script);
// The same by the letters alone (or equal numbers): words that only sound alike score low.
float spellingSimilarity(const QString& heard, const QString& script);

// Characters as a reader counts them.
int characterCount(const QString& word);

} // namespace WordMatching

} // namespace qc::teleprompter
