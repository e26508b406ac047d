/*
 * Cuts a script into cells by word number once, in the constructor, and answers later questions
 * from that list of cell starts; an empty list stands for a script of one part. around() finds the
 * cell that holds a word and part() widens it by its neighbours. serves() tells whether a part
 * already in use can stay.
 */
#include "teleprompter/voice/ScriptParts.h"

#include <algorithm>

namespace qc::teleprompter {

ScriptParts::ScriptParts(const ScriptDocument& document) : wordCount_(int(document.words.size()))
{
    if (wordCount_ <= wholeWords)
        return;
    cells_.push_back(0);
    std::size_t sentence = 0;
    for (int grid = cellWords; grid < wordCount_; grid += cellWords) {
        while (sentence < document.sentences.size() && document.sentences[sentence].firstWord < grid)
            ++sentence;
        int start = grid;
        // With a grid point at 1000, a sentence starting at word 1150 moves the cell's start
        // there; one starting at 1201 is too far, so the cell starts at 1000.
        if (sentence < document.sentences.size() && document.sentences[sentence].firstWord - grid <= sentenceSlack)
            start = document.sentences[sentence].firstWord;
        if (start > cells_.back() && start < wordCount_)
            cells_.push_back(start);
    }
}

ScriptPart ScriptParts::part(int index) const
{
    if (cells_.empty())
        return {0, 0, std::max(wordCount_ - 1, 0), true};
    const int n = int(cells_.size());
    index = std::clamp(index, 0, n - 1);
    // Part 0 has no cell behind it, so it holds cells 0 and 1 only.
    const int first = cells_[std::size_t(std::max(index - 1, 0))];
    const int end = index + 2 < n ? cells_[std::size_t(index + 2)] : wordCount_;
    return {index, first, end - 1, false};
}

ScriptPart ScriptParts::around(int word) const
{
    if (cells_.empty())
        return part(0);
    const auto after = std::upper_bound(cells_.begin(), cells_.end(), word);
    return part(int(after - cells_.begin()) - 1);
}

bool ScriptParts::serves(const ScriptPart& part, int word) const
{
    if (part.whole)
        return true;
    // An end shared with the script needs no margin, as there is no further text to hand over to.
    const int low = part.firstWord == 0 ? 0 : part.firstWord + margin;
    const int high = part.lastWord >= wordCount_ - 1 ? wordCount_ - 1 : part.lastWord - margin;
    return word >= low && word <= high;
}

ScriptDocument ScriptParts::document(const ScriptDocument& script, const ScriptPart& part)
{
    if (part.whole || script.words.empty())
        return script;
    const int from = script.words[std::size_t(part.firstWord)].range.location;
    const int to = script.words[std::size_t(part.lastWord)].range.end();
    return ScriptDocument(script.spokenText.mid(from, to - from), script.language);
}

} // namespace qc::teleprompter
