#pragma once

#include "teleprompter/script/PrompterLanguage.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qc::teleprompter {

// A range of UTF-16 code units of the script text.
struct TextRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

struct ScriptWord {
    int index = 0;
    QString text;       // as written, after the elision split
    QString normalized; // never empty
    TextRange range;
    int sentenceIndex = 0;
    int blockIndex = 0;
    friend bool operator==(const ScriptWord&, const ScriptWord&) = default;
};

// A sentence or a block (paragraph): its first and last word, both inclusive.
struct ScriptSpan {
    int index = 0;
    int firstWord = 0;
    int lastWord = 0;
    friend bool operator==(const ScriptSpan&, const ScriptSpan&) = default;
};

// One word a recogniser heard.
struct HeardWord {
    QString text;
    QString normalized;
    std::optional<float> confidence;
    std::vector<QString> alternatives; // normalised, none equal to `normalized`, at most 3
    friend bool operator==(const HeardWord&, const HeardWord&) = default;
};

// The whole current word list of one recogniser segment; a later update of the same segment
// replaces the earlier one. `time` is seconds since listening began.
struct TranscriptUpdate {
    std::int64_t segmentID = 0;
    std::vector<HeardWord> words;
    bool isFinal = false;
    double time = 0;
    friend bool operator==(const TranscriptUpdate&, const TranscriptUpdate&) = default;
};

// The script cut into blocks, sentences and words. Bracketed stage directions stay in `text`
// but are blanked in `spokenText` (same length), so they are never words. Word ranges are
// UTF-16 offsets into `text`, the unit the text view and the tracker share.
struct ScriptDocument {
    QString text;
    QString spokenText;
    std::vector<ScriptWord> words;
    std::vector<ScriptSpan> sentences;
    std::vector<ScriptSpan> blocks;
    PrompterLanguage language = PrompterLanguage::english;

    ScriptDocument() = default;
    ScriptDocument(const QString& text, PrompterLanguage language);

    // The comparison form of a word: case, diacritics and width folded, then only letters,
    // marks and digits kept. «L’Homme» gives «lhomme», «3,5» gives «35».
    static QString normalize(const QString& word);
    static QString withoutDirections(const QString& text);
};

} // namespace qc::teleprompter
