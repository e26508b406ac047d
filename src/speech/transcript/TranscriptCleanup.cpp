/*
 * Finds the stretches a tidy edit could cut: filler words, and first attempts that the speaker
 * then repeats. Both passes read the same word list and its normalised keys. The retake pass
 * compares only the words left once fillers are set aside, so an "um" between two attempts doesn't
 * hide the repeat. The results are merged by start time, and a filler inside a retake is listed as
 * well as the retake.
 */
#include "speech/transcript/RecordingTranscript.h"

#include <algorithm>

namespace qc::speech {

namespace {

constexpr double fillerMargin = 0.05;
constexpr double edgeFallback = 0.1;
constexpr std::size_t retakeWindow = 25;
constexpr double retakeTimeLimit = 12;
constexpr std::size_t minimumRepeat = 3;
constexpr double retakeLead = 0.05;
constexpr double retakeGap = 0.03;

std::string joined(const std::vector<RecordingTranscript::Word>& words, std::size_t first, std::size_t last)
{
    std::string out;
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first)
            out += ' ';
        out += words[i].text;
    }
    return out;
}

std::size_t characterCount(const std::string& utf8)
{
    // Counts the bytes that are not UTF-8 continuation bytes, so "à" is one character although it
    // takes two bytes.
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

std::vector<RecordingTranscript::Cleanup> RecordingTranscript::cleanup() const
{
    using Kind = Cleanup::Kind;
    const std::vector<Word> w = words();
    const auto& fill = fillers(language);
    std::vector<std::string> keys;
    keys.reserve(w.size());
    for (const Word& word : w)
        keys.push_back(wordKey(word.text));

    std::vector<Cleanup> out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (!fill.contains(keys[i]))
            continue;
        const double s = w[i].start;
        const double e = w[i].end;
        const double prev = i > 0 ? w[i - 1].end : s - edgeFallback;
        const double next = i + 1 < w.size() ? w[i + 1].start : e + edgeFallback;
        // The margin widens the cut but never into a neighbouring word: a filler at 2.00 to 2.30
        // s, with the previous word ending at 1.98 and the next starting at 2.50, is cut from 1.98
        // to 2.35.
        out.push_back({Kind::filler, std::max(prev, s - fillerMargin), std::min(e + fillerMargin, next), w[i].text, std::nullopt});
    }

    std::vector<std::size_t> content; // C: indexes of the words that are not fillers
    for (std::size_t i = 0; i < w.size(); ++i)
        if (!fill.contains(keys[i]))
            content.push_back(i);
    const std::size_t n = content.size();
    auto K = [&](std::size_t p) -> const std::string& { return keys[content[p]]; };

    std::size_t j = 0;
    while (j < n) {
        const std::size_t windowEnd = std::min(j + retakeWindow, n);
        std::optional<std::size_t> found;
        std::size_t matched = 0;
        // Tries each later word as the start of the repeat, nearest first, so the shortest first
        // attempt wins.
        for (std::size_t F = j + 1; F < windowEnd; ++F) {
            if (!(w[content[F]].start - w[content[j]].start < retakeTimeLimit))
                continue;
            const std::size_t L = F - j;
            std::size_t m = 0;
            // Stopping at m < L keeps the first attempt from matching into the repeat itself.
            // Empty keys, left by words of punctuation alone, match nothing.
            while (m < L && F + m < n && !K(j + m).empty() && K(j + m) == K(F + m))
                ++m;
            // In "we open the we open the file", the start at the second "we" matches three words
            // and passes. A word repeated at once is enough by itself, as in "the the", unless its
            // key is a single character.
            const bool passes = F == j + 1 ? (m == 1 && characterCount(K(j)) > 1) : m >= minimumRepeat;
            if (passes) {
                found = F;
                matched = m;
                break;
            }
        }
        if (!found) {
            ++j;
            continue;
        }
        const std::size_t F = *found;
        const double before = j == 0 ? 0.0 : w[content[j - 1]].end;
        // The cut stops just short of the repeat, and the kept text runs one word past the match
        // where there is one: above, "we open the" is cut and "we open the file" kept.
        Cleanup retake{Kind::retake, std::max(before, w[content[j]].start - retakeLead), w[content[F]].start - retakeGap,
                       joined(w, content[j], content[F - 1]), joined(w, content[F], content[std::min(n - 1, F + matched)])};
        out.push_back(std::move(retake));
        // Resuming at the repeat lets it be the first attempt of another retake, so three tries in
        // a row give two cuts.
        j = F;
    }

    // Being stable, the sort leaves a filler ahead of a retake with the same start.
    std::stable_sort(out.begin(), out.end(), [](const Cleanup& a, const Cleanup& b) { return a.start < b.start; });
    return out;
}

} // namespace qc::speech
