/*
 * Changes a recording's transcript language and its caption fixes, each through a pair of
 * functions: one edits call.document, the other words the reply from the same call. setLanguage
 * obtains the transcript and leaves its reply in call.note. fixTranscript turns entries into fixes
 * through entryFixes and merges them with the kept ones, and fixTranscriptAnswer lists the
 * outcome. The edits stay in memory until the caller saves them.
 */
#include "agent/tools/settings/TranscriptTools.h"

#include "agent/core/ToolArguments.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/settings/CaptionTools.h"
#include "agent/tools/settings/SettingsSummary.h"
#include "speech/captions/CaptionFixes.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace qc::agent::settings {
namespace {

using Word = speech::RecordingTranscript::Word;

std::string noWordAt(double t)
{
    return "No word at " + editing::f2(t) + " s: give end too (get_transcript words: true lists each word's t and end).";
}

// The new fixes one entry of fix_transcript asks for, checked against the words as heard.
Result<std::vector<CaptionFix>, McpError> entryFixes(const Json& entry, const std::vector<Word>& heard)
{
    const auto given = args::string(entry, "text");
    if (!given)
        return fail(McpError{"Each fix is {t, end?, text} or {find, t?, text}."});
    const std::string text = QString::fromStdString(*given).trimmed().toStdString();
    // A boolean is not a time, even though JSON libraries may read it as one.
    const auto t = entry.contains("t") && entry["t"].is_number() ? args::number(entry, "t") : std::nullopt;

    std::vector<CaptionFix> fixes;
    // find takes precedence over t, and any end is ignored. Without t each place found gets its
    // own fix; with t only the place starting nearest does, the earlier listed on a tie. Places
    // starting at 5, 12 and 40 with t 11 are 6, 1 and 29 away, so only 12 is kept.
    if (const auto phrase = args::string(entry, "find")) {
        auto places = speech::occurrences(*phrase, heard);
        if (places.empty())
            return fail(McpError{"\"" + *phrase +
                                 "\" isn't heard anywhere in the transcript (get_transcript words: true lists the words as heard)."});
        if (t) {
            auto nearest = places.begin();
            for (auto it = places.begin(); it != places.end(); ++it)
                if (std::abs(it->first - *t) < std::abs(nearest->first - *t))
                    nearest = it;
            // The braces copy the pair before places is overwritten, so nearest may point into it.
            places = {*nearest};
        }
        for (const auto& [from, to] : places)
            fixes.push_back(CaptionFix{from, to, text, std::nullopt, std::nullopt});
        return fixes;
    }
    if (!t)
        return fail(McpError{"Each fix needs t (and end) or find."});

    // A word may start up to 0.06 s after t, which leaves room for rounded times. Failing that,
    // the word with the nearest start is taken; min_element gives end() when heard is empty.
    auto word = std::find_if(heard.begin(), heard.end(), [&](const Word& w) { return w.start - 0.06 <= *t && *t < w.end; });
    if (word == heard.end())
        word = std::min_element(heard.begin(), heard.end(), [&](const Word& x, const Word& y) {
            return std::abs(x.start - *t) < std::abs(y.start - *t);
        });
    // A given end wins; otherwise t must lie within 0.3 s of the word's start. For a word from
    // 4.24 to 4.60, t 4.20 ends the fix at 4.60, while t 4.58 is 0.34 past the start and needs an
    // end.
    double end = 0;
    if (const auto givenEnd = args::number(entry, "end"))
        end = *givenEnd;
    else if (word != heard.end() && std::abs(word->start - *t) < 0.3)
        end = word->end;
    else
        return fail(McpError{noWordAt(*t)});
    if (!(end > *t))
        return fail(McpError{noWordAt(*t)});
    // The negated comparison also refuses NaN. With t 10, an end of 40 passes and 40.5 does not.
    if (!std::isfinite(*t) || *t < 0 || !(end - *t <= 30))
        return fail(McpError{"A fix covers a phrase: t from 0, end at most 30 s after it."});
    // A word that only touches an edge does not count. With no words heard the test is always
    // true, so a fix by time needs a stored transcript.
    if (std::none_of(heard.begin(), heard.end(), [&](const Word& w) { return w.start < end && w.end > *t; }))
        return fail(McpError{"Nothing is heard between " + editing::f2(*t) + " and " + editing::f2(end) +
                             " s (get_transcript words: true lists the words with their times)."});
    fixes.push_back(CaptionFix{*t, end, text, std::nullopt, std::nullopt});
    return fixes;
}

} // namespace

