/*
 * Edits word fixes and word styles in the caption settings, which lie over the recognised
 * transcript and leave its words as they were heard. A range is an inclusive pair of indices into
 * the words of correctedTranscript(), so it goes stale when the fixes change. Edits are made on a
 * copy of the caption settings that setCaptions then stores. A fix takes two steps: fixWords
 * widens the range and starts a job that times the new text, and fixTimed puts the result among
 * the fixes when the job is done.
 */
#include "editor/model/EditorModel.h"
#include "speech/captions/CaptionFixes.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace qc::editor {

namespace {

using Word = speech::RecordingTranscript::Word;

// Fixed words within this distance of a fix are taken into it.
constexpr double kTouching = 0.35;

// A member pointer lets hasStyle read and toggleStyle write a flag through the same lookup.
// Underline leaves the switch by `break` and gets its result from the last line.
std::optional<bool> WordStyle::*flagOf(EditorModel::StyleFlag flag)
{
    switch (flag) {
    case EditorModel::StyleFlag::bold:
        return &WordStyle::bold;
    case EditorModel::StyleFlag::italic:
        return &WordStyle::italic;
    case EditorModel::StyleFlag::underline:
        break;
    }
    return &WordStyle::underline;
}

bool overlaps(const CaptionFix& fix, double start, double end)
{
    return fix.start < end && start < fix.end;
}

} // namespace

void EditorModel::setTranscript(std::optional<speech::RecordingTranscript> value)
{
    if (value)
        transcriptFailure_.reset();
    // An equal transcript causes neither a signal nor a rebuild of the preview.
    if (transcript_ == value)
        return;
    transcript_ = std::move(value);
    emit changed(Field::transcript);
    scheduleRebuild(80);
}

std::optional<speech::RecordingTranscript> EditorModel::correctedTranscript() const
{
    if (!transcript_)
        return std::nullopt;
    return speech::applying(*transcript_, doc_.captions.fixes);
}

// Compares whole words, not just their text, with what was heard; a word that equals none of them
// is taken to come from a fix.
bool EditorModel::isRecognised(const Word& word) const
{
    if (!transcript_)
        return false;
    for (const auto& segment : transcript_->segments)
        if (std::find(segment.words.begin(), segment.words.end(), word) != segment.words.end())
            return true;
    return false;
}

// Widens a range to the whole of the fixes it meets. The indices must be valid for `words`; the
// callers check that. For a word at 2.0–2.4 and a fix at 1.5–2.2 the span becomes 1.5–2.4.
EditorModel::FixSpan EditorModel::fixSpan(WordRange range, const std::vector<Word>& words) const
{
    FixSpan span{words[range.lower].start, words[range.upper].end, range.lower, range.upper};
    for (;;) {
        bool grew = false;
        for (const CaptionFix& fix : doc_.captions.fixes) {
            // Only a fix that sticks out of the span counts as growth. One lying inside would
            // otherwise set `grew` in every round and the loop would not end.
            if (overlaps(fix, span.start, span.end) && (fix.start < span.start || fix.end > span.end)) {
                span.start = std::min(span.start, fix.start);
                span.end = std::max(span.end, fix.end);
                grew = true;
            }
        }
        // Takes in fixed words just before the span and stops at the first recognised one. With
        // the span starting at 1.5, a fixed word ending at 1.2 is taken (1.2 > 1.15), one ending
        // at 1.1 is not.
        while (span.lo > 0 && !isRecognised(words[span.lo - 1]) && words[span.lo - 1].end > span.start - kTouching) {
            --span.lo;
            span.start = std::min(span.start, words[span.lo].start);
        }
        while (span.hi + 1 < words.size() && !isRecognised(words[span.hi + 1]) && words[span.hi + 1].start < span.end + kTouching) {
            ++span.hi;
            span.end = std::max(span.end, words[span.hi].end);
        }
        if (!grew)
            return span;
    }
}

