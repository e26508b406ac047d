/*
 * Builds the JSON summary an agent reads before editing a recording. recordingSummary loads the
 * pointer record, the saved edits and the movie's facts, and makes a time map from them so each
 * moment can be given in recording and edited time. The add functions then append rows for clicks,
 * drags, circles and typing to one shared events array, which is sorted by time afterwards. Speech
 * and screen changes are measured next, because the talking stretches, the stray-click marks and
 * the open choices depend on them. Failing to load the record, the edits or the movie fails the
 * whole summary; unreadable speech or screen changes just leave a note.
 */
#include "agent/insight/RecordingSummary.h"

#include "agent/insight/DecimalNumber.h"
#include "agent/insight/OpenChoices.h"
#include "agent/insight/PointerPath.h"
#include "agent/insight/ScreenChange.h"
#include "agent/insight/ScreenPosition.h"
#include "agent/recordings/PointerRecord.h"
#include "agent/insight/PointerShapes.h"
#include "agent/insight/RecordingCarets.h"
#include "agent/insight/SummarySections.h"
#include "agent/insight/SummaryTimes.h"
#include "agent/recordings/MovieProbe.h"
#include "model/edits/EditStore.h"
#include "model/timemap/RecordingTimeMap.h"
#include "model/typing/KeyKind.h"
#include "motion/caret/CaretTrack.h"
#include "motion/polish/Circles.h"
#include "motion/polish/Detectors.h"
#include "speech/captions/CaptionFixes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

constexpr std::string_view summaryNote =
    "t: seconds of the recording; out: seconds of the edited video (null: cut out). Positions are 0-1 of the screen, "
    "top-left origin. hit: what a click landed on (Accessibility role, never text); hit_frame: [x, y, w, h]; "
    "probably_stray: a click with no typing or screen change after it and another click soon (older recordings, "
    "guessed) \u2014 polish ignore_clicks leaves it out. Typing: text_at = where the text is, near_edge = close to the "
    "screen's edge. drag / file drag: a press carried from `from` to `to` (a file drag is drawn as the arrow carrying "
    "a file; it starts with no click ripple). circle: the mouse circling `around` a spot (radius in screen widths), "
    "with what's `said` then: polish redraws it as one clean circle when the person is talking (not when a click lands "
    "mid-circle) \u2014 if it doesn't go round what the narration names (look with get_frames), remove that circle "
    "point after polish (get_cursor_path, remove_cursor_points); add_cursor_gesture adds one where the voice points at "
    "something the mouse didn't circle.";

constexpr std::string_view narration =
    "There's speech on the microphone: read get_transcript before editing (what's said, sentence by sentence, with "
    "times) and cut between sentences.";

constexpr std::string_view defaults =
    "Applied without asking unless the request says otherwise: every typing stretch that stays in the video is sped up "
    "(speed_up_typing, 14 keys/s, typos removed; real speed only when asked) and followed by a Typing zoom; the cursor "
    "is hidden while typing; polish runs last.";

constexpr std::string_view olderThanTargets =
    "This recording is older than click targets: what each click hit isn't known.";

// Starts a row with the recording and edited times of `t`; callers add their own keys to it.
Json event(const SummaryTimes& times, double t, const char* what)
{
    Json row = times.at(t);
    row["what"] = what;
    return row;
}

