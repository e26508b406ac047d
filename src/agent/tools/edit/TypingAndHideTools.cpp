/*
 * Carries out typing speed-ups, hidden-cursor blocks and the clearing of edits on the document
 * held by an EditCall. Arguments are read and checked first, then the document is changed and a
 * sentence is put in call.message; a failure is returned as an McpError before the document is
 * touched. Adding a speed-up takes the longest path: the keystrokes in its span are gathered,
 * speech over them may set a field of the new edit, and the output length is computed without and
 * with the edit to report the time saved. Times are in seconds.
 */
#include "agent/tools/edit/TypingAndHideTools.h"

#include "agent/core/ToolArguments.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/VoiceEnvelopes.h"
#include "model/timemap/RecordingTimeMap.h"
#include "model/typing/KeyKind.h"
#include "model/typing/TypingBurst.h"

#include <algorithm>
#include <numeric>

namespace qc::agent::editing {
namespace {

// The ids keep the items' order, because callers use the index that findItem returns to reach into
// the original list.
template <class Item>
std::vector<Uuid> idsOf(const std::vector<Item>& items)
{
    std::vector<Uuid> ids;
    for (const auto& item : items)
        ids.push_back(item.id);
    return ids;
}

// An empty leaveOut is unequal to any index, so all spans are returned. An update passes its own
// index, or the block would be compared with its own old span.
template <class Item>
std::vector<Span> spansOf(const std::vector<Item>& items, std::optional<std::size_t> leaveOut = std::nullopt)
{
    std::vector<Span> spans;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i != leaveOut)
            spans.emplace_back(items[i].start, items[i].end);
    return spans;
}

// What was said while typing, and whether the speed-up keeps it whole.
std::string speechWhileTyping(EditCall& call, const CursorTrack& track, TypingEdit& edit, double first)
{
    // The result is empty when there is no "mic" role, no transcript or no speech end for the
    // stretch; the edit is then left as it came.
    const auto roles = track.audioTracks.value_or(std::vector<std::string>{});
    if (std::find(roles.begin(), roles.end(), "mic") == roles.end())
        return {};
    const auto& transcript = call.transcript();
    if (!transcript)
        return {};
    const auto speaking = micSpeaking(call.project(), track);
    const auto until = transcript->speechEnd(first, edit.end, speaking);
    if (!until)
        return {};
    std::string said;
    for (const auto& word : transcript->wordsSaid(first, *until))
        said += (said.empty() ? "" : " ") + word.text;
    // An absent keep_speech is not equal to false, so speech is kept by default. An explicit false
    // leaves speechUntil unset, and the words are merely reported.
    if (args::boolean(call.arguments(), "keep_speech") == false)
        return " Said while typing, cut with the speed-up: \u201c" + said + "\u201d.";
    edit.speechUntil = *until;
    return " Said while typing, kept whole: \u201c" + said
           + "\u201d (the typing is sped up only as much as lets it be said; keep_speech: false cuts it for full speed).";
}

} // namespace

// Builds a local edit and appends it near the end, so a refused span, a bad pace or a missing
// track leaves the document unchanged. The id in the message is what removeTypingSpeedup takes as
// typing_id.
Result<void, McpError> speedUpTyping(EditCall& call)
{
    const auto span = readSpan(call.arguments(), call.duration(), 0.3);
    if (!span)
        return fail(span.error());
    auto& document = call.document();
    if (auto free = checkFree(span->first, span->second, spansOf(document.typing), "typing speed-up"); !free)
        return fail(free.error());
    TypingEdit edit;
    edit.id = Uuid::make();
    edit.start = span->first;
    edit.end = span->second;
    edit.pace = 14;
    edit.ease = true;
    edit.removeTypos = true;
    if (const auto pace = args::number(call.arguments(), "pace")) {
        if (*pace < 6 || *pace > 30)
            return fail(McpError{"pace must be 6 to 30 keystrokes per second."});
        edit.pace = *pace;
    }
    if (const auto typos = args::boolean(call.arguments(), "remove_typos"))
        edit.removeTypos = *typos;
    const CursorTrack* track = call.track();
    if (!track)
        return fail(McpError{call.trackError()});

    const std::vector<double> keys = track->keys.value_or(std::vector<double>{});
    const auto kinds = recordedKeyKinds(*track);
    // Kinds are matched to keystrokes by index, which works only when both lists have the same
    // length.
    const bool kindsUsed = kinds && kinds->size() == keys.size();
    // Holds indices rather than times, so that a keystroke's kind can be looked up too. The span
    // is half-open: for 10 to 14 s, a key at 10.0 counts and one at 14.0 doesn't.
    std::vector<std::size_t> inStretch;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] >= edit.start && keys[i] < edit.end)
            inStretch.push_back(i);
    // Puts the earliest keystroke in front, where the speech search starts, and the kinds in time
    // order for the typo search.
    std::stable_sort(inStretch.begin(), inStretch.end(), [&](auto a, auto b) { return keys[a] < keys[b]; });

    std::string speech;
    // Must run before the edit is copied below: it may set edit.speechUntil, which both the
    // measured copy and the stored one have to carry.
    if (!inStretch.empty())
        speech = speechWhileTyping(call, *track, edit, keys[inStretch.front()]);

    std::size_t typoKeys = 0;
    if (edit.removeTypos && kindsUsed) {
        std::vector<KeyKind> stretchKinds;
        for (std::size_t i : inStretch)
            stretchKinds.push_back((*kinds)[i]);
        typoKeys = KeyKind::typoIndices(stretchKinds).size();
    }

    // The new length is measured on a copy of the document. A length of 60.00 s before and 52.50 s
    // after is reported as 7.50 s shorter.
    const double before = recordingTimeMap(call.duration(), *track, document).outputDuration();
    EditDocument withEdit = document;
    withEdit.typing.push_back(edit);
    const double after = recordingTimeMap(call.duration(), *track, withEdit).outputDuration();
    document.typing.push_back(edit);

    // Two keystrokes count as one typo, so 6 typo keystrokes are reported as 3 typos. The count
    // serves the message; the edit itself stores just the removeTypos flag.
    std::string typos;
    if (!edit.removeTypos)
        typos = "typos kept";
    else if (typoKeys > 0)
        typos = std::to_string(typoKeys / 2) + " typo" + plural((long long)(typoKeys / 2)) + " cut ("
                + std::to_string(typoKeys) + " keystrokes)";
    else
        typos = "no typos in it, nothing to remove";
    call.message = "Typing " + f2(edit.start) + "\u2013" + f2(edit.end) + " s plays at " + f0(edit.pace)
                   + " keys/s (" + edit.id.string() + "): " + std::to_string(inStretch.size()) + " keys, " + typos + ", "
                   + f2(before - after) + " s shorter." + speech;
    return {};
}

