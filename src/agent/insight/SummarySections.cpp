/*
 * Turns the pointer record, the microphone's loudness, measured screen changes and the stored
 * edits into the stretches and JSON rows of a summary. The functions keep no state between calls;
 * they are linked by their results, since the stretches from speech and screenChanges are what
 * talkingWithoutAction takes, and markStrayClicks takes the screen changes too. Most of them work
 * alike: walk short steps in time order, join neighbours across small gaps, then drop what is too
 * short. Joining has to come before dropping, or activity made of short bursts would vanish.
 */
#include "agent/insight/SummarySections.h"

#include "agent/insight/DecimalNumber.h"
#include "agent/insight/ScreenChange.h"
#include "agent/insight/ScreenPosition.h"
#include "motion/polish/Detectors.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>
#include <cmath>

namespace qc::agent::summary {
namespace {

using Json = nlohmann::json;

template <typename T>
void sortByStart(std::vector<T>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.start < b.start; });
}

// The order of the tests decides when several flags are set: without followCursor the other two
// are ignored, and followCaret wins over tightFollow.
std::string zoomMode(const ZoomSegment& zoom)
{
    if (!zoom.followCursor)
        return "manual";
    if (zoom.followCaret)
        return "typing";
    if (zoom.tightFollow)
        return "follow";
    return "auto";
}

} // namespace

Speech speech(const RecordingProject& project, const CursorTrack& track, double duration)
{
    Speech result;
    // A record without a list of audio tracks is treated like one whose list has no "mic": the
    // microphone is absent, which is not a failure.
    const auto names = track.audioTracks.value_or(std::vector<std::string>{});
    const auto mic = std::find(names.begin(), names.end(), "mic");
    if (mic == names.end()) {
        result.absent = true;
        return result;
    }
    // The position of "mic" in the record's list serves as index into the video's sound tracks, so
    // this relies on both being in the same order.
    const auto index = std::size_t(mic - names.begin());
    const auto sound = movie::soundTracks(project.screenURL()); // ascending track id
    if (!sound) {
        result.failure = "The microphone track couldn't be read (" + sound.error().message +
                         "), so when the person speaks isn't known.";
        return result;
    }
    if (index >= sound->size()) {
        result.failure = std::string("The pointer record lists a microphone track that the screen video doesn't have, "
                                     "so when the person speaks isn't known.");
        return result;
    }
    constexpr double step = 0.02;
    const auto envelope = soundLoudness(project, (*sound)[index].stream, step);
    if (!envelope) {
        result.failure = std::string("The microphone track couldn't be decoded, so when the person speaks isn't known.");
        return result;
    }
    const CursorPolish::Speaking speaking = CursorPolish::speaking(envelope->levels, step);
    std::vector<Stretch> stretches;
    if (duration > 0) {
        // Counted in whole windows so that a long take adds no rounding drift.
        for (long k = 0;; ++k) {
            // The last window may reach past the end: 0.25 s of recording gives three windows, the
            // third from 0.2 to 0.3. The 1e-9 below keeps rounding from adding a further window
            // when the duration is a whole number of tenths.
            const double d = 0.1 * double(k);
            const double end = 0.1 * double(k + 1);
            if (speaking(d, end)) {
                // Pauses under 0.5 s are bridged: speech in 0 to 0.1 and again in 0.4 to 0.5
                // becomes one stretch from 0 to 0.5.
                if (!stretches.empty() && d - stretches.back().second < 0.5)
                    stretches.back().second = end;
                else
                    stretches.emplace_back(d, end);
            }
            if (end >= duration - 1e-9)
                break;
        }
    }
    // Tested after joining, so a lone window or two is dropped as noise while bridged ones count
    // at their full length. The 1e-9 lets three windows pass when their difference falls just
    // under 0.3.
    for (const Stretch& stretch : stretches)
        if (stretch.second - stretch.first >= 0.3 - 1e-9)
            result.stretches.push_back(stretch);
    return result;
}

