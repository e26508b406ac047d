/*
 * Holds the operations on the cursor path's rests: where they come from, and how they are changed,
 * added, removed, moved, cleaned up, restyled and reset. The editing tools share one pattern: take
 * a copy of the rests from workingRests, change and check the copy, and write it into the call's
 * document only once the checks have passed, so an error leaves the document as it was. The first
 * such write turns a recorded path into an edited one. Nothing here saves the document; that is
 * left to the caller.
 */
#include "agent/tools/cursor/PathPoints.h"

#include "agent/core/ToolArguments.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/settings/SettingsCall.h"
#include "model/json/JsonFields.h"
#include "motion/path/CursorPath.h"
#include "motion/path/KeyframePath.h"
#include "motion/path/StraightPath.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace qc::agent::cursor {
namespace {

using Json = nlohmann::json;
using editing::f2;
using editing::f3;

// cursorPathListing passes the same 0.05 to cleanedSamples. Changing only one of them would have
// the rests and their departures worked out from differently cleaned samples.
constexpr double minStop = 0.05;
constexpr double settle = 0.08;
constexpr std::string_view noSuchPoint = "No such point. get_cursor_path lists them.";

// A missing id, a malformed one and an unknown one all give end(), so callers need a single error.
// The iterator points into the caller's vector and is lost if that vector grows or is sorted
// again.
std::vector<CursorKeyframe>::iterator findRest(std::vector<CursorKeyframe>& rests, const Json& arguments)
{
    const auto text = args::string(arguments, "point_id");
    const auto id = text ? Uuid::parse(*text) : std::nullopt;
    if (!id)
        return rests.end();
    return std::find_if(rests.begin(), rests.end(), [&](const CursorKeyframe& k) { return k.id == *id; });
}

// A time argument in recording seconds: an output time goes through the edits' time map.
std::optional<double> timeArgument(const Json& arguments, std::string_view key, const TimelineClock& clock)
{
    const auto value = args::number(arguments, key);
    if (!value)
        return std::nullopt;
    return clock.isOutput ? clock.map.source(*value) : *value;
}

// Looks only at the rests directly before and after, so the list must have been in arrival order
// before the change. Touching is allowed: with the previous rest leaving at 5.00 s, arriving at
// 5.00 passes and 4.99 fails.
Result<void, McpError> checkNeighbours(const std::vector<CursorKeyframe>& rests, std::size_t i)
{
    const CursorKeyframe& k = rests[i];
    if (i > 0 && rests[i - 1].depart > k.arrive)
        return fail(McpError{"It would arrive (" + f2(k.arrive) + " s) before the point before it leaves (" +
                             f2(rests[i - 1].depart) + " s, " + rests[i - 1].id.string() + "): change that one first."});
    if (i + 1 < rests.size() && rests[i + 1].arrive < k.depart)
        return fail(McpError{"It would leave (" + f2(k.depart) + " s) after the next point arrives (" +
                             f2(rests[i + 1].arrive) + " s, " + rests[i + 1].id.string() + "): change that one first."});
    return {};
}

// Writes the rests back; a pinned rest on a polished path keeps the path polished, so the
// automatic re-polish goes on around it.
void store(EditDocument& document, const std::vector<CursorKeyframe>& rests, bool wasPolished, bool pinned)
{
    document.cursorKeyframes = rests;
    // Updating both lists together keeps isPolished true after the edit. Without a pin only
    // cursorKeyframes moves on, the two differ, and the path counts as edited by hand.
    if (wasPolished && pinned)
        document.polishedPath = rests;
}

std::string restSentence(const char* opening, const CursorKeyframe& k, const TimelineClock& clock)
{
    std::string text = std::string(opening) + " " + k.id.string() + ": rests at (" + f3(k.x) + ", " + f3(k.y) + ") from " +
                       f2(k.arrive) + " to " + f2(k.depart) + " s of the recording (" + f2(clock.map.output(k.arrive)) +
                       "\u2013" + f2(clock.map.output(k.depart)) + " s of the edited video)";
    if (k.exactDepart)
        text += ", leaving exactly then";
    text += k.pinned ? "; pinned (kept through polish)." : "; not pinned (polish may change it).";
    return text;
}

// A missing value fails just like one out of range, so a caller may dereference its optional after
// a true result. NaN fails as well.
bool inUnit(std::optional<double> v)
{
    return v && *v >= 0 && *v <= 1;
}

} // namespace