Result<void, McpError> removeTypingSpeedup(EditCall& call)
{
    auto& typing = call.document().typing;
    const auto index = findItem(call.arguments(), "typing_id", idsOf(typing), "typing speed-up");
    if (!index)
        return fail(index.error());
    typing.erase(typing.begin() + std::ptrdiff_t(*index));
    call.message = "Removed the typing speed-up.";
    return {};
}

Result<void, McpError> hideCursor(EditCall& call)
{
    const auto span = readSpan(call.arguments(), call.duration(), 0.3);
    if (!span)
        return fail(span.error());
    auto& hides = call.document().cursorHides;
    if (auto free = checkFree(span->first, span->second, spansOf(hides), "hidden-cursor block"); !free)
        return fail(free.error());
    // The message gives the new id, which showCursor and updateCursorHide expect back as hide_id.
    CursorHide hide{Uuid::make(), span->first, span->second};
    hides.push_back(hide);
    call.message = "The cursor is hidden " + f2(hide.start) + "\u2013" + f2(hide.end) + " s (" + hide.id.string() + ").";
    return {};
}

Result<void, McpError> showCursor(EditCall& call)
{
    auto& hides = call.document().cursorHides;
    const auto index = findItem(call.arguments(), "hide_id", idsOf(hides), "hidden-cursor block");
    if (!index)
        return fail(index.error());
    hides.erase(hides.begin() + std::ptrdiff_t(*index));
    call.message = "Removed the hidden-cursor block.";
    return {};
}

// Works on a copy in which a missing start or end keeps its stored value, so the length is checked
// on the combination: moving just the start of a 10 to 12 s block to 11.8 leaves 0.2 s and is
// refused.
Result<void, McpError> updateCursorHide(EditCall& call)
{
    auto& hides = call.document().cursorHides;
    const auto index = findItem(call.arguments(), "hide_id", idsOf(hides), "hidden-cursor block");
    if (!index)
        return fail(index.error());
    CursorHide hide = hides[*index];
    hide.start = args::number(call.arguments(), "start").value_or(hide.start);
    hide.end = args::number(call.arguments(), "end").value_or(hide.end);
    const double duration = call.duration();
    // Negating the whole condition also refuses NaN, for which the comparisons are false.
    if (!(hide.start >= 0 && hide.end <= duration + 0.01 && lastsAtLeast(hide.start, hide.end, 0.3)))
        return fail(McpError{"A hidden-cursor block is at least 0.3 s, within 0 to " + f2(duration) + " s."});
    if (auto free = checkFree(hide.start, hide.end, spansOf(hides, *index), "hidden-cursor block"); !free)
        return fail(free.error());
    hides[*index] = hide;
    call.message = "The cursor is now hidden " + f2(hide.start) + "\u2013" + f2(hide.end) + " s.";
    return {};
}

// The track is fetched before anything is cleared, since its keystrokes are needed to rebuild the
// hides; without it the document stays as it was.
Result<void, McpError> clearEdits(EditCall& call)
{
    const CursorTrack* track = call.track();
    if (!track)
        return fail(McpError{call.trackError()});
    EditDocument& d = call.document();
    d.zooms.clear();
    d.cuts.clear();
    d.splits.clear();
    d.typing.clear();
    d.ignoredClicks.clear();
    // No webcam sections is the one section from the start that every document holds.
    d.cameraSections = CameraSection::normalized({}, Uuid::fromName("camera section first"));
    d.cursorKeyframes.reset();
    d.polishedPath.reset();
    d.captions.enabled = false;
    d.captions.fixes.clear();
    const std::vector<double> keys = track->keys.value_or(std::vector<double>{});
    // Hides added by hand go too, as the list is rebuilt from keystrokes alone. A burst from 10.0
    // to 14.0 s gives a hide from 10.15 to 14.0 s, leaving the cursor visible for the first 0.15
    // s.
    d.cursorHides.clear();
    for (const TypingBurst& burst : TypingBurst::detect(keys, 1.5, 5))
        d.cursorHides.push_back(CursorHide{Uuid::make(), burst.start + 0.15, burst.end});
    // Set even when no burst was found and the list stayed empty.
    d.typingHidesAdded = true;
    const auto n = static_cast<long long>(d.cursorHides.size());
    call.message = "Cleared every edit: no zooms, cuts, typing speed-ups, cursor path edits or webcam sections; "
                   "subtitles off. The cursor is hidden while typing again ("
                   + std::to_string(n) + " block" + plural(n) + ").";
    return {};
}

} // namespace qc::agent::editing