Result<std::vector<Stretch>, std::string> screenChanges(const RecordingProject& project, double duration,
                                                       std::stop_token stop)
{
    // Only whole half-second steps are asked for, 21 of them for 10.7 s, but at least one however
    // short the recording is.
    const int count = std::max(1, int(std::floor(duration * 2)));
    auto values = screenChange(project, 0.5, count, stop);
    if (!values)
        return fail(values.error());
    std::vector<Stretch> stretches;
    for (std::size_t k = 0; k < values->size(); ++k) {
        // Written as a negated comparison so that a NaN is skipped as well.
        if (!((*values)[k] > 0.05))
            continue;
        const double start = 0.5 * double(k);
        const double end = start + 0.5;
        // Only steps that touch are joined; a single still step leaves a gap of 0.5 and starts a
        // new stretch.
        if (!stretches.empty() && start - stretches.back().second < 0.01)
            stretches.back().second = end;
        else
            stretches.emplace_back(start, end);
    }
    return stretches;
}

std::vector<Stretch> talkingWithoutAction(const std::vector<Stretch>& speech, const CursorTrack& track,
                                          const std::vector<Stretch>& changes)
{
    // The rows give rounded times; talk is joined on those, as the agent reads them.
    const auto round2 = [](double v) { return std::round(v * 100) / 100; };
    std::vector<Stretch> talking;
    for (const Stretch& row : speech) {
        const double t = round2(row.first);
        const double end = round2(row.second);
        if (!talking.empty() && t - talking.back().second < 1.2)
            talking.back().second = end;
        else
            talking.emplace_back(t, end);
    }
    std::vector<double> moments;
    for (const ClickEvent& click : track.clicks)
        if (onScreen(click.x, click.y))
            moments.push_back(click.t);
    for (double key : track.keys.value_or(std::vector<double>{}))
        moments.push_back(key);
    std::sort(moments.begin(), moments.end());
    std::vector<Stretch> actions;
    // An action takes up 0.8 s on either side of its click or key, so a click at 6 s covers 5.2 to
    // 6.8.
    for (double t : moments)
        actions.emplace_back(t - 0.8, t + 0.8);
    actions.insert(actions.end(), changes.begin(), changes.end());
    // The walk below moves forward only, so the actions must come in order of their starts.
    std::stable_sort(actions.begin(), actions.end(), [](const Stretch& a, const Stretch& b) { return a.first < b.first; });

    std::vector<Stretch> quiet;
    // y is a copy that marks where the talk not yet covered by an action begins. With talk from 0
    // to 12 and one click at 6, the walk keeps 0 to 5.2, moves y to 6.8 and keeps 6.8 to 12 after
    // the loop.
    for (auto [y, z] : talking) {
        for (const auto& [a, b] : actions) {
            if (!(y < b && a < z))
                continue;
            if (a - y >= 4)
                quiet.emplace_back(y, a);
            // The maximum matters when a long screen change encloses a click: the click's earlier
            // end must not pull y back.
            y = std::max(y, b);
        }
        if (z - y >= 4)
            quiet.emplace_back(y, z);
    }
    return quiet;
}

