#pragma once

#include <string_view>

namespace qc::speech {

// Whether words are spelled correctly in a language, as the desktop's spell checker judges them.
class Spelling {
public:
    virtual ~Spelling() = default;
    // Whether words can be checked in `language` ("en", "fr"): a dictionary of it is installed.
    virtual bool hasLanguage(std::string_view language) const = 0;
    // Whether `word` (UTF-8, one word) is spelled correctly in `language`; false without its
    // dictionary.
    virtual bool isCorrect(std::string_view word, std::string_view language) const = 0;
};

// The desktop's spell checker (Enchant, with the Hunspell, Nuspell or Aspell dictionaries
// installed, and the person's own added words). Its dictionaries are opened on first use and
// kept; any thread.
const Spelling& desktopSpelling();

// A spell checker with no languages, for when spelling must not be judged.
const Spelling& noSpelling();

} // namespace qc::speech