SettingsChange setLanguage(SettingsCall& call)
{
    const auto language = args::string(call.arguments, "language");
    if (!language || (*language != "en" && *language != "fr"))
        return fail(McpError{"language is en or fr."});
    CaptionSettings& c = call.document.captions;
    c.language = *language;
    const auto stored = speech::RecordingTranscript::stored(call.project);
    // Also false when no transcript is stored, so that case is handled like a change of language.
    const bool same = stored && stored->language == *language;
    if (!same) {
        // Fixes and styles were made against words heard in the other language.
        if (!args::isTrue(call.arguments, "keep_fixes"))
            c.fixes.clear();
        // Runs even with keep_fixes, which spares the fixes only.
        c.wordStyles.clear();
    }
    const bool again = args::isTrue(call.arguments, "again");
    auto made = ensureTranscript(call.project, *language, again, call.stop);
    if (!made)
        return fail(made.error());
    // The failure returned here keeps the language set above out of the saved edits.
    if (call.stop.stop_requested())
        return fail(McpError{"Cancelled: nothing was saved."});

    std::string opening;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, made->segments.size()); ++i)
        opening += (opening.empty() ? "" : " ") + made->segments[i].text;
    if (same && !again)
        call.note = "Already " + *language + ": kept the transcript (again: true transcribes it anew).";
    else
        call.note = "Transcribed again in " + std::string(*language == "fr" ? "French" : "English") + " (" +
                    made->engine.value_or("system") + ", " + std::to_string(made->segments.size()) + " sentences).";
    call.note += " It starts: \"" + opening + "\" Read it all with get_transcript.";
    return {};
}

std::string setLanguageAnswer(SettingsCall& call)
{
    return call.note;
}

SettingsChange fixTranscript(SettingsCall& call)
{
    const Json& a = call.arguments;
    // Works on a copy that is assigned back only at the end, so an error part way leaves the
    // document's fixes as they were. The order is clear, remove, add: with clear set, any time in
    // remove finds nothing and fails.
    std::vector<CaptionFix> fixes = args::isTrue(a, "clear") ? std::vector<CaptionFix>{} : call.document.captions.fixes;
    if (const auto times = args::numbers(a, "remove")) {
        for (const double time : *times) {
            // Replies show times with two decimals, so an exact match could miss: a fix at 12.3456
            // is shown as 12.35, which is 0.0044 off and within 0.06.
            const auto found = std::find_if(fixes.begin(), fixes.end(), [&](const CaptionFix& f) { return std::abs(f.start - time) < 0.06; });
            if (found == fixes.end())
                return fail(McpError{"No fix starts at " + editing::f2(time) + " s."});
            fixes.erase(found);
        }
    }
    const auto stored = speech::RecordingTranscript::stored(call.project);
    const std::vector<Word> heard = stored ? stored->words() : std::vector<Word>{};

    std::vector<CaptionFix> made;
    if (const auto entries = a.find("fixes"); entries != a.end() && entries->is_array()
                                              && std::all_of(entries->begin(), entries->end(), [](const Json& e) { return e.is_object(); })) {
        for (const Json& entry : *entries) {
            auto some = entryFixes(entry, heard);
            if (!some)
                return fail(some.error());
            made.insert(made.end(), some->begin(), some->end());
        }
    }
    for (CaptionFix fix : made) {
        if (stored)
            fix = speech::timedFix(fix, call.project, *stored);
        if (call.stop.stop_requested())
            return fail(McpError{"Cancelled: nothing was saved."});
        // Uses the times timedFix returned. Fixes that overlap the new one give way, including
        // those added earlier in this loop. Touching is not overlapping: an old fix from 2 to 3
        // survives a new one from 3 to 4, but not one from 2.9 to 3.5.
        std::erase_if(fixes, [&](const CaptionFix& old) { return old.start < fix.end && old.end > fix.start; });
        fixes.push_back(fix);
    }
    std::stable_sort(fixes.begin(), fixes.end(), [](const CaptionFix& x, const CaptionFix& y) { return x.start < y.start; });
    call.document.captions.fixes = std::move(fixes);
    return {};
}

std::string fixTranscriptAnswer(SettingsCall& call)
{
    const CaptionSettings& c = call.document.captions;
    const auto stored = speech::RecordingTranscript::stored(call.project);
    const auto corrected = stored ? std::optional(speech::applying(*stored, c.fixes)) : std::nullopt;
    Json list = Json::array();
    for (const CaptionFix& fix : c.fixes) {
        Json item{{"t", twoDecimals(fix.start)}, {"end", twoDecimals(fix.end)}, {"text", fix.text}};
        const auto pieces = speech::fixPieces(fix);
        // Word timings count as fitted only while their texts match the fix's pieces in number and
        // order. The size check must come first, as this form of equal reads as many words as
        // there are pieces.
        const bool fitted = fix.words && fix.words->size() == pieces.size()
                            && std::equal(pieces.begin(), pieces.end(), fix.words->begin(),
                                          [](const std::string& p, const TranscriptWord& w) { return p == w.text; });
        if (fitted) {
            Json words = Json::array();
            for (const TranscriptWord& w : *fix.words)
                words.push_back(Json{{"w", w.text}, {"t", twoDecimals(w.start)}, {"end", twoDecimals(w.end)}});
            item["words"] = words;
            item["timing"] = "fitted to the voice";
        } else if (!pieces.empty()) {
            item["timing"] = "approximate: spread over the replaced words (the speech aligner isn't installed for this "
                             "language, or couldn't place them)";
        }
        // Takes the first sentence that overlaps or touches the fix, worded with all current fixes
        // applied. Without a stored transcript the key is left out.
        if (corrected)
            for (const auto& segment : corrected->segments)
                if (segment.start <= fix.end && fix.start <= segment.end) {
                    item["sentence_now"] = segment.text;
                    break;
                }
        list.push_back(std::move(item));
    }
    return std::string("Saved") + (c.enabled ? "" : std::string(subtitlesOff)) + ". Transcript fixes now:\n" + jsonText(list);
}

} // namespace qc::agent::settings
