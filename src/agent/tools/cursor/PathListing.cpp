/*
 * Describes the cursor path as JSON and points out where the edited video will show something
 * other than the listed points. pathSummary makes one row per rest from recording data alone;
 * cursorPathListing then adds output times, real departures, drawn places and notes to those rows.
 * Rests, departures, drawn places and rows are matched purely by index, so they must all keep the
 * same arrival order. Nothing here changes the edits.
 */
#include "agent/tools/cursor/PathListing.h"

#include "agent/insight/DecimalNumber.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/tools/EditedVideo.h"
#include "agent/tools/cursor/PathPoints.h"
#include "agent/tools/edit/EditArguments.h"
#include "editor/preview/AgentFrames.h"
#include "motion/path/CleanedSamples.h"
#include "motion/path/KeyframePath.h"

#include <algorithm>
#include <cmath>

namespace qc::agent::cursor {
namespace {

using Json = nlohmann::json;
using editing::f2;
using editing::f3;

// The 0.01 s margins count a time on the edge of a cut as outside it: for a cut from 4 to 6 s,
// 4.005 is outside and 4.5 is inside.
bool insideCut(const std::vector<CutEdit>& cuts, double t)
{
    return std::any_of(cuts.begin(), cuts.end(), [&](const CutEdit& c) { return c.start + 0.01 < t && t < c.end - 0.01; });
}

// Where the edited video draws the pointer in the middle of each rest it shows for more than
// 0.1 s; none for rests not sampled, and nothing at all when the video cannot be built.
std::vector<std::optional<PathPoint>> drawnPlaces(const RecordingProject& project, const std::vector<CursorKeyframe>& rests,
                                                  const std::vector<double>& departures, const TimeMap& map)
{
    // One slot per rest, so the caller can index it like the rests; sampled remembers which rest
    // each time belongs to.
    std::vector<std::optional<PathPoint>> drawn(rests.size());
    std::vector<double> times;
    std::vector<std::size_t> sampled;
    for (std::size_t i = 0; i < rests.size(); ++i) {
        const double from = map.output(rests[i].arrive);
        // The planned departure is preferred to the stored one, because the pointer may already be
        // moving by the stored time.
        const double to = map.output(i < departures.size() ? departures[i] : rests[i].depart);
        if (to - from > 0.1) {
            times.push_back((from + to) / 2);
            sampled.push_back(i);
        }
    }
    // Returns before the edited video is built when there is nothing to sample.
    if (times.empty())
        return drawn;
    auto snapshot = editedVideo(project);
    if (!snapshot)
        return drawn;
    const auto screen = screenMovie(project);
    if (!screen)
        return drawn;
    const media::PlaybackBuilder builder(std::move(*snapshot));
    const auto samples = editor::pointerSamples(builder, *screen, times);
    // Samples pair up with times by position, so a different count would credit places to the
    // wrong rests.
    if (!samples || samples->size() != times.size())
        return drawn;
    for (std::size_t j = 0; j < sampled.size(); ++j) {
        const CursorKeyframe& k = rests[sampled[j]];
        const editor::PointerSample& s = (*samples)[j];
        // Circles are left out because a circling pointer is off its centre by design. The offset
        // must exceed 0.015: for a rest at (0.5, 0.5), (0.51, 0.51) is 0.014 away and goes
        // unreported, while (0.52, 0.5) is reported.
        if (s.visible > 0.5 && k.circleRadius == 0 && std::hypot(s.page.x - k.x, s.page.y - k.y) > 0.015)
            drawn[sampled[j]] = s.page;
    }
    return drawn;
}

} // namespace

// Takes the rests by value so that it can sort them without disturbing the caller's list.
Json pathSummary(std::vector<CursorKeyframe> rests, bool edited, const CursorTrack& track)
{
    sortByArrival(rests);
    Json points = Json::array();
    for (const CursorKeyframe& k : rests) {
        // A click counts up to 0.05 s outside the rest, so one at 2.44 s belongs to a rest from
        // 2.0 to 2.4 s.
        const bool click = std::any_of(track.clicks.begin(), track.clicks.end(), [&](const ClickEvent& c) {
            return c.t >= k.arrive - 0.05 && c.t <= k.depart + 0.05;
        });
        Json row{{"id", k.id.string()}, {"arrive", decimal(k.arrive, 2)}, {"depart", decimal(k.depart, 2)},
                 {"x", decimal(k.x, 3)}, {"y", decimal(k.y, 3)}, {"click", click}};
        // The pinned, exact_depart and circle keys appear only when they apply; a reader must take
        // a missing key as no.
        if (k.pinned)
            row["pinned"] = true;
        if (k.exactDepart)
            row["exact_depart"] = true;
        if (k.circleRadius > 0)
            row["circle"] = Json{{"radius", decimal(k.circleRadius, 3)},
                                 {"height", decimal(k.circleHeight > 0 ? k.circleHeight : k.circleRadius, 3)},
                                 {"loops", k.circleLoops}};
        points.push_back(std::move(row));
    }
    // One word covers the whole path, since setCursorMotion gives all rests the same motion; an
    // empty path reads as straight.
    const std::string motion = !rests.empty() && rests.front().motion == KeyframeMotion::arc ? "arc" : "straight";
    return Json{{"edited", edited}, {"motion", motion}, {"points", std::move(points)}};
}

Result<Json, McpError> cursorPathListing(const RecordingProject& project, const EditDocument& document,
                                         const std::shared_ptr<const CursorTrack>& record)
{
    // The record must not be null; it is dereferenced without a check.
    const CursorTrack& track = *record;
    const bool edited = document.cursorKeyframes.has_value();
    std::vector<CursorKeyframe> rests = workingRests(document, track);
    sortByArrival(rests);
    Json listing = pathSummary(rests, edited, track);

    // Empty arguments will do, as only the time map is used and no time from the caller has to be
    // converted.
    auto clock = TimelineClock::make(project, Json::object(), track, document);
    if (!clock)
        return fail(clock.error());
    const TimeMap& map = clock->map;
    // The same cleaned samples the drawn path starts from.
    const auto samples = cleanedSamples(record, 0.05);
    const KeyframePath path(rests, track.screenWidth / (track.screenHeight <= 1 ? 1.0 : track.screenHeight), *samples);
    const std::vector<double> departures = path.departures();
    // An unedited path is not sampled, but still gets a vector of full length so that drawn[i]
    // below stays in range.
    const auto drawn = edited ? drawnPlaces(project, rests, departures, map) : std::vector<std::optional<PathPoint>>(rests.size());
    const auto& cuts = document.cuts;

    Json notes = Json::array();
    Json& points = listing["points"];
    for (std::size_t i = 0; i < rests.size() && i < points.size(); ++i) {
        const CursorKeyframe& k = rests[i];
        Json& row = points[i];
        // A null says the moment is cut out of the video, where the map alone would still give a
        // number.
        row["arrive_out"] = insideCut(cuts, k.arrive) ? Json(nullptr) : decimal(map.output(k.arrive), 2);
        // The last rest has no move after it, so it gets neither a departure nor a jump note.
        if (i < departures.size() && i + 1 < rests.size()) {
            const double leaves = departures[i];
            const double next = rests[i + 1].arrive;
            // Shown only when the real departure is more than 0.02 s from the listed one.
            if (std::abs(leaves - k.depart) > 0.02)
                row["leaves"] = decimal(leaves, 2);
            row["leaves_out"] = insideCut(cuts, leaves) ? Json(nullptr) : decimal(map.output(leaves), 2);
            // A cut with a moving transition carries the pointer across on its own.
            const bool glides = std::any_of(cuts.begin(), cuts.end(), [&](const CutEdit& c) {
                return c.start < next && leaves < c.end && c.transition != CutEdit::Transition::hard;
            });
            const double played = map.output(next) - map.output(leaves);
            // Moves of 0.15 s or less in the recording are quick anyway and earn no note. A move
            // from 4 to 5 s with a hard cut from 4.02 to 5 s plays for 0.02 s and is reported as a
            // jump.
            if (!glides && next - leaves > 0.15 && played < 0.1)
                notes.push_back("The move from " + k.id.string() + " to " + rests[i + 1].id.string() + " (" + f2(leaves) +
                                "\u2013" + f2(next) + " s of the recording) is cut down to " + f2(std::max(played, 0.0)) +
                                " s in the video: the cursor jumps. Set the first point's depart (exact) or the next one's "
                                "arrive outside the cut with set_cursor_point.");
        }
        if (drawn[i]) {
            row["drawn"] = Json{{"x", decimal(drawn[i]->x, 3)}, {"y", decimal(drawn[i]->y, 3)}};
            notes.push_back(k.id.string() + " is drawn at (" + f3(drawn[i]->x) + ", " + f3(drawn[i]->y) +
                            "), not at its point (" + f3(k.x) + ", " + f3(k.y) +
                            "): a Typing block's hand-off (park_cursor) or a cut's glide moves it. Check with get_motion.");
        }
        if (insideCut(cuts, k.arrive) && insideCut(cuts, k.depart))
            notes.push_back(k.id.string() + " rests inside a cut (not shown).");
    }
    if (!notes.empty())
        listing["notes"] = std::move(notes);
    return listing;
}

} // namespace qc::agent::cursor
