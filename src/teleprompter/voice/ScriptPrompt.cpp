/*
 * Builds the recogniser's prompt from whole sentences of the spoken text, starting with the one
 * that holds the reading word, then flattens white space and shortens the result. An empty script
 * gives an empty prompt.
 */
#include "teleprompter/voice/ScriptPrompt.h"

#include <algorithm>

namespace qc::teleprompter {

QString comingSentences(const ScriptDocument& document, int word)
{
    if (document.words.empty() || document.sentences.empty())
        return {};
    word = std::clamp(word, 0, int(document.words.size()) - 1);
    const int first = document.words[std::size_t(word)].sentenceIndex;
    // Near the end fewer sentences are left: from index 8 of 10, last is 9, so two are taken.
    const int last = std::min(first + promptSentences, int(document.sentences.size())) - 1;
    const int from = document.words[std::size_t(document.sentences[std::size_t(first)].firstWord)].range.location;
    // Up to the next sentence's first word, so that the closing punctuation comes along.
    const int to = last + 1 < int(document.sentences.size())
        ? document.words[std::size_t(document.sentences[std::size_t(last + 1)].firstWord)].range.location
        : int(document.spokenText.size());
    QString text = document.spokenText.mid(from, to - from).simplified();
    if (text.size() > maxPromptCharacters) {
        // The search starts at the limit itself, so a space right there keeps the full 400
        // characters.
        const int space = text.lastIndexOf(' ', maxPromptCharacters);
        text.truncate(space > 0 ? space : maxPromptCharacters);
    }
    return text;
}

} // namespace qc::teleprompter
