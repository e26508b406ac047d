#pragma once

#include "model/typing/CutEdit.h"
#include "model/look/CaptionSettings.h"
#include "speech/models/SpeechModel.h"
#include "speech/transcript/RecordingTranscript.h"

#include <QString>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qc::editorui {

using TranscriptWordValue = speech::RecordingTranscript::Word;

// The words of a transcript in one list, segment after segment, and where each segment's
// words begin in it. Every word index of the transcript panel counts in this list.
struct WordList {
    std::vector<TranscriptWordValue> words;
    std::vector<std::size_t> segmentStarts;

    static WordList of(const speech::RecordingTranscript& transcript);
    // The segment holding the word at `index`.
    std::size_t segmentOf(std::size_t index) const;
};

// The name of the recogniser that made a transcript: the system one when none is named.
QString engineName(const std::optional<std::string>& engine);
// "English, heard by Parakeet, word times fitted to the voice. 3 fixes applied."
QString recognitionLine(const speech::RecordingTranscript& transcript, std::size_t fixes);
// The description of the narration section: none while a transcript is shown.
std::optional<QString> narrationDescription(bool hasTranscript, bool transcribing,
                                            const std::optional<std::string>& downloadLine);
// The description of the subtitles section.
QString subtitlesStatus(bool transcribing, const std::optional<std::string>& downloadLine);

// A download that will make the shown transcript better, and how far it has come (none: not
// known).
struct DownloadNotice {
    QString text;
    std::optional<double> progress;
    // The download ended without the model: the text says why and what to do.
    bool failed = false;
    bool operator==(const DownloadNotice&) const = default;
};
std::optional<DownloadNotice> downloadNotice(const std::optional<speech::RecordingTranscript>& transcript,
                                             const std::map<speech::SpeechModel, double>& progress, bool transcribing);

// A download that would have made the shown transcript better and failed (a failure of a model
// that is downloading again, or that is installed by now, is no news); none otherwise.
std::optional<DownloadNotice> failedDownloadNotice(const std::optional<speech::RecordingTranscript>& transcript,
                                                   const std::map<speech::SpeechModel, std::string>& failures,
                                                   const std::map<speech::SpeechModel, double>& progress);

// The last word that has begun by recording time `time` (0.01 s early counts); none before
// the first word.
std::optional<std::size_t> currentWord(const std::vector<TranscriptWordValue>& words, double time);
// Whether a cut takes the word out of the video (its end may pass the cut's by 0.02 s).
bool isCut(const TranscriptWordValue& word, const std::vector<CutEdit>& cuts);
// The name of the subtitles' font: the chosen family, else the built-in one's.
QString captionFontName(const CaptionSettings& captions);
// "12.34 s (cut out)", and a line about the styles the subtitle font cannot show.
QString wordToolTip(const TranscriptWordValue& word, bool cut, const std::vector<std::string>& unshown,
                    const CaptionSettings& captions);
// What a word is drawn as, for screen readers: "cut out, corrected, bold and underlined in the
// subtitles"; empty for a plain word.
QString wordMarks(bool cut, bool fixed, const std::optional<WordStyle>& style);

} // namespace qc::editorui