// Replaces the words of the range by `text`. If one earlier fix reads "new york city" and only the
// middle word is retyped as "jersey", the new fix reads "new jersey city" and covers all three.
void EditorModel::fixWords(WordRange range, const std::string& text)
{
    const auto corrected = correctedTranscript();
    if (!corrected)
        return;
    const std::vector<Word> words = corrected->words();
    // `upper` is inclusive, so an empty word list refuses every range.
    if (range.lower > range.upper || range.upper >= words.size())
        return;
    const FixSpan span = fixSpan(range, words);
    // Neighbours that the span took in keep their text, because the new fix replaces the earlier
    // ones over the whole span.
    std::vector<std::string> pieces;
    for (std::size_t i = span.lo; i < range.lower; ++i)
        pieces.push_back(words[i].text);
    // Runs of white space separate words and empty pieces are dropped; empty text leaves just the
    // neighbours.
    for (const QString& typed : QString::fromStdString(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        pieces.push_back(typed.toStdString());
    for (std::size_t i = range.upper + 1; i <= span.hi; ++i)
        pieces.push_back(words[i].text);
    std::string joined;
    for (const auto& piece : pieces)
        joined += (joined.empty() ? "" : " ") + piece;

    const CaptionFix untimed{span.start, span.end, joined, std::nullopt, std::nullopt};
    // A count, since several fixes can be timed at once: the signal goes out when the first starts
    // and when the last ends.
    if (fixesRunning_++ == 0)
        emit changed(Field::isFixingWords);
    // The job works on its own copies of the project and transcript. The callback holds the model
    // strongly, so it still exists when the timed fix arrives.
    fixJobs_.each([untimed, project = project_, heard = *transcript_] { return speech::timedFix(untimed, project, heard); },
                  [self = shared_from_this(), untimed](CaptionFix timed) { self->fixTimed(untimed, std::move(timed)); });
}

void EditorModel::fixTimed(CaptionFix untimed, CaptionFix timed)
{
    // Read now rather than when the job started, so caption changes made in the meantime survive.
    CaptionSettings captions = doc_.captions;
    // The untimed span decides what goes, since its words were gathered into the new text.
    std::erase_if(captions.fixes, [&](const CaptionFix& f) { return overlaps(f, untimed.start, untimed.end); });
    captions.fixes.push_back(std::move(timed));
    std::stable_sort(captions.fixes.begin(), captions.fixes.end(),
                     [](const CaptionFix& a, const CaptionFix& b) { return a.start < b.start; });
    setCaptions(std::move(captions));
    if (--fixesRunning_ == 0)
        emit changed(Field::isFixingWords);
    scheduleRebuild(80);
}

void EditorModel::restoreWords(WordRange range)
{
    const auto corrected = correctedTranscript();
    if (!corrected)
        return;
    const std::vector<Word> words = corrected->words();
    if (range.lower > range.upper || range.upper >= words.size())
        return;
    const FixSpan span = fixSpan(range, words);
    CaptionSettings captions = doc_.captions;
    // Fixes go as a whole: restoring one word of a three-word fix brings back what was heard under
    // all three.
    std::erase_if(captions.fixes, [&](const CaptionFix& f) { return overlaps(f, span.start, span.end); });
    setCaptions(std::move(captions));
    scheduleRebuild(80);
}

bool EditorModel::hasStyle(WordRange range, StyleFlag flag) const
{
    const auto corrected = correctedTranscript();
    if (!corrected)
        return false;
    const std::vector<Word> words = corrected->words();
    if (range.lower > range.upper || range.upper >= words.size())
        return false;
    // One word without the flag is enough for false; an unset flag counts as off.
    for (std::size_t i = range.lower; i <= range.upper; ++i) {
        const auto style = doc_.captions.wordStyle(words[i].start, words[i].end);
        if (!style || !((*style).*flagOf(flag)).value_or(false))
            return false;
    }
    return true;
}

void EditorModel::toggleStyle(WordRange range, StyleFlag flag)
{
    const auto corrected = correctedTranscript();
    if (!corrected)
        return;
    const std::vector<Word> words = corrected->words();
    if (range.lower > range.upper || range.upper >= words.size())
        return;
    // Set, or cleared when every word has it; never stored as false.
    const std::optional<bool> value = hasStyle(range, flag) ? std::nullopt : std::optional<bool>(true);
    CaptionSettings captions = doc_.captions;
    for (std::size_t i = range.lower; i <= range.upper; ++i) {
        const Word& w = words[i];
        const double m = (w.start + w.end) / 2;
        // Copied before the entries are erased, so that making an italic word bold keeps the
        // italic.
        WordStyle style = captions.wordStyle(w.start, w.end).value_or(WordStyle{});
        std::erase_if(captions.wordStyles, [m](const WordStyle& s) { return s.start <= m && m <= s.end; });
        style.start = w.start;
        style.end = w.end;
        style.*flagOf(flag) = value;
        // An entry with no flag left is not stored: clearing bold on a word that was only bold
        // removes its entry.
        if (style.bold || style.italic || style.underline)
            captions.wordStyles.push_back(style);
    }
    std::stable_sort(captions.wordStyles.begin(), captions.wordStyles.end(),
                     [](const WordStyle& a, const WordStyle& b) { return a.start < b.start; });
    setCaptions(std::move(captions));
}

std::set<std::size_t> EditorModel::fixedIndices(const std::vector<Word>& words) const
{
    std::set<std::size_t> out;
    // Without fixes there is nothing to find, which saves comparing each word with the whole
    // transcript.
    if (doc_.captions.fixes.empty() || !transcript_)
        return out;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!isRecognised(words[i]))
            out.insert(i);
    return out;
}

bool EditorModel::isFixed(WordRange range) const
{
    const auto corrected = correctedTranscript();
    if (!corrected)
        return false;
    const std::vector<Word> words = corrected->words();
    if (range.lower > range.upper || range.upper >= words.size())
        return false;
    // One fixed word is enough here, whereas hasStyle asks for the flag on all of them.
    for (std::size_t i = range.lower; i <= range.upper; ++i)
        if (!isRecognised(words[i]))
            return true;
    return false;
}

} // namespace qc::editor
