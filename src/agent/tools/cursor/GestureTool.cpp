/*
 * Makes the redrawn pointer circle a spot by adding one extra rest, with a radius and a loop
 * count, to the cursor path. The dispatcher loads the saved edits into a local document,
 * addGesture works on that document, and the dispatcher saves it only if addGesture succeeded.
 * Inside addGesture the order matters: arguments are checked, times are mapped to recording
 * seconds, a nearby click may pull the end in, and only then are the existing rests trimmed around
 * the final span. The document is written after the last check, so a refused call changes nothing.
 */
#include "agent/tools/cursor/GestureTool.h"

#include "agent/core/ServerLog.h"
#include "agent/core/ToolArguments.h"
#include "agent/core/ToolContent.h"
#include "agent/recordings/PointerRecord.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/tools/CoreToolDefinitions.h"
#include "agent/tools/cursor/PathPoints.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/EditTools.h"
#include "agent/tools/EditedVideo.h"
#include "model/edits/EditStore.h"
#include "motion/path/KeyframePath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qc::agent {
namespace {

using Json = nlohmann::json;
using editing::f2;

// Seconds kept free for the pointer to travel to the circle and away from it; also how long before
// a click the circle has to end.
constexpr double lead = 0.35;

// The centre is in fractions of the screen, while both half-axes are fractions of the screen's
// width, so equal values draw a round shape on a screen of any proportions.
struct Circle {
    double x = 0;
    double y = 0;
    double radius = 0.04;
    // Vertical half-axis; 0 means the shape is round and the radius serves for both.
    double height = 0;
    // What the caller's box asked for, when the cap made the oval smaller.
    std::optional<std::pair<double, double>> cappedFrom;
};

// Gives an empty optional when there is no box array, which sends the caller on to x and y, and an
// error when the box is malformed. On a 1920 by 1080 screen, [0.4, 0.4, 0.1, 0.1] gives centre
// (0.45, 0.45), rx = 0.0031 + 0.05 * 1.414 = 0.074 and ry = 0.0031 + 0.0281 * 1.414 = 0.043.
Result<std::optional<Circle>, McpError> boxCircle(const Json& arguments, const CursorTrack& track)
{
    const auto box = arguments.find("box");
    if (box == arguments.end() || !box->is_array())
        return std::optional<Circle>();
    std::vector<double> v;
    for (const Json& item : *box)
        if (item.is_number())
            v.push_back(item.get<double>());
    // The comparisons are negated so that a NaN fails them too. The 0.001 of slack lets a box that
    // touches the right or bottom edge pass despite rounding.
    if (v.size() != 4 || !(v[2] > 0) || !(v[3] > 0) || !(v[0] >= 0) || !(v[1] >= 0) || !(v[0] + v[2] <= 1.001)
        || !(v[1] + v[3] <= 1.001))
        return fail(McpError{"box is [x, y, w, h], 0 to 1 of the screen."});
    // Keeps the divisions below from blowing up on a track with no usable screen width.
    const double s = track.screenWidth <= 1 ? 1.0 : track.screenWidth;
    // An ellipse through the corners of a box has the box's half-sides times the square root of 2
    // as its half-axes; the 6 / s term pushes it 6 units of screen width further out.
    const double rx = 6 / s + v[2] / 2 * std::sqrt(2.0);
    const double ry = 6 / s + v[3] * track.screenHeight / s / 2 * std::sqrt(2.0);
    Circle circle;
    circle.x = v[0] + v[2] / 2;
    circle.y = v[1] + v[3] / 2;
    // The limits match the range check on the radius in addGesture, so a box of any size gets past
    // that check: a tiny one is raised to 0.01, a large one held at 0.2.
    circle.radius = std::min(std::max(rx, 0.01), 0.2);
    circle.height = std::min(std::max(ry, 0.005), 0.2);
    if (rx > 0.2 || ry > 0.2)
        circle.cappedFrom = std::pair{rx, ry};
    return std::optional<Circle>(circle);
}

// %g drops trailing zeros, so 1 reads "1 time", 1.5 reads "1.5 times" and 0.5 reads "0.5 times".
std::string loopsText(double loops)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", loops);
    return std::string(text) + " time" + (loops == 1 ? "" : "s");
}