void addClicks(Json& events, const CursorTrack& track, const SummaryTimes& times)
{
    // The targets in time order (the first of equal times first), for finding each click's
    // nearest by halving: a long take has tens of thousands of each.
    std::vector<const ClickTarget*> targets;
    if (track.clickTargets)
        for (const ClickTarget& target : *track.clickTargets)
            targets.push_back(&target);
    std::stable_sort(targets.begin(), targets.end(), [](const ClickTarget* a, const ClickTarget* b) { return a->t < b->t; });
    for (const ClickEvent& click : track.clicks) {
        Json row = event(times, click.t, click.button == 0 ? "click" : "right click");
        row["x"] = decimal(click.x, 3);
        row["y"] = decimal(click.y, 3);
        if (!onScreen(click.x, click.y))
            row["off_screen"] = true;
        // Without targets the rows simply carry no "hit".
        if (!targets.empty()) {
            // The nearest target is either the first one at or after the click or the one just
            // before it, and a tie goes to the earlier. For a click at 4.00 with targets at 3.98
            // and 4.03, the search lands on 4.03, then the step back finds 3.98 closer.
            const auto after = std::lower_bound(targets.begin(), targets.end(), click.t,
                                                [](const ClickTarget* target, double t) { return target->t < t; });
            const ClickTarget* nearest = after == targets.end() ? targets.back() : *after;
            if (after != targets.begin() && std::abs((*(after - 1))->t - click.t) <= std::abs(nearest->t - click.t))
                nearest = *(after - 1);
            // A target 0.05 s or more away is taken to belong to another click.
            if (std::abs(nearest->t - click.t) < 0.05) {
                row["hit"] = ClickTarget::plain(nearest->role);
                // The frame is given only when all four numbers are there; the role is reported
                // either way.
                if (nearest->x && nearest->y && nearest->w && nearest->h)
                    row["hit_frame"] = Json::array({decimal(*nearest->x, 3), decimal(*nearest->y, 3),
                                                    decimal(*nearest->w, 3), decimal(*nearest->h, 3)});
            }
        }
        events.push_back(std::move(row));
    }
}

// Pairs each press, in time order, with the earliest unused release of the same button at or after
// it, and reports the pair as a drag when it lasted and travelled enough. The press also keeps its
// own click row from addClicks. A take without recorded releases gives no drags.
void addDrags(Json& events, const RecordingProject& project, const CursorTrack& track, const SummaryTimes& times)
{
    auto byTime = [](const ClickEvent& a, const ClickEvent& b) { return a.t < b.t; };
    std::vector<ClickEvent> presses = track.clicks;
    std::stable_sort(presses.begin(), presses.end(), byTime);
    std::vector<ClickEvent> sorted = track.releases.value_or(std::vector<ClickEvent>{});
    std::stable_sort(sorted.begin(), sorted.end(), byTime);
    // A list, so a used release can be taken out of the middle cheaply.
    std::list<ClickEvent> releases(sorted.begin(), sorted.end());
    // Both are worked out at the first real drag and then reused, so a take without drags never
    // matches its pointer images.
    std::optional<std::map<std::int64_t, std::string>> names;
    std::optional<bool> samplesInOrder;

    for (const ClickEvent& press : presses) {
        const auto release = std::find_if(releases.begin(), releases.end(), [&](const ClickEvent& r) {
            return r.button == press.button && r.t >= press.t;
        });
        if (release == releases.end())
            continue;
        // Copied before the erase, which destroys the list's own element.
        const ClickEvent up = *release;
        // Taken out even when the pair turns out to be a plain click, so that no other press can
        // claim the same release.
        releases.erase(release);
        // Both limits must be passed. A press at (0.2, 0.3) released 0.6 s later at (0.5, 0.7)
        // moved 0.5 and is a drag; a long press that stays in place isn't.
        if (!(up.t - press.t > 0.25 && std::hypot(up.x - press.x, up.y - press.y) > 0.03))
            continue;
        if (!names)
            names = matchedPointerNames(project, track);
        // Samples in time order (as every take writes them) are read only between the press and
        // the release; a record out of order is read whole.
        if (!samplesInOrder)
            samplesInOrder = std::is_sorted(track.samples.begin(), track.samples.end(),
                                            [](const CursorSample& a, const CursorSample& b) { return a.t < b.t; });
        auto from = track.samples.begin();
        auto to = track.samples.end();
        if (*samplesInOrder) {
            const auto before = [](const CursorSample& s, double t) { return s.t < t; };
            from = std::lower_bound(track.samples.begin(), track.samples.end(), press.t, before);
            to = std::upper_bound(from, track.samples.end(), up.t, [](double t, const CursorSample& s) { return t < s.t; });
        }
        const bool fileDrag = std::any_of(from, to, [&](const CursorSample& s) {
            // Needed for records out of order, where the range is the whole take. Samples at the
            // press and at the release both count.
            if (s.t < press.t || s.t > up.t)
                return false;
            const auto found = names->find(s.cursor);
            return found != names->end() && isFileDragPointer(found->second);
        });
        Json row = event(times, press.t, fileDrag ? "file drag" : "drag");
        row["from"] = decimalPair(press.x, press.y, 3);
        row["to"] = decimalPair(up.x, up.y, 3);
        const Json end = times.at(up.t);
        row["end"] = end["t"];
        row["out_end"] = end["out"];
        events.push_back(std::move(row));
    }
}

