#pragma once

#include "model/captions/CaptionTrack.h"
#include "model/look/CaptionFix.h"
#include "model/package/RecordingProject.h"
#include "speech/transcript/RecordingTranscript.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Word corrections laid over a stored transcript. Fixes never change "transcript.cast": they
// live in the subtitle settings of "edits.cast" and are applied whenever a corrected transcript
// is needed (subtitles, the transcript panel, the agent's transcript tools).
namespace qc::speech {

using Word = RecordingTranscript::Word;

// The words of the fix's text, split at whitespace.
std::vector<std::string> fixPieces(const CaptionFix& fix);

// The positions of the words a fix replaces: those whose middle lies inside the fix, or, when
// the fix says what was heard, the one run within 0.3 s of its edges that reads most like it.
std::vector<std::size_t> replacedIndices(const CaptionFix& fix, const std::vector<Word>& words);

// The time span of the replaced words and the nearest word edges around it.
struct ReplacedSpan {
    double from = 0;
    double to = 0;
    std::optional<double> before;
    std::optional<double> after;
    bool operator==(const ReplacedSpan&) const = default;
};
ReplacedSpan replacedSpan(const CaptionFix& fix, const RecordingTranscript& transcript);

// The edit distance between two texts' characters.
int fixDistance(const std::u32string& a, const std::u32string& b);

// A copy of the fix with `heard` filled in and `words` timed against the recording's narration
// when the aligner can place them (absent otherwise; a too narrow window keeps the old words).
// Reads audio and runs the aligner: call it off the main thread. Never fails.
CaptionFix timedFix(const CaptionFix& fix, const RecordingProject& project, const RecordingTranscript& heardIn);

// The transcript with the fixes applied in order of their starts. Pure, any thread.
RecordingTranscript applying(const RecordingTranscript& transcript, const std::vector<CaptionFix>& fixes);

// The stored transcript of a recording with its caption fixes applied; none without a readable
// transcript of the current version. A broken edits file only drops the fixes. Main thread (the
// edit store's tables are kept there).
std::optional<RecordingTranscript> corrected(const RecordingProject& project);

// Where a phrase was said: runs of consecutive words that read as the phrase, ignoring case and
// the punctuation around words; never overlapping.
std::vector<std::pair<double, double>> occurrences(const std::string& phrase, const std::vector<Word>& words);

// What the subtitles are built from: the transcript's sentences and its filler stretches.
CaptionSource captionSource(const RecordingTranscript& transcript);
// The same from the recording's stored transcript with these fixes applied (the editor's own,
// which may be newer than the file's); none without a readable transcript. Any thread.
std::optional<CaptionSource> captionSource(const RecordingProject& project, const std::vector<CaptionFix>& fixes);

} // namespace qc::speech