// Returns the sentence for the caller and leaves the new path in the document. From the clock
// onwards, start, end, clicks and rests are all in recording seconds; only time and duration stay
// in the caller's timebase.
Result<std::string, McpError> addGesture(const RecordingProject& project, EditDocument& document, const Json& a)
{
    if (const auto gesture = args::string(a, "gesture"); gesture && *gesture != "circle")
        return fail(McpError{"gesture is circle."});
    auto record = pointerRecord(project);
    if (!record)
        return fail(record.error());
    const CursorTrack& track = **record;
    auto boxed = boxCircle(a, track);
    if (!boxed)
        return fail(boxed.error());
    const auto time = args::number(a, "time");
    Circle circle;
    if (*boxed) {
        circle = **boxed;
    } else {
        const auto x = args::number(a, "x");
        const auto y = args::number(a, "y");
        if (!x || !y) {
            // An impossible centre stands for a missing coordinate, so the range check below
            // refuses it with the same message.
            circle.x = -1;
        } else {
            circle.x = *x;
            circle.y = *y;
        }
    }
    if (!time || !std::isfinite(*time) || !(circle.x >= 0 && circle.x <= 1 && circle.y >= 0 && circle.y <= 1))
        return fail(McpError{"Give time, and box, or x and y as 0 to 1 of the screen."});
    const double duration = args::number(a, "duration").value_or(2);
    if (!(duration >= 0.5 && duration <= 10))
        return fail(McpError{"duration must be 0.5 to 10 s."});
    // With a box the radius argument is not read; the box has already set it.
    if (!*boxed)
        circle.radius = args::number(a, "radius").value_or(0.04);
    if (!(circle.radius >= 0.01 && circle.radius <= 0.2))
        return fail(McpError{"radius must be 0.01 to 0.2 of the screen's width."});
    const double loops = args::number(a, "loops").value_or(1);
    if (!(loops >= 0.5 && loops <= 4))
        return fail(McpError{"loops must be 0.5 to 4."});
    auto clock = TimelineClock::make(project, a, track, document);
    if (!clock)
        return fail(clock.error());

    // Mapping holds a time past the edited video's end at its last frame, which would shorten
    // the circle without a word: a span in output time is measured against the edited video
    // before it is mapped, as a span in source time is against the recording.
    const bool pastEditedEnd =
        clock->isOutput && !(*time >= 0 && *time + duration <= clock->map.outputDuration() + 0.01);
    // Each end is mapped on its own, so a cut inside the span lengthens it in recording seconds.
    // With a single cut from 5.5 to 8.5 s, time 5 and duration 2 become 5 to 10 s.
    double start = clock->isOutput ? clock->map.source(*time) : *time;
    double end = clock->isOutput ? clock->map.source(*time + duration) : *time + duration;
    std::string clickNote;
    for (const ClickEvent& click : track.clicks) {
        const double w = click.t;
        // Click times are matched within 0.02 s, not by equality.
        const bool ignored = std::any_of(document.ignoredClicks.begin(), document.ignoredClicks.end(),
                                         [&](double t) { return std::abs(t - w) <= 0.02; });
        const bool cut = std::any_of(document.cuts.begin(), document.cuts.end(),
                                     [&](const CutEdit& c) { return c.start <= w && w < c.end; });
        // Clicks in the first 0.3 s don't count, and those up to 0.6 s past the end do, because
        // the pointer still needs time to reach them. For a circle from 10 to 12 s, a click at
        // 12.2 s matters and moves the end to 11.85 s; one at 10.6 s would leave only 0.25 s, so
        // the call is refused.
        if (ignored || cut || !(start + 0.3 < w && w < end + lead + 0.25))
            continue;
        end = std::min(end, w - lead);
        if (!editing::lastsAtLeast(start, end, 0.5))
            return fail(McpError{"There's a click at " + f2(w) +
                                 " s of the recording: start the circle earlier so it can finish (0.5 s at least) before it."});
        clickNote = " It ends at " + f2(end) + " s so the cursor lands on the click at " + f2(w) + " s just before the page reacts.";
        break;
    }
    if (pastEditedEnd || !(start >= 0 && end <= clock->duration + 0.01 && start < end))
        return fail(McpError{"That's outside the video (" + f2(*time) + " s of " +
                             (clock->isOutput ? "the edited video" : "the recording") + ")."});

    std::vector<CursorKeyframe> rests = cursor::workingRests(document, track);
    sortByArrival(rests);
    // Before a click the pause is shorter than the usual lead: the end is at most the click time
    // minus 0.35 s, so the next rest can begin about 0.1 s ahead of the click.
    const double gap = clickNote.empty() ? lead : 0.24999999999999997;
    // Rests lying wholly within the circle and its travel time have no room left and go.
    std::erase_if(rests, [&](const CursorKeyframe& k) { return k.arrive >= start - lead && k.depart <= end + gap; });
    if (const auto spanning = std::find_if(rests.begin(), rests.end(),
                                           [&](const CursorKeyframe& k) { return k.arrive < start && k.depart > end; });
        spanning != rests.end()) {
        // A rest that covers the whole circle is split in two. With a circle from 10 to 12 s and
        // no click, a rest from 5 to 20 s ends up as 5 to 9.65 s and 12.35 to 20 s.
        CursorKeyframe after = *spanning;
        // The copy needs its own id, since the point tools find rests by id.
        after.id = Uuid::make();
        after.arrive = end + gap;
        after.depart = std::max(end + gap, spanning->depart);
        // Provisional: the loop below brings it back to start minus lead. It has to be set before
        // push_back, which may reallocate and invalidate the iterator.
        spanning->depart = end;
        rests.push_back(after);
    }
    // Trims rests that overlap one side of the circle. The max and min keep arrive from passing
    // depart, so a rest without enough room shrinks to a stop of zero length.
    for (CursorKeyframe& k : rests) {
        if (start > k.arrive && start - lead < k.depart)
            k.depart = std::max(start - lead, k.arrive);
        if (end < k.depart && end + gap > k.arrive)
            k.arrive = std::min(end + gap, k.depart);
    }
    CursorKeyframe ring(start, end, circle.x, circle.y);
    ring.id = Uuid::make();
    ring.circleRadius = circle.radius;
    ring.circleLoops = loops;
    ring.circleHeight = *boxed ? circle.height : 0;
    // The ring copies the path's motion because it may sort to the front, and pathSummary reports
    // the first rest's motion as that of the whole path.
    if (!rests.empty()) {
        ring.motion = rests.front().motion;
        ring.bend = rests.front().bend;
    }
    rests.push_back(ring);
    sortByArrival(rests);
    // On a path that was still unedited, this stores all the recorded rests as edited ones, not
    // just the ring.
    document.cursorKeyframes = rests;

    std::string reply = "The cursor circles (" + f2(circle.x) + ", " + f2(circle.y) + "), radius " + f2(circle.radius) + ", " +
                        loopsText(loops) + " round, from " + f2(start) + " to " + f2(end) + " s of the recording";
    // The span as placed: a circle that a click shortened ends sooner than time + duration.
    if (clock->isOutput)
        reply += " (" + f2(*time) + " to " + f2(clock->map.output(end)) + " s of the video)";
    reply += "." + clickNote;
    // A box sized by the caller is never shrunk without a word.
    if (circle.cappedFrom)
        reply += " The oval round the box would be " + f2(circle.cappedFrom->first) + " by " + f2(circle.cappedFrom->second) +
                 " of the screen's width; it is held to 0.20, so it passes inside the box's corners.";
    reply += " Point id " + ring.id.string() + "." + std::string(savedSentence);
    // A hidden cursor doesn't stop the gesture; the circle is kept and the reply warns about it.
    // One overlapping block is enough for the warning.
    for (const CursorHide& hide : document.cursorHides)
        if (end > hide.start && start < hide.end) {
            reply += " The cursor is hidden then (a hidden-cursor block overlaps), so it won't show: remove that block with "
                     "show_cursor.";
            break;
        }
    return reply;
}

