/*
 * Builds the answer to a transcript request by joining the recognised speech with the pointer
 * record, the picture's changes and the saved edits. transcriptReport transcribes first, applies
 * the caption fixes to a copy, then gathers clicks, keys and changed windows, from which
 * sentenceRow makes one row per sentence. Sentence times are given in recording seconds and again
 * through the `out` function, which turns a moment inside a cut into null. The stop token is
 * checked after transcribing and after measuring the picture, before their results are used.
 */
#include "agent/tools/TranscriptReport.h"

#include "agent/insight/CircleCues.h"
#include "agent/insight/DecimalNumber.h"
#include "agent/insight/LanguageCheck.h"
#include "agent/insight/NarrationWords.h"
#include "agent/insight/ScreenChange.h"
#include "agent/insight/TranscriptChecks.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/tools/NarrationLanguage.h"
#include "model/edits/EditStore.h"
#include "model/pointer/CursorTrack.h"
#include "speech/captions/CaptionFixes.h"
#include "speech/models/SpeechModels.h"
#include "speech/pipeline/TranscriptionPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stop_token>

namespace qc::agent {
namespace {

using Json = nlohmann::json;
using speech::RecordingTranscript;

// Screen-change windows: one every half second, and a change above this counts as a new page.
constexpr double pageStep = 0.5;
constexpr double pageChange = 0.05;
// Clicks and keys this close to a sentence happen "while" it is said.
constexpr double actionReach = 0.5;

constexpr std::string_view exactTimes =
    "exact: fitted to the voice by the speech aligner (each word's own sounds, a little air included)";
constexpr std::string_view changedTimes = ". They changed since an earlier call gave approximate ones: check cuts_clipping_words";

constexpr std::string_view nothingSaid = "Nothing was said (or nothing recognised) on the microphone.";

constexpr std::string_view usage =
    "t / end: recording seconds; out / out_end: the edited video (null: cut out). Word and sentence times are the "
    "voice's own edges (aligned to the mic, a little air included): cut from a word's end to the next one's start and "
    "nothing is clipped \u2014 cut tools also move any edge that lands on the voice. cleanup: suggested cuts so the "
    "narration reads clean \u2014 fillers (um, uh, euh) and retakes (a phrase started again after a mistake: the first "
    "attempt goes). ASK the person before applying them (e.g. \"remove the 6 fillers and 2 retakes?\"), then apply the "
    "ones they want as cuts in one batch (seamless: true); skip any already cut out.";

const McpError cancelled{"The request was cancelled."};

// The half-second windows in which the picture changed; none when the video cannot be measured.
std::vector<std::pair<double, double>> pageWindows(const RecordingProject& project, double duration,
                                                   std::stop_token stop)
{
    std::vector<std::pair<double, double>> windows;
    // A length that is not a number gives no whole count of windows: the sentences then say no
    // page changed rather than the call failing over an optional column.
    if (!std::isfinite(duration))
        return windows;
    // Two windows a second, rounded down, and at least one for a very short take: 10.4 s gives
    // int(20.8) = 20 windows, 0.3 s gives 1.
    const int count = std::max(1, int(duration * 2));
    const auto change = screenChange(project, pageStep, count, stop);
    if (!change)
        return windows;
    // The index is the window's place in time: entry 3 covers 1.5 to 2.0 s. A change of exactly
    // 0.05 is not enough.
    for (std::size_t i = 0; i < change->size(); ++i)
        if ((*change)[i] > pageChange)
            windows.emplace_back(double(i) * pageStep, double(i) * pageStep + pageStep);
    return windows;
}

// Counts the times inside the sentence widened by actionReach on both sides, ends included: a
// sentence from 4.0 to 6.0 s takes in 3.5 to 6.5 s. An action between two close sentences can
// therefore count for both.
std::size_t countNear(const std::vector<double>& times, double start, double end)
{
    return std::size_t(std::count_if(times.begin(), times.end(), [&](double t) {
        return t >= start - actionReach && t <= end + actionReach;
    }));
}

Json sentenceRow(const RecordingTranscript::Segment& segment, const std::string& language, const OutputTime& out,
                 const std::vector<double>& clicks, const std::vector<double>& keys,
                 const std::vector<std::pair<double, double>>& pages)
{
    // Strict comparisons ask for a real overlap: a window from 1.5 to 2.0 s does not count for a
    // sentence that starts at 2.0 s.
    const bool pageChanged = std::any_of(pages.begin(), pages.end(), [&](const auto& window) {
        return window.first < segment.end && window.second > segment.start;
    });
    // One such word is enough. Words are normalised first, and the match depends on the
    // transcript's language.
    const bool pointsAtScreen = std::any_of(segment.words.begin(), segment.words.end(), [&](const auto& word) {
        return isScreenWord(normalisedWord(word.text), language);
    });
    return Json{
        {"t", decimal(segment.start, 2)},
        {"end", decimal(segment.end, 2)},
        {"out", out(segment.start)},
        {"out_end", out(segment.end)},
        {"text", segment.text},
        {"on_screen",
         Json{{"clicks", countNear(clicks, segment.start, segment.end)},
              {"keys", countNear(keys, segment.start, segment.end)},
              {"page_change", pageChanged}}},
        {"refers_to_screen", pointsAtScreen},
    };
}

// A transcript that doesn't say whether it was aligned is treated as approximate, so exact times
// are claimed only when `aligned` is present and true. The remark about changed times is added
// only to exact ones.
std::string wordTimes(const RecordingTranscript& transcript, bool earlierApproximate)
{
    if (!transcript.aligned.value_or(false))
        return approximateNote(transcript.language);
    std::string text(exactTimes);
    if (earlierApproximate)
        text += changedTimes;
    return text;
}

} // namespace

// Two facts shape the note: what the model is doing now (`state`) and whether exact times can
// still be expected (`coming`). The second decides the advice: call again later, or just keep a
// margin around the words.
std::string approximateNote(const std::string& language)
{
    const speech::SpeechModel aligner = speech::SpeechModel::aligner(language);
    const speech::SpeechModels& models = speech::SpeechModels::shared();
    std::string state = "the word-timing model isn't installed";
    bool coming = aligner.isAvailable();
    if (models.isDownloading(aligner)) {
        const auto progress = models.progress();
        // A download with no progress entry yet leaves the wording at "isn't installed". With an
        // entry, a fraction of 0.42 reads as 42% done.
        if (const auto found = progress.find(aligner); found != progress.end()) {
            char text[96];
            // snprintf is bounded by the buffer, so a long size label shortens the text instead of
            // writing past the 96 bytes.
            std::snprintf(text, sizeof text, "the word-timing model (%s) is downloading, %ld%% done",
                          aligner.sizeLabel().c_str(), std::lround(found->second * 100));
            state = text;
            coming = true;
        }
    }
    // Neither available nor found downloading: the note must not tell the agent to wait for times
    // that won't come.
    if (!coming)
        state = "no word-timing model can be downloaded here";
    std::string note = "approximate (the recognizer's; " + state
        + "): they can be off by a few tenths of a second, most of all next to pauses. ";
    if (coming)
        note += "Before cutting at word edges, call get_transcript again in a minute: once exact times are in it says "
                "so, and lists any cut that then clips a word. Meanwhile leave 0.2 s around words you cut next to";
    else
        note += "They stay so: leave 0.2 s around words you cut next to";
    return note;
}

Result<Json, McpError> transcriptReport(const RecordingProject& project, const ToolCall& call)
{
    const Json& arguments = call.arguments;
    // A `language` that isn't a string is passed over as if it were not given; a string other than
    // en or fr fails the call before any work starts.
    std::optional<std::string> language;
    if (const auto asked = arguments.find("language"); asked != arguments.end() && asked->is_string()) {
        language = asked->get<std::string>();
        if (*language != "en" && *language != "fr")
            return fail(McpError{"language is en or fr."});
    }
    // Read before anything is made: whether the times an agent saw last were approximate.
    const auto earlier = RecordingTranscript::stored(project);
    // With no stored transcript this is false, so a first call never says that the times have
    // changed. A stored one without an `aligned` value counts as approximate.
    const bool earlierApproximate = earlier && !earlier->aligned.value_or(false);

    // A failed load is passed over at this point and leaves `edits` empty, so transcribing goes
    // ahead without a caption language or fixes from it.
    std::optional<EditDocument> edits;
    if (auto loaded = EditStore::load(project))
        edits = std::move(*loaded);
    // The call's own language wins over the one saved with the captions; without either, the
    // transcriber gets no language.
    if (!language && edits)
        language = edits->captions.language;

    speech::SpeechControl control;
    if (call.progress)
        control.onProgress = call.progress;
    // Declared after `control`, so it is destroyed first and can't call into a control that is
    // gone. If the stop was already requested, the callback runs right here and transcribing
    // starts out cancelled.
    const std::stop_callback stopTranscribing(call.stop, [&control] { control.cancel(); });
    auto made = speech::transcribeRecording(project, language, false, &control, &speech::SpeechModels::shared());
    if (!made) {
        // A stop can also surface as another kind of failure, so the token is asked too; either
        // way the agent reads that the request was cancelled.
        if (made.error().kind == speech::SpeechFailure::Kind::cancelled || call.stop.stop_requested())
            return fail(cancelled);
        return fail(McpError{made.error().description()});
    }
    const std::vector<CaptionFix> fixes = edits ? edits->captions.fixes : std::vector<CaptionFix>{};
    // The fixes go into a separate transcript. `made` keeps the words as recognised, and the
    // language check further down judges those, not the corrected text.
    const RecordingTranscript corrected = speech::applying(*made, fixes);
    if (call.stop.stop_requested())
        return fail(cancelled);

    auto clock = TimelineClock::make(project, Json::object());
    if (!clock)
        return fail(clock.error());
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    if (!track)
        return fail(McpError{track.error().message});
    // Clicks outside the picture are dropped, with 1% of slack at each edge: x = -0.005 is kept, x
    // = 1.2 is not. The sentence counts and the cleanup rows both use this reduced list.
    std::vector<double> clicks;
    for (const ClickEvent& click : track->clicks)
        if (click.x >= -0.01 && click.x <= 1.01 && click.y >= -0.01 && click.y <= 1.01)
            clicks.push_back(click.t);
    const std::vector<double> keys = track->keys.value_or(std::vector<double>{});
    // A failed measurement comes back as an empty list, which looks the same as a picture that
    // never changed. Checking the stop right after keeps a cancelled call from reporting that.
    const auto pages = pageWindows(project, clock->duration, call.stop);
    if (call.stop.stop_requested())
        return fail(cancelled);

    // The edits again, now for their cuts and zooms: a broken edits file fails the report here.
    auto current = EditStore::load(project);
    if (!current)
        return fail(McpError{current.error().message});
    const std::vector<CutEdit> cuts = *current ? (*current)->cuts : std::vector<CutEdit>{};
    const std::vector<ZoomSegment> zooms = *current ? (*current)->zooms : std::vector<ZoomSegment>{};
    // A reference into `clock`, which `out` uses in turn, so `clock` has to stay alive until the
    // last row is made.
    const TimeMap& map = clock->map;
    // Null tells the agent that the moment is not in the edited video. The cut test comes before
    // the mapping, so with a cut from 2 to 4 s the moment 3.0 gives null and not a number.
    const OutputTime out = [&](double t) -> Json {
        if (insideCut(t, cuts))
            return nullptr;
        return decimal(map.output(t), 2);
    };

    // Every word, cut ones included, goes to the clipping check and the word rows; the circle cues
    // get only the words left after the cuts.
    const std::vector<SpokenWord> words = corrected.words();
    const Json cues = circleCues(keptWords(words, cuts), corrected.language,
                                 track->clickTargets.value_or(std::vector<ClickTarget>{}), zooms, out);

    Json answer;
    answer["language"] = made->language;
    answer["language_check"] = languageCheck(*made, narrationLanguage(project));
    // The value is the cues when there are some and a sentence when there are none, so a reader
    // must accept both types.
    answer["circle_cues"] = cues.empty() ? Json("none found") : cues;
    answer["word_times"] = wordTimes(corrected, earlierApproximate);
    answer["cuts_clipping_words"] = clippedCuts(edits ? edits->cuts : std::vector<CutEdit>{}, words);
    answer["transcript_fixes"] = fixes.empty() ? std::string("none (fix_transcript corrects misheard words)")
                                               : std::to_string(fixes.size()) + " applied to the text below";
    Json sentences = Json::array();
    for (const auto& segment : corrected.segments)
        sentences.push_back(sentenceRow(segment, corrected.language, out, clicks, keys, pages));
    answer["sentences"] = std::move(sentences);
    // Only a real boolean true brings the word rows. Anything else, such as the string "true",
    // gets the hint on how to ask for them.
    if (const auto asked = arguments.find("words"); asked != arguments.end() && asked->is_boolean() && asked->get<bool>()) {
        Json rows = Json::array();
        for (const SpokenWord& word : words)
            rows.push_back(Json{{"w", word.text}, {"t", decimal(word.start, 2)}, {"end", decimal(word.end, 2)}});
        answer["words"] = std::move(rows);
    } else {
        answer["words"] = "pass words: true for each word's time";
    }
    answer["cleanup"] = cleanupRows(corrected.cleanup(), clicks, out);
    answer["note"] = corrected.segments.empty() ? std::string(nothingSaid) : std::string(usage);
    return answer;
}

} // namespace qc::agent