void markStrayClicks(Json& events, const CursorTrack& track, const std::vector<Stretch>& changes)
{
    std::vector<double> clicks;
    for (const ClickEvent& click : track.clicks)
        clicks.push_back(click.t);
    // Both lists are sorted copies, because the binary searches below need ascending times.
    std::sort(clicks.begin(), clicks.end());
    std::vector<double> keys = track.keys.value_or(std::vector<double>{});
    std::sort(keys.begin(), keys.end());
    // Looked up by halving, not by walking the lists: a long take has tens of thousands of
    // clicks and keys, and a record may hold far more.
    for (Json& event : events) {
        if (event.value("what", "") != "click" || clicks.empty())
            continue;
        const double t = event["t"].get<double>();
        // The nearest click, the earlier one on a tie.
        const auto after = std::lower_bound(clicks.begin(), clicks.end(), t);
        // The event's time is matched to the nearest recorded click, and the windows below are
        // measured from that click. The list isn't empty here, so back() is valid.
        double c = after == clicks.end() ? clicks.back() : *after;
        if (after != clicks.begin() && std::abs(*(after - 1) - t) <= std::abs(c - t))
            c = *(after - 1);
        // Clicks up to 0.1 s after this one count as part of it, so a quick double click is not
        // its own follower.
        std::optional<double> next;
        if (const auto later = std::upper_bound(clicks.begin(), clicks.end(), c + 0.1); later != clicks.end())
            next = *later;
        // Keys count only up to the next click: with clicks at 10 and 12, a key at 12.5 belongs to
        // the second and doesn't clear the first.
        const double typedUntil = std::min(next.value_or(c + 3), c + 3);
        const auto key = std::upper_bound(keys.begin(), keys.end(), c);
        const bool typed = key != keys.end() && *key < typedUntil;
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const Stretch& s) { return s.first < c + 1.5 && s.second > c; });
        // All conditions must hold: no screen change touching the 1.5 s after the click, another
        // click within 3 s, and no key before it. A click that no other follows stays unmarked.
        if (!changed && next && *next < c + 3 && !typed)
            event["probably_stray"] = true;
    }
}

std::vector<Stretch> pointerOffScreen(const CursorTrack& track)
{
    std::vector<Stretch> stretches;
    const auto& samples = track.samples;
    // A sample's position is taken to last until the next sample, so the last one opens no
    // stretch. Comparing i + 1 also keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const CursorSample& a = samples[i];
        if (onScreen(a.x, a.y))
            continue;
        // Returns to the screen shorter than 0.3 s are bridged: off from 1.0 to 1.1 and from 1.3
        // to 1.4 gives one stretch of 0.4 s, where each part alone would be dropped below.
        if (!stretches.empty() && a.t - stretches.back().second < 0.3)
            stretches.back().second = samples[i + 1].t;
        else
            stretches.emplace_back(a.t, samples[i + 1].t);
    }
    std::erase_if(stretches, [](const Stretch& s) { return s.second - s.first < 0.2; });
    return stretches;
}

Json edits(const EditDocument& document, const SummaryTimes& times)
{
    // The lists are copied for sorting, so the document keeps its own order; edits with equal
    // starts stay in that order.
    auto zooms = document.zooms;
    sortByStart(zooms);
    auto cuts = document.cuts;
    sortByStart(cuts);
    auto typing = document.typing;
    sortByStart(typing);
    auto hides = document.cursorHides;
    sortByStart(hides);

    Json zoomRows = Json::array();
    for (const ZoomSegment& zoom : zooms) {
        Json row = times.span(zoom.start, zoom.end);
        row["mode"] = zoomMode(zoom);
        row["scale"] = decimal(zoom.scale, 2);
        row["zoom_id"] = zoom.id.string();
        zoomRows.push_back(std::move(row));
    }
    Json cutRows = Json::array();
    for (const CutEdit& cut : cuts) {
        Json row = times.span(cut.start, cut.end);
        row["transition"] = std::string(cut.transition.rawValue());
        row["cut_id"] = cut.id.string();
        cutRows.push_back(std::move(row));
    }
    Json typingRows = Json::array();
    for (const TypingEdit& edit : typing) {
        Json row = times.span(edit.start, edit.end);
        row["typing_id"] = edit.id.string();
        typingRows.push_back(std::move(row));
    }
    Json hideRows = Json::array();
    for (const CursorHide& hide : hides) {
        Json row = times.span(hide.start, hide.end);
        row["hide_id"] = hide.id.string();
        hideRows.push_back(std::move(row));
    }
    return Json{{"zooms", std::move(zoomRows)},
                {"cuts", std::move(cutRows)},
                {"typing_speedups", std::move(typingRows)},
                {"hidden_cursor", std::move(hideRows)},
                {"cursor_polished", document.cursorKeyframes.has_value()}};
}

} // namespace qc::agent::summary