// Derives the rests afresh from the samples on each call: the samples are cleaned, StraightPath
// finds the stops in them, and the result is put in arrival order before ids are given out.
std::vector<CursorKeyframe> recordedRests(const CursorTrack& track, const CursorSettings& settings)
{
    const auto samples = CursorPath::cleaned(track.samples, minStop);
    StraightPath path(samples, track.clicks, PathPoint{track.screenWidth, track.screenHeight}, settings.ignoreUnder, settle);
    std::vector<CursorKeyframe> rests = path.restKeyframes();
    sortByArrival(rests);
    for (std::size_t i = 0; i < rests.size(); ++i) {
        char text[40];
        // Ids are made from the position in the list, so the thirteenth rest gets one ending in
        // 000000000012. An unedited path is not stored, and a random id from one call would match
        // nothing in the next. The same track and the same ignoreUnder give the same ids.
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012zu", i);
        if (const auto id = Uuid::parse(text))
            rests[i].id = *id;
    }
    return rests;
}

// Returns a copy in stored order; callers that depend on arrival order sort it themselves. An
// edited path that is present but empty is used as it is, with no return to the recorded one.
std::vector<CursorKeyframe> workingRests(const EditDocument& document, const CursorTrack& track)
{
    return document.cursorKeyframes ? *document.cursorKeyframes : recordedRests(track, document.settings);
}

// Full equality is required, so a change to one rest in one list is enough to end the polished
// state.
bool isPolished(const EditDocument& document)
{
    return document.cursorKeyframes && document.polishedPath && *document.cursorKeyframes == *document.polishedPath;
}

// Only the arguments given are applied; the rest of the point stays as it was.
Result<std::string, McpError> setCursorPoint(PathCall& call)
{
    const Json& a = call.arguments;
    std::vector<CursorKeyframe> rests = workingRests(call.document, call.track);
    // Has to be read before the document is written, because the write itself can make the two
    // lists differ.
    const bool wasPolished = isPolished(call.document);
    sortByArrival(rests);
    auto clock = TimelineClock::make(call.project, a, call.track, call.document);
    if (!clock)
        return fail(clock.error());
    const bool pin = args::boolean(a, "pin").value_or(true);
    const auto rest = findRest(rests, a);
    if (rest == rests.end())
        return fail(McpError{std::string(noSuchPoint)});
    // Refers into the local copy, so returning an error after x has already been changed does no
    // harm to the document.
    CursorKeyframe& k = *rest;
    if (const auto x = args::number(a, "x")) {
        if (!inUnit(x))
            return fail(McpError{"x is 0 to 1 of the screen."});
        k.x = *x;
    }
    if (const auto y = args::number(a, "y")) {
        if (!inUnit(y))
            return fail(McpError{"y is 0 to 1 of the screen."});
        k.y = *y;
    }
    if (const auto arrive = timeArgument(a, "arrive", *clock))
        k.arrive = *arrive;
    if (const auto depart = timeArgument(a, "depart", *clock)) {
        k.depart = *depart;
        // Asking for a departure time also fixes it; otherwise the planned path may leave at a
        // different moment, which the listing shows as leaves.
        k.exactDepart = true;
    }
    if (k.depart < k.arrive)
        return fail(McpError{"depart (" + f2(k.depart) + " s) is before arrive (" + f2(k.arrive) + " s) in the recording."});
    // An explicit pin decides. Without one, changing place or time pins the point so that polish
    // keeps it, and a call that changes nothing leaves the pin alone.
    if (a.contains("pin"))
        k.pinned = pin;
    else if (a.contains("x") || a.contains("y") || a.contains("arrive") || a.contains("depart"))
        k.pinned = true;
    // The list is not sorted again after the times change, so a rest can't jump over its
    // neighbour. With rests at 2 to 3, 5 to 6 and 8 to 9 s, moving the middle one to 10 to 11 s is
    // refused because it leaves after 8.
    if (auto fits = checkNeighbours(rests, std::size_t(rest - rests.begin())); !fits)
        return fail(fits.error());
    const std::string message = restSentence("Point", k, *clock);
    store(call.document, rests, wasPolished, k.pinned);
    return message;
}

