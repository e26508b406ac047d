#pragma once

#include "teleprompter/script/ScriptDocument.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qc::teleprompter {

// One recognised stretch of text: the words as the recogniser wrote them, with a confidence
// when it gave one and alternative readings (for a stretch of one word).
struct RecognisedSegment {
    QString text;
    float confidence = 0;
    QStringList alternatives;
};

// The recognised text as heard words: split at spaces, dashes and slashes, French elisions
// made words of their own as in the script, pieces without letters or digits dropped.
QStringList splitWords(const QString& text, PrompterLanguage language);
std::vector<HeardWord> heardWords(const std::vector<RecognisedSegment>& segments, PrompterLanguage language);

// Turns a live recogniser's ever-growing transcription into segment updates whose ids only
// grow: a result that starts over (the recogniser dropped what it had) closes the old segment
// first.
struct TranscriptSplitter {
    std::int64_t segmentID = 0;
    std::vector<HeardWord> previous;

    static bool isRestart(const std::vector<HeardWord>& previous, const std::vector<HeardWord>& now);
    std::vector<TranscriptUpdate> ingest(const std::vector<HeardWord>& words, bool isFinal, double time);
    // Closes the open segment, if it holds words.
    std::vector<TranscriptUpdate> flush(double time);
};

} // namespace qc::teleprompter