void addCircles(Json& events, const RecordingProject& project, const CursorTrack& track, const SummaryTimes& times,
                std::stop_token stop)
{
    const auto found = CursorPolish::circles(track.samples, track.screenWidth, track.screenHeight, stop);
    // Leaves before the transcript is loaded, since only circles need it.
    if (!found || found->empty())
        return;
    // The words as the person corrected them, without the fillers: what a reader of the
    // circle needs to judge whether it goes round what the narration names.
    const std::optional<speech::RecordingTranscript> transcript = speech::corrected(project);
    for (const CursorPolish::Circle& circle : *found) {
        Json row = event(times, circle.start, "circle");
        row["around"] = decimalPair(circle.x, circle.y, 3);
        row["radius"] = decimal(circle.radius, 3);
        row["loops"] = decimal(circle.loops, 2);
        const Json end = times.at(circle.end);
        row["end"] = end["t"];
        row["out_end"] = end["out"];
        if (transcript) {
            std::string said;
            // Words from 1 s before to 1 s after the circle, because the voice may name the thing
            // a little earlier or later than the mouse goes round it.
            for (const auto& word : transcript->wordsSaid(circle.start - 1, circle.end + 1))
                said += (said.empty() ? "" : " ") + word.text;
            if (!said.empty())
                row["said"] = said;
        }
        events.push_back(std::move(row));
    }
}

