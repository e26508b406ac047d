/*
 * Turns recognised segments into normalized words, then into updates numbered by segment. Each new
 * result is compared with the words of the last one, which decides whether it revises the open
 * segment or begins another. That memory and the running id are the splitter's only state, so
 * results must be ingested in the order they arrive.
 */
#include "teleprompter/voice/HeardText.h"

#include <QRegularExpression>

#include <algorithm>

namespace qc::teleprompter {

QStringList splitWords(const QString& text, PrompterLanguage language)
{
    static const QRegularExpression separators(QString::fromUtf8("[\\s\\-\u2013\u2014/]+"));
    QStringList words;
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts))
        for (const auto& [offset, length] : partsOf(language, piece)) {
            const QString part = piece.mid(offset, length);
            if (!ScriptDocument::normalize(part).isEmpty())
                words << part;
        }
    return words;
}

std::vector<HeardWord> heardWords(const std::vector<RecognisedSegment>& segments, PrompterLanguage language)
{
    std::vector<HeardWord> result;
    for (const RecognisedSegment& segment : segments) {
        // A confidence of zero or below counts as not given.
        const std::optional<float> confidence =
            segment.confidence > 0 ? std::optional<float>(segment.confidence) : std::nullopt;
        const QStringList words = splitWords(segment.text, language);
        const std::size_t first = result.size();
        for (const QString& word : words)
            result.push_back({word, ScriptDocument::normalize(word), confidence, {}});
        // Alternatives are readings of the whole segment, so they can be tied to a word only when
        // the segment gave exactly one.
        if (words.size() == 1) {
            HeardWord& only = result[first];
            for (const QString& alternative : segment.alternatives) {
                const QString form = ScriptDocument::normalize(alternative);
                if (!form.isEmpty() && form != only.normalized && only.alternatives.size() < 3)
                    only.alternatives.push_back(form);
            }
        }
    }
    return result;
}

bool TranscriptSplitter::isRestart(const std::vector<HeardWord>& previous, const std::vector<HeardWord>& now)
{
    // Only a result at least two words shorter can be a restart: after five words, four are a
    // revision, while three are a restart if either of their first two words differs.
    if (previous.size() < 3 || now.empty() || now.size() + 2 > previous.size())
        return false;
    const std::size_t k = std::min<std::size_t>(2, now.size());
    for (std::size_t i = 0; i < k; ++i)
        if (previous[i].normalized != now[i].normalized)
            return true;
    return false;
}

std::vector<TranscriptUpdate> TranscriptSplitter::ingest(const std::vector<HeardWord>& words, bool isFinal,
                                                         double time)
{
    std::vector<TranscriptUpdate> updates;
    // A final result is the recogniser's last word on the words its results were of so far: it
    // revises them, however much it changes, and never starts over.
    if (!isFinal && isRestart(previous, words)) {
        updates.push_back({segmentID, previous, true, time});
        ++segmentID;
    }
    // An empty final is still sent, so that the id being closed gets its final update; an empty
    // partial sends nothing.
    if (!words.empty() || isFinal)
        updates.push_back({segmentID, words, isFinal, time});
    previous = words;
    if (isFinal) {
        ++segmentID;
        previous.clear();
    }
    return updates;
}

std::vector<TranscriptUpdate> TranscriptSplitter::flush(double time)
{
    std::vector<TranscriptUpdate> updates;
    if (!previous.empty()) {
        updates.push_back({segmentID, previous, true, time});
        ++segmentID;
        previous.clear();
    }
    return updates;
}

} // namespace qc::teleprompter