Result<std::string, McpError> addCursorPoint(PathCall& call)
{
    const Json& a = call.arguments;
    std::vector<CursorKeyframe> rests = workingRests(call.document, call.track);
    const bool wasPolished = isPolished(call.document);
    sortByArrival(rests);
    auto clock = TimelineClock::make(call.project, a, call.track, call.document);
    if (!clock)
        return fail(clock.error());
    const bool pin = args::boolean(a, "pin").value_or(true);
    const auto arrive = timeArgument(a, "arrive", *clock);
    const auto depart = timeArgument(a, "depart", *clock);
    // Equal times are accepted and make a stop of zero length.
    if (!arrive || !depart || *arrive > *depart || !std::isfinite(*arrive) || !std::isfinite(*depart))
        return fail(McpError{"Give arrive and depart (depart at or after arrive)."});
    const auto x = args::number(a, "x");
    const auto y = args::number(a, "y");
    if (!inUnit(x) || !inUnit(y))
        return fail(McpError{"x and y are 0 to 1 of the screen."});
    // Touching ends don't overlap: beside a rest from 4 to 6 s, one from 6 to 7 s is accepted and
    // one from 5.9 to 7 s is refused. Room is never made by trimming the other rest, unlike in
    // addGesture.
    for (const CursorKeyframe& other : rests)
        if (*depart > other.arrive && *arrive < other.depart)
            return fail(McpError{"That overlaps the rest " + other.id.string() + " (" + f2(other.arrive) + "\u2013" +
                                 f2(other.depart) + " s of the recording): shorten it first with set_cursor_point."});
    CursorKeyframe added(*arrive, *depart, *x, *y);
    added.id = Uuid::make();
    // Follows the path's existing motion, so that a new first rest doesn't change what pathSummary
    // reports for the whole path.
    if (!rests.empty()) {
        added.motion = rests.front().motion;
        added.bend = rests.front().bend;
    }
    added.exactDepart = true;
    added.pinned = pin;
    rests.push_back(added);
    sortByArrival(rests);
    // Sorting has moved the new rest, so it is looked up by id to learn its index for the
    // neighbour check.
    const auto at = std::find_if(rests.begin(), rests.end(), [&](const CursorKeyframe& k) { return k.id == added.id; });
    if (auto fits = checkNeighbours(rests, std::size_t(at - rests.begin())); !fits)
        return fail(fits.error());
    store(call.document, rests, wasPolished, pin);
    return restSentence("Added", added, *clock);
}

Result<std::string, McpError> removeCursorPoints(PathCall& call)
{
    std::vector<CursorKeyframe> rests = workingRests(call.document, call.track);
    // A set, so an id given twice is counted and removed once. Items that don't parse as ids are
    // left out of it.
    std::set<Uuid> named;
    if (const auto list = call.arguments.find("point_ids"); list != call.arguments.end() && list->is_array())
        for (const Json& item : *list)
            if (item.is_string())
                if (const auto id = Uuid::parse(item.get<std::string>()))
                    named.insert(*id);
    std::size_t missing = 0;
    for (const Uuid& id : named)
        if (std::none_of(rests.begin(), rests.end(), [&](const CursorKeyframe& k) { return k.id == id; }))
            ++missing;
    // It is all or nothing: a single id without a rest refuses the whole call, since the caller's
    // listing may be out of date.
    if (named.empty() || missing > 0)
        return fail(McpError{"Give point ids from get_cursor_path" +
                             (missing ? " (" + std::to_string(missing) + " not found; the path may have changed)" : std::string()) +
                             "."});
    // By now each named id is known to exist, so naming as many ids as there are rests would empty
    // the path.
    if (named.size() >= rests.size())
        return fail(McpError{"At least one point has to stay."});
    std::erase_if(rests, [&](const CursorKeyframe& k) { return named.contains(k.id); });
    call.document.cursorKeyframes = rests;
    const std::size_t n = named.size();
    return "Removed " + std::to_string(n) + " point" + editing::plural((long long)n) +
           ": the cursor now goes straight past " + (n == 1 ? "it" : "them") + ". " + std::to_string(rests.size()) + " left.";
}