// Splits the keys into bursts wherever more than 1.5 s passes between two of them, and writes one
// row per burst. Keys are handled by their index in the record, which is what ties a key's time to
// its kind.
void addTyping(Json& events, const RecordingProject& project, const CursorTrack& track, const SummaryTimes& times)
{
    const std::vector<double> keys = track.keys.value_or(std::vector<double>{});
    if (keys.empty())
        return;
    const auto rawKinds = track.keyKinds.value_or(std::vector<std::int64_t>{});
    // A key with no recorded kind, or with a raw value that isn't recognised, counts as a
    // character.
    auto kindOf = [&](std::size_t k) {
        if (k < rawKinds.size())
            if (auto kind = KeyKind::fromRaw(rawKinds[k]))
                return *kind;
        return KeyKind(KeyKind::character);
    };
    // Sorts indices instead of the times themselves; sorting `keys` would break its match with the
    // kinds.
    std::vector<std::size_t> order(keys.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    const CaretTrack carets = CursorPolish::caretTrack(track, recordingCarets(project, track));

    std::vector<std::size_t> burst;
    // Writes the row for the current burst and empties it. Every way out leaves `burst` empty, so
    // the next key starts afresh.
    auto flush = [&] {
        if (burst.empty())
            return;
        std::vector<KeyKind> kinds;
        for (std::size_t k : burst)
            kinds.push_back(kindOf(k));
        const double first = keys[burst.front()];
        const double last = keys[burst.back()];
        // A lone Return is a key press, not typing. Two Returns close together still make a typing
        // row.
        if (burst.size() == 1 && kinds.front() == KeyKind::returnKey) {
            events.push_back(event(times, first, "enter"));
            burst.clear();
            return;
        }
        int typos = 0;
        // Counts the mistyped keys themselves; the delete keys that removed them are already in
        // "backspaces".
        for (std::size_t index : KeyKind::typoIndices(kinds))
            if (index < kinds.size() && kinds[index] != KeyKind::deleteKey)
                ++typos;
        Json row = event(times, first, "typing");
        const Json end = times.at(last);
        row["end"] = end["t"];
        row["out_end"] = end["out"];
        row["keys"] = burst.size();
        row["backspaces"] = std::count(kinds.begin(), kinds.end(), KeyKind(KeyKind::deleteKey));
        row["typos"] = typos;
        // Looks 0.2 s past the first key, to give the caret time to show up, and refuses one last
        // seen before the burst, which could belong to an earlier field.
        if (const auto state = carets.state(first + 0.2); state && state->seen >= first - 0.01) {
            const double x = state->point.x;
            const double y = state->point.y;
            row["text_at"] = decimalPair(x, y, 3);
            // Top and bottom are tested before left and right, so text at (0.05, 0.05) is "top".
            // Text away from all four edges gets no key.
            if (y < 0.12)
                row["near_edge"] = "top";
            else if (y > 0.88)
                row["near_edge"] = "bottom";
            else if (x < 0.1)
                row["near_edge"] = "left";
            else if (x > 0.9)
                row["near_edge"] = "right";
        }
        if (kinds.back() == KeyKind::returnKey)
            row["ends_with_enter"] = true;
        events.push_back(std::move(row));
        burst.clear();
    };
    for (std::size_t k : order) {
        // Measured from the previous key, not from the start of the burst. Keys at 1.0, 2.5 and
        // 4.5 s make two bursts: 2.5 is exactly 1.5 s later and stays, 4.5 is 2 s later and starts
        // a new one.
        if (!burst.empty() && keys[k] > keys[burst.back()] + 1.5)
            flush();
        burst.push_back(k);
    }
    // The loop writes a burst when the next one begins, so the last one has to be written here.
    flush();
}

// Finds gaps of at least 1.5 s without clicks or keys in which the pointer hardly moves. Unlike
// the pauses in openChoices, these include the time before the first action and after the last,
// count clicks off the screen as actions, and leave out gaps where the pointer travels.
std::vector<Stretch> quietStretches(const CursorTrack& track, double duration)
{
    std::vector<double> moments;
    for (const ClickEvent& click : track.clicks)
        moments.push_back(click.t);
    for (double key : track.keys.value_or(std::vector<double>{}))
        moments.push_back(key);
    std::sort(moments.begin(), moments.end());
    // Clicks at 2 and 5 in a 6 s take give the gaps 0–2, 2–5 and 5–6; the last is too short to be
    // kept.
    std::vector<double> starts{0};
    starts.insert(starts.end(), moments.begin(), moments.end());
    std::vector<double> ends = moments;
    ends.push_back(duration);

    const PointerPath path(track.samples);
    std::vector<Stretch> quiet;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const double a = starts[i];
        const double b = ends[i];
        if (b - a < 1.5)
            continue;
        const PointerPath::Stretch inside = path.inside(a, b);
        // Travel under 0.01 is treated as a resting hand. Fewer than two samples give no path to
        // measure, so the gap counts as still.
        if (inside.samples < 2 || inside.length < 0.01)
            quiet.emplace_back(a, b);
    }
    return quiet;
}

Json stretchRows(const std::vector<Stretch>& stretches, const SummaryTimes& times)
{
    Json rows = Json::array();
    for (const auto& [start, end] : stretches)
        rows.push_back(times.stretch(start, end));
    return rows;
}

} // namespace

