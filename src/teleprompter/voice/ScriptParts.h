#pragma once

#include "teleprompter/script/ScriptDocument.h"

#include <vector>

namespace qc::teleprompter {

// A stretch of the script with a language model of its own: its first and last word, both
// inclusive, and which of the script's parts it is.
struct ScriptPart {
    int index = 0;
    int firstWord = 0;
    int lastWord = 0;
    bool whole = true; // the script has this part alone
    friend bool operator==(const ScriptPart&, const ScriptPart&) = default;
};

// A long script's language model is made in parts, so that listening begins as soon as the
// model of the text around the reading place is made rather than the whole script's (tens of
// seconds of reading hold several thousand words; a book, a hundred thousand). The script is cut
// into cells of about `cellWords` words, each starting with a sentence where one starts soon
// enough; part k holds cells k − 1 to k + 1, so a reader anywhere in cell k has a cell of the
// script modelled behind and ahead of them: more than the farthest the tracker looks from its
// place (150 words ahead, or three paragraphs; a sentence and 40 words behind). A script of at
// most `wholeWords` words is one part, the whole script, as a short one always was.
class ScriptParts {
public:
    static constexpr int cellWords = 1000;
    static constexpr int wholeWords = 3 * cellWords;
    // How far past a grid point a cell's start may move to begin with a sentence; past that it
    // begins mid-sentence (a script without full stops).
    static constexpr int sentenceSlack = cellWords / 5;
    // How near its ends a part still serves a reader: closer than this, the next part takes over.
    static constexpr int margin = cellWords / 2;

    explicit ScriptParts(const ScriptDocument& document);

    int count() const { return cells_.empty() ? 1 : int(cells_.size()); }
    // Part `index` (clamped to the parts there are).
    ScriptPart part(int index) const;
    // The part for a reader at `word`: the one whose middle cell holds it.
    ScriptPart around(int word) const;
    // Whether `part` serves a reader at `word`: the whole script always does; a part, while the
    // word is at least `margin` words from both its ends (or from where the script ends). Beyond
    // that, `around(word)` serves with a margin of more than a cell on both sides, so a reader who
    // wavers near a cell's edge does not swap parts back and forth.
    bool serves(const ScriptPart& part, int word) const;

    // A part's own document: the spoken text of its words, cut again. Its model is made from it.
    static ScriptDocument document(const ScriptDocument& script, const ScriptPart& part);

private:
    int wordCount_ = 0;
    std::vector<int> cells_; // each cell's first word; empty for a script of one part
};

} // namespace qc::teleprompter