// Changes the place alone and needs both coordinates. Unlike setCursorPoint it leaves the times
// and the pin untouched, so the arrival order still holds and no neighbour check is needed.
Result<std::string, McpError> moveCursorPoint(PathCall& call)
{
    std::vector<CursorKeyframe> rests = workingRests(call.document, call.track);
    const auto rest = findRest(rests, call.arguments);
    if (rest == rests.end())
        return fail(McpError{std::string(noSuchPoint)});
    const auto x = args::number(call.arguments, "x");
    const auto y = args::number(call.arguments, "y");
    if (!inUnit(x) || !inUnit(y))
        return fail(McpError{"x and y are 0 to 1 of the screen."});
    rest->x = *x;
    rest->y = *y;
    const std::string message = "The cursor now rests at (" + f2(*x) + ", " + f2(*y) + ") from " + f2(rest->arrive) +
                                " to " + f2(rest->depart) + " s.";
    call.document.cursorKeyframes = rests;
    return message;
}

Result<std::string, McpError> cleanUpCursorPath(PathCall& call)
{
    std::vector<CursorKeyframe> rests = workingRests(call.document, call.track);
    std::vector<double> clicks;
    for (const ClickEvent& click : call.track.clicks)
        clicks.push_back(click.t);
    const double aspect = call.track.screenWidth / std::max(call.track.screenHeight, 1.0);
    // Counted first, because the list is moved away on the next line.
    const std::size_t before = rests.size();
    rests = KeyframePath::cleanedUp(std::move(rests), clicks, call.track.screenWidth, aspect);
    // Stored even when nothing was removed, so an unedited path becomes an edited one here too.
    call.document.cursorKeyframes = rests;
    if (rests.size() == before)
        return std::string("Nothing to clean up: every point has a click.");
    const std::size_t n = before - rests.size();
    return "Removed " + std::to_string(n) + " point" + editing::plural((long long)n) + " without a click; " +
           std::to_string(rests.size()) + " left.";
}

Result<std::string, McpError> setCursorMotion(PathCall& call)
{
    std::vector<CursorKeyframe> rests = workingRests(call.document, call.track);
    const auto word = args::string(call.arguments, "motion");
    // A missing word and an unknown one both end in the same error.
    const auto motion = word ? json::fromRaw<KeyframeMotion>(settings::capitalised(*word)) : std::nullopt;
    if (!motion)
        return fail(McpError{"motion is straight or arc."});
    const auto bend = args::number(call.arguments, "bend");
    if (bend && !(*bend >= 0.05 && *bend <= 0.4))
        return fail(McpError{"bend must be 0.05 to 0.4."});
    // The motion goes to all rests at once, because other code reads it from the first rest and
    // takes it for the whole path. Without a bend argument each rest keeps its own bend.
    for (CursorKeyframe& k : rests) {
        k.motion = *motion;
        if (bend)
            k.bend = *bend;
    }
    call.document.cursorKeyframes = rests;
    return std::string("The cursor now moves in ") + (*motion == KeyframeMotion::arc ? "arcs" : "straight lines") +
           " between rests.";
}

// Clearing cursorKeyframes makes workingRests derive the recorded rests again. The ignored clicks
// are forgotten as well, so addGesture makes way for those clicks once more.
Result<std::string, McpError> resetCursorPath(PathCall& call)
{
    call.document.cursorKeyframes.reset();
    call.document.polishedPath.reset();
    call.document.ignoredClicks.clear();
    return std::string("Back to the recorded cursor movement.");
}

} // namespace qc::agent::cursor