Result<Json, McpError> recordingSummary(const RecordingProject& project, std::stop_token stop)
{
    auto record = pointerRecord(project);
    if (!record)
        return fail(record.error());
    // A plain pointer into the shared record; `record` keeps it alive until the function returns.
    const CursorTrack* track = record->get();
    auto loaded = EditStore::load(project);
    if (!loaded)
        return fail(McpError{loaded.error().message});
    const std::optional<EditDocument>& document = *loaded;
    // The recording's clock, as the timeline tools make it, from the record already read.
    auto movie = keptMovieFacts(project.screenURL());
    if (!movie)
        return fail(McpError{movie.error()});
    const double duration = movie->duration;
    // A take with no saved edits is mapped with an empty document.
    const TimeMap map = recordingTimeMap(duration, *track, document.value_or(EditDocument{}));

    SummaryTimes times{map, {}};
    if (document)
        for (const CutEdit& cut : document->cuts)
            times.cuts.emplace_back(cut.start, cut.end);

    Json events = Json::array();
    for (const AppSwitch& app : track->apps.value_or(std::vector<AppSwitch>{})) {
        Json row = event(times, app.t, "app");
        row["app"] = app.name;
        events.push_back(std::move(row));
    }
    addClicks(events, *track, times);
    addDrags(events, project, *track, times);
    addCircles(events, project, *track, times, stop);
    addTyping(events, project, *track, times);
    const std::vector<Stretch> quiet = quietStretches(*track, duration);
    const summary::Speech speech = summary::speech(project, *track, duration);

    // Rows were added kind by kind. The stable sort puts them in time order while keeping that
    // sequence for equal times, so a click comes before the drag that starts with it.
    std::vector<Json> ordered(events.begin(), events.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const Json& a, const Json& b) {
        return a.value("t", 0.0) < b.value("t", 0.0);
    });
    events = Json(ordered);

    Json answer{{"id", project.name()},
                {"length", Json{{"recording", decimal(duration, 2)}, {"edited", decimal(map.outputDuration(), 2)}}},
                {"screen_points", Json::array({std::int64_t(track->screenWidth), std::int64_t(track->screenHeight)})},
                {"quiet", stretchRows(quiet, times)},
                {"note", summaryNote}};

    // Three separate outcomes: no microphone, a track that couldn't be read, and the stretches
    // found, which may be an empty list.
    if (speech.absent) {
        answer["speech"] = "no microphone";
    } else if (speech.failure) {
        // An unreadable track is not a silent one: the key is left out and the reason given.
        answer["speech_note"] = *speech.failure;
    } else {
        answer["speech"] = stretchRows(speech.stretches, times);
        if (!speech.stretches.empty())
            answer["narration"] = narration;
    }
    // Also false when the track couldn't be read, and the pauses question then doesn't mention
    // narration.
    const bool hasSpeech = !speech.stretches.empty();

    std::vector<Stretch> changes;
    // On failure `changes` stays empty, so openChoices offers no page load for the ending.
    if (auto measured = summary::screenChanges(project, duration, stop)) {
        changes = std::move(*measured);
        answer["screen_changes"] = stretchRows(changes, times);
        if (auto damaged = screenDamageNote(project))
            answer["screen_changes_note"] = std::move(*damaged);
    } else {
        answer["screen_changes_note"] = measured.error();
    }

    std::vector<Stretch> talking;
    // Talking stretches matter for showing the webcam, so they are worked out only when the
    // recording has a camera file. Otherwise `talking` stays empty and the webcam question isn't
    // asked.
    if (std::filesystem::exists(project.cameraURL())) {
        talking = summary::talkingWithoutAction(speech.stretches, *track, changes);
        answer["talking_without_action"] = stretchRows(talking, times);
    }
    // An empty target list is treated like a missing one: stray clicks are then guessed from the
    // screen changes, and the answer says that hits aren't known.
    const bool hasTargets = track->clickTargets && !track->clickTargets->empty();
    if (!hasTargets)
        summary::markStrayClicks(events, *track, changes);
    // Has to come after the stray-click marks, which are written into `events` before it is moved
    // away.
    answer["events"] = std::move(events);
    answer["choices"] = openChoices(*track, duration, 1.5, hasSpeech, document, changes, talking);
    answer["defaults"] = defaults;
    answer["cursor_off_screen"] = stretchRows(summary::pointerOffScreen(*track), times);
    if (!hasTargets)
        answer["note_hits"] = olderThanTargets;
    // The key is absent, not empty, when the recording has no saved edits.
    if (document)
        answer["edits"] = summary::edits(*document, times);
    return answer;
}

} // namespace qc::agent
