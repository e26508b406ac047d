#pragma once

#include <string>
#include <string_view>

namespace qc::agent {

// A spoken word as the narration reports compare it: lower-cased, Unicode punctuation trimmed
// from both ends, in composed form (so "é" typed as "e" plus an accent matches the list's "é").
std::string normalisedWord(std::string_view text);

// Whether a normalised word points at something on screen ("here", "button", "cliquez"...):
// French for "fr", English for every other language.
bool isScreenWord(std::string_view word, std::string_view language);

} // namespace qc::agent