const Json& gestureDefinitions()
{
    // Built on the first call and then shared. The ranges and defaults in the texts repeat the
    // checks in addGesture, so a change to one needs the other.
    static const Json all = Json::array({editing::toolDefinition(
        "add_cursor_gesture",
        "Makes the redrawn cursor point something out: it goes there and circles around it (spiralling out, round, and "
        "back in), then carries on. Add them generously on your own: on nearly every element the narration names or "
        "asks to click, type in or look at, even if the person never circled it (the recording's own circling is "
        "cleaned up by polish), at most one every ~3 s. With a click on the element right after, the circle ends in "
        "time for the cursor to land on it before the click. Use get_frames with grid to find the spot's x, y. Moves "
        "the cursor path into edited mode (rests and clean moves); undo with Ctrl+Z in the app or reset_cursor_path.",
        Json{{"type", "object"},
             {"properties",
              Json{{"id", idSchema()},
                   {"gesture", Json{{"type", "string"}, {"enum", {"circle"}}, {"description", "circle (default)."}}},
                   {"time", Json{{"type", "number"}, {"description", "When it starts, in seconds (see timebase)."}}},
                   {"timebase", timebaseSchema()},
                   {"duration", Json{{"type", "number"}, {"description", "How long it lasts, 0.5 to 10 s of the video (default 2)."}}},
                   {"x", Json{{"type", "number"}, {"description", "Centre, 0 (left) to 1 (right) of the screen."}}},
                   {"y", Json{{"type", "number"}, {"description", "Centre, 0 (top) to 1 (bottom) of the screen."}}},
                   {"radius", Json{{"type", "number"},
                                   {"description", "0.01 to 0.2 of the screen's width (default 0.04, about a thumbnail)."}}},
                   {"loops", Json{{"type", "number"}, {"description", "Times round, 0.5 to 4 (default 1)."}}},
                   {"box", Json{{"type", "array"}, {"items", Json{{"type", "number"}}},
                                {"description",
                                 "Instead of x, y and radius: the element to go round, [x, y, w, h] as 0-1 of the screen "
                                 "(top-left origin; read it off get_frames with grid: true, or a click's hit_frame in "
                                 "get_summary). The cursor traces a neat oval centred on it, just outside its corners."}}}}},
             {"required", Json::array({"id", "time"})}})});
    return all;
}

// An empty optional means the call belongs to another tool, while an error means this tool took it
// and failed.
std::optional<ToolOutcome> dispatchGestureTool(const ToolCall& request)
{
    if (request.name != "add_cursor_gesture")
        return std::nullopt;
    auto project = resolveRecording(request.arguments);
    if (!project)
        return fail(project.error());
    auto loaded = savedEdits(*project);
    if (!loaded)
        return fail(loaded.error());
    EditDocument document = std::move(*loaded);
    auto reply = addGesture(*project, document, request.arguments);
    if (!reply)
        return fail(reply.error());
    // The store's error type differs from the tool's, so its message is wrapped anew. The log line
    // below is reached only after a successful save.
    if (auto saved = EditStore::save(document, *project, request.stop); !saved)
        return fail(McpError{saved.error().message});
    serverLog("add_cursor_gesture on " + project->folder.filename().string());
    return Json::array({textItem(*reply)});
}

// Has static storage, so the reference handed out below stays valid for the life of the program.
constexpr ToolFamily gestureFamily{gestureDefinitions, dispatchGestureTool};

} // namespace

const ToolFamily& gestureToolFamily()
{
    return gestureFamily;
}

} // namespace qc::agent
