/*
 * Groups recogniser tokens into timed words in one pass over each list, relying on the tokens'
 * order. The Whisper path appends to the last word already in its result, so a word can grow after
 * it is pushed. The Parakeet path gathers a word's text, confidences and times in locals and
 * pushes it only when the next word opens or the tokens end, as it can be judged only when whole.
 */
#include "speech/recognizers/TimedTokens.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace qc::speech {

namespace {

std::string_view trimmedBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Digits and symbols count as spoken: " 5" opens a word just as " cinq" does.
bool hasNonPunctuation(std::string_view text)
{
    return !text.empty() && !allPunctuation(text);
}

constexpr std::string_view wordMark = "\u2581";

bool opensWord(std::string_view text)
{
    return text.starts_with(wordMark) || text.starts_with(' ');
}

std::string withoutLeadingMarks(std::string_view text)
{
    while (true) {
        if (text.starts_with(wordMark))
            text.remove_prefix(wordMark.size());
        else if (text.starts_with(' '))
            text.remove_prefix(1);
        else
            break;
    }
    return std::string(text);
}

} // namespace

bool allPunctuation(std::string_view text)
{
    if (text.empty())
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = int32_t(text.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // U8_NEXT moves `at` past the character it reads and gives a negative value for malformed
        // UTF-8, which counts as not punctuation.
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || !u_ispunct(c))
            return false;
    }
    return true;
}

std::vector<RecordingTranscript::Word> whisperWords(const std::vector<WhisperToken>& tokens, int endOfText)
{
    std::vector<RecordingTranscript::Word> words;
    for (const auto& token : tokens) {
        if (token.id >= endOfText || token.text.empty())
            continue;
        const std::string_view trimmed = trimmedBlanks(token.text);
        if (trimmed.empty())
            continue;
        const double start = double(token.t0) / 100.0;
        const double end = double(std::max(token.t0, token.t1)) / 100.0;
        const bool spoken = hasNonPunctuation(trimmed);
        // Tokens " bon", "jour" and " ," give the one word "bonjour,": the comma has a space but
        // nothing spoken. The first token kept opens a word whatever it holds, as there is none to
        // join.
        if (words.empty() || (token.text.front() == ' ' && spoken)) {
            words.push_back({std::string(trimmed), start, std::max(end, start + 0.02)});
            continue;
        }
        auto& last = words.back();
        last.text += trimmed;
        if (spoken)
            last.end = std::max(last.end, end);
    }
    return words;
}

std::pair<std::vector<RecordingTranscript::Word>, int> parakeetWords(const std::vector<ParakeetToken>& tokens)
{
    std::vector<RecordingTranscript::Word> words;
    int dropped = 0;
    std::string text;
    std::vector<float> confidences;
    double a = 0;
    double b = 0;

    auto close = [&] {
        const std::string_view trimmed = trimmedBlanks(text);
        if (trimmed.empty())
            return;
        if (confidences.empty()) {
            ++dropped;
            return;
        }
        float sum = 0;
        for (float c : confidences)
            sum += c;
        const float mean = sum / float(confidences.size());
        // Confidences 0.2 and 0.4 average 0.3, so that word goes, along with any punctuation
        // already joined to it.
        if (mean < 0.35f || b - a > 2.5) {
            ++dropped;
            return;
        }
        words.push_back({std::string(trimmed), a, std::max(b, a + 0.02)});
    };

    for (const auto& token : tokens) {
        if (token.text.empty() || token.text == "<blank>" || token.text == "<pad>")
            continue;
        const std::string piece = withoutLeadingMarks(token.text);
        // Both joins skip the confidence and `b` updates below, which keeps punctuation out of a
        // word's mean and span. With no word to join, punctuation opens one.
        if (allPunctuation(piece)) {
            if (!trimmedBlanks(text).empty()) {
                text += piece;
                continue;
            }
            if (!words.empty()) {
                words.back().text += piece;
                continue;
            }
        }
        // A token that is a bare mark leaves `text` empty, so the token after it opens the word
        // anew, with its own start and without the mark's confidence.
        if (opensWord(token.text) || text.empty()) {
            close();
            text = piece;
            confidences.clear();
            a = token.start;
        } else {
            text += token.text;
        }
        confidences.push_back(token.confidence);
        b = token.end;
    }
    close();
    return {std::move(words), dropped};
}

} // namespace qc::speech
