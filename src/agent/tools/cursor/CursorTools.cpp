/*
 * Describes the cursor tools to the agent and runs them on a recording's saved edits. A call is
 * matched by name in the cursorTools table, then run() loads the recording, its edits and its
 * pointer record, lets the tool change a copy in memory, and saves that copy. A refusal therefore
 * leaves the saved edits as they were. Listing the path is the exception: it goes through the same
 * loading but returns before anything is changed or saved. The schemas are built apart from the
 * table, so a tool's name has to match in both.
 */
#include "agent/tools/cursor/CursorTools.h"

#include "agent/core/ServerLog.h"
#include "agent/core/ToolContent.h"
#include "agent/recordings/PointerRecord.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/tools/CoreToolDefinitions.h"
#include "agent/tools/cursor/CursorLook.h"
#include "agent/tools/cursor/PathListing.h"
#include "agent/tools/cursor/PathPoints.h"
#include "agent/tools/cursor/PathPolish.h"
#include "agent/tools/settings/SettingsSummary.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/EditTools.h"
#include "agent/tools/EditedVideo.h"
#include "model/edits/EditStore.h"

#include <array>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

using cursor::PathCall;

// A tool's change and the sentence that opens its reply.
using CursorChange = Result<std::string, McpError>;

// Works on a copy because cursor::setCursor may change some fields before it refuses a later one.
// With size 3 and an unknown smoothing, the size is already set in the copy when the call fails,
// and the document never sees it.
CursorChange setCursorTool(PathCall& call)
{
    CursorSettings settings = call.document.settings;
    if (auto set = cursor::setCursor(settings, call.arguments); !set)
        return fail(set.error());
    call.document.settings = settings;
    return std::string("Cursor settings saved.");
}

// One row of the dispatch table. `run` changes the document inside the PathCall and returns the
// opening sentence of the reply; loading, saving and logging are left to the caller, so a tool
// function does none of them for this table.
struct CursorTool {
    std::string_view name;
    CursorChange (*run)(PathCall&);
    // A hand edit of the path, which may take it out of the polished state.
    bool handEdit = false;
};

// Marks the listing, which reads and never saves.
CursorChange listPath(PathCall&)
{
    // The body is a placeholder that gives the table row a function of the right type. run()
    // recognises the listing by comparing this function's address and returns before it would call
    // it.
    return std::string();
}

// Spreads the PathCall over the four parameters of polishTool, so that polishing fits the same
// function type as the other rows.
CursorChange polishPath(PathCall& call)
{
    return cursor::polishTool(call.document, call.project, call.track, call.arguments);
}

// The flag is true on the rows that edit rests or motion by hand. set_cursor, polish and
// reset_cursor_path go without it, so their replies never carry the hand-edit note. The name is
// what a call is matched against; a row whose name differs from its definition could not be
// reached under the name the agent sees.
constexpr std::array<CursorTool, 10> cursorTools{{
    {"set_cursor", setCursorTool},
    {"get_cursor_path", listPath},
    {"set_cursor_point", cursor::setCursorPoint, true},
    {"add_cursor_point", cursor::addCursorPoint, true},
    {"remove_cursor_points", cursor::removeCursorPoints, true},
    {"move_cursor_point", cursor::moveCursorPoint, true},
    {"clean_up_cursor_path", cursor::cleanUpCursorPath, true},
    {"polish", polishPath},
    {"set_cursor_motion", cursor::setCursorMotion, true},
    {"reset_cursor_path", cursor::resetCursorPath},
}};

// Starts with a space because it is appended directly to the tool's own sentence.
constexpr std::string_view handEditNote =
    " This hand edit turns off automatic re-polishing (later cut or typing changes won't redo the cursor); to start "
    "over: reset_cursor_path, then polish.";

// Said once: on the hand edit that moves a polished path out of that state. A hand edit
// leaves the polished path as it was, so the path before it was polished exactly when its
// keyframes were that path.
bool leavesPolish(const EditDocument& changed, bool wasPolished)
{
    // All three must hold: polished before, a polished path still stored, and the keyframes no
    // longer that path. After one such edit the next call finds `wasPolished` false, so the note
    // isn't repeated. An edit that leaves the path in its polished state gets no note either.
    return wasPolished && changed.polishedPath && !cursor::isPolished(changed);
}

// Adds the recording's `id` to the properties of each path tool, but not to `required`: every
// caller lists "id" there itself. Passing an empty object gives a tool whose one argument is the
// id.
Json object(Json properties, Json required)
{
    properties["id"] = idSchema();
    return Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(required)}};
}

Json pathDefinitions()
{
    // Shared by the two tools that take arrive and depart times, so both describe the choice of
    // clock in the same words.
    const Json timebase = timebaseSchema();
    Json all = Json::array();
    // The descriptions are what the agent reads to choose and use a tool, so a change in a tool's
    // behaviour has to be carried into its text here.
    all.push_back(editing::toolDefinition(
        "set_cursor_point",
        "Changes one rest of the cursor path: where it is and/or exactly when the cursor arrives and leaves. Times are "
        "the recording's by default; timebase output takes the edited video's (as on the timeline), e.g. leave right as "
        "a cut ends. A depart given here is exact: the move sets off then instead of waiting for the real mouse. pin "
        "(default true) keeps the point as set when polish rebuilds the path, and a polished path stays automatically "
        "re-polished around it (later cut, typing or zoom changes still redo the rest of the cursor). Check with "
        "get_cursor_path (leaves, drawn) or get_motion.",
        object(Json{{"point_id", described("string", "From get_cursor_path.")},
                    {"x", described("number", "0 (left) to 1 (right) of the screen.")},
                    {"y", described("number", "0 (top) to 1 (bottom) of the screen.")},
                    {"arrive", described("number", "When the cursor gets here (see timebase).")},
                    {"depart", described("number", "When it leaves for the next point, exactly (see timebase).")},
                    {"timebase", timebase},
                    {"pin", described("boolean", "Keep it as set through polish (default true). false unpins it.")}},
               Json::array({"id", "point_id"}))));
    // All the times and both coordinates are required here, unlike in set_cursor_point, since a
    // new rest has no earlier values to fall back on.
    all.push_back(editing::toolDefinition(
        "add_cursor_point",
        "Adds a rest to the cursor path: the cursor goes to (x, y), arrives at `arrive`, stays until `depart` (exact), "
        "then goes on to the next point. For a stop the recording doesn't have: pointing at something, a detour, "
        "holding still before a move. It can't overlap another rest (shorten that one first with set_cursor_point). "
        "pin (default true) keeps it through polish. Clicks stay where they were recorded.",
        object(Json{{"x", Json{{"type", "number"}}},
                    {"y", Json{{"type", "number"}}},
                    {"arrive", Json{{"type", "number"}}},
                    {"depart", Json{{"type", "number"}}},
                    {"timebase", timebase},
                    {"pin", described("boolean", "Keep it through polish (default true).")}},
               Json::array({"id", "x", "y", "arrive", "depart"}))));
    all.push_back(editing::toolDefinition(
        "remove_cursor_points",
        "Removes rests from the cursor path, so the cursor skips them: use it to drop a move that isn't needed (a "
        "wander, a stop on the way). At least one point stays.",
        object(Json{{"point_ids", Json{{"type", "array"}, {"items", Json{{"type", "string"}}},
                                       {"description", "Ids from get_cursor_path."}}}},
               Json::array({"id", "point_ids"}))));
    all.push_back(editing::toolDefinition(
        "move_cursor_point",
        "Moves where the cursor rests (0-1 of the screen, top-left origin), e.g. onto the button that's clicked. A hand "
        "edit: polish stops redoing the path by itself. set_cursor_point does the same and can also set the times, "
        "pinned so re-polishing goes on.",
        object(Json{{"point_id", Json{{"type", "string"}}}, {"x", Json{{"type", "number"}}}, {"y", Json{{"type", "number"}}}},
               Json::array({"id", "point_id", "x", "y"}))));
    all.push_back(editing::toolDefinition(
        "clean_up_cursor_path", "Removes every rest without a click, so the cursor goes straight from click to click.",
        object(Json::object(), Json::array({"id"}))));
    all.push_back(editing::toolDefinition(
        "polish",
        "Do this on every clean or demo edit, as the last step. Cleans up the cursor for a demo, as an edited path "
        "(rests): a click followed by typing lands where the text starts and the cursor holds still through the typing; "
        "short stops with no click (hesitations) go; rests long enough to be pointing at something stay. It also puts "
        "the cursor at the end of the text after each typing stretch. It rebuilds from the recording each time (keeping "
        "hand edits made since the last polish), stretches the typing hides so the cursor reappears only once it's at "
        "the end of the text, and after it, edits that change cuts, typing or zooms re-polish by themselves. Run it "
        "last, after the structure is set. Stray clicks (on nothing, with no typing after; known on recordings with "
        "click targets) are left out automatically; ignore_clicks leaves out others you name (no stop, no click effect "
        "or sound), kept for later re-polishing \u2014 better than removing the point by hand. Undo with "
        "reset_cursor_path.",
        object(Json{{"ignore_clicks", Json{{"type", "array"}, {"items", Json{{"type", "number"}}},
                                           {"description", "Recording times of clicks to leave out (stray clicks). "
                                                           "Added to any left out before; [] clears them."}}}},
               Json::array({"id"}))));
    // Only the motion is required. `bend` is described as belonging to arcs, and its range and
    // default are stated in text, not as schema limits.
    all.push_back(editing::toolDefinition(
        "set_cursor_motion",
        "How the cursor travels between rests: straight lines, or arcs that bow out like a hand pivoting at the wrist.",
        object(Json{{"motion", Json{{"type", "string"}, {"enum", {"straight", "arc"}}}},
                    {"bend", described("number", "arc: how far it bows out, 0.05 to 0.4 of the move's length (default 0.18).")}},
               Json::array({"id", "motion"}))));
    all.push_back(editing::toolDefinition("reset_cursor_path", "Throws the path edits away: back to the recorded movement.",
                                          object(Json::object(), Json::array({"id"}))));
    return all;
}

// Lists the settings tool first, then the path listing, then the path tools. The schema of
// set_cursor requires nothing but the id, in line with setCursor, which leaves fields without an
// argument untouched.
Json makeCursorDefinitions()
{
    Json properties{
        {"id", idSchema()},
        {"size", described("number", "Cursor size, 1 to 4 (2 = twice the real size).")},
        {"smoothing", Json{{"type", "string"}, {"enum", {"off", "snappy", "smooth", "slow"}},
                           {"description", "How softly it follows the mouse."}}},
        {"path", Json{{"type", "string"}, {"enum", {"straight", "natural"}},
                      {"description", "straight: rests and clean straight moves between them (default). natural: the "
                                      "real mouse path, smoothed."}}},
        {"ignore_moves_under", described("number", "straight: moves shorter than this (points, 0 to 40) are ignored.")},
        {"click_effect", described("boolean", "The cursor shrinks while the button is down.")},
        {"click_ripple", described("boolean", "A ring grows where each click happens.")},
        {"shadow", Json{{"type", "boolean"}}},
        {"hide_when_idle", described("boolean", "Fade the cursor out when it stops moving for a while.")},
        {"click_where_text_starts",
         described("boolean", "A click followed by typing lands where the text starts (the move into it bends there), "
                              "and the cursor holds still until the first key.")},
    };
    // Json::array makes the outer value a list even though it starts with a single definition; the
    // later push_back calls rely on that.
    Json all = Json::array({editing::toolDefinition(
        "set_cursor", "How the redrawn cursor looks and moves. Give only what changes.",
        Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", Json::array({"id"})}})});
    all.push_back(editing::toolDefinition(
        "get_cursor_path",
        "The places the cursor rests and when (recording seconds; positions 0-1 of the screen), with whether each rest "
        "has a click. The cursor moves straight (or in an arc) from one rest to the next. Each point also gives its "
        "times in the edited video (arrive_out / leaves_out, null when cut out), `leaves`: when the move to the next "
        "point really sets off as drawn (a move waits for the real mouse to set off unless the point's depart is "
        "exact), `pinned` (kept through polish) and `exact_depart`; `drawn`: where the cursor is actually drawn "
        "mid-rest when that's off the point (a typing hand-off, a cut's glide). `notes` flags what to look at: rests "
        "drawn off their point, moves a cut squeezes into a jump, rests inside cuts. edited is false while the "
        "recorded path is used; the points are then what editing would start from.",
        object(Json::object(), Json::array({"id"}))));
    // The list returned by pathDefinitions is a temporary that lives as long as the loop, so its
    // elements can be moved out instead of copied.
    for (Json& definition : pathDefinitions())
        all.push_back(std::move(definition));
    return all;
}

// The schemas are built on the first request and kept for the life of the program, which lets the
// family hand out a reference.
const Json& cursorDefinitions()
{
    static const Json all = makeCursorDefinitions();
    return all;
}

// Runs one tool from start to finish. The recording, its edits and its pointer record are all
// loaded before the tool sees anything, and the first failure among them is the reply. From then
// on the tool works in memory, and the save near the end is the only step here that writes the
// edits.
ToolOutcome run(const CursorTool& tool, const ToolCall& request)
{
    auto project = resolveRecording(request.arguments);
    if (!project)
        return fail(project.error());
    auto loaded = savedEdits(*project);
    if (!loaded)
        return fail(loaded.error());
    auto track = pointerRecord(*project);
    if (!track)
        return fail(track.error());

    EditDocument document = std::move(*loaded);
    // Taken before the polish check and the save, so asking for the path never rewrites the edits
    // file and leaves no line in the log.
    if (tool.run == listPath) {
        auto listing = cursor::cursorPathListing(*project, document, *track);
        if (!listing)
            return fail(listing.error());
        return Json::array({textItem(settings::jsonText(*listing))});
    }
    // Has to be read before the tool runs: the tool changes the same document, and afterwards the
    // earlier state can't be told from it.
    const bool wasPolished = cursor::isPolished(document);
    // The polish check and the save below read `document`, so a tool's changes must reach it
    // through `call`. The recording, the arguments and the track have to outlive the call as well.
    PathCall call{*project, request.arguments, document, **track};
    auto message = tool.run(call);
    // A refusal returns before the save, so even a document the tool had partly changed is simply
    // dropped.
    if (!message)
        return fail(message.error());
    // Compares the state before with the document after the change. An edit on a path that wasn't
    // polished to begin with adds nothing to the message.
    if (tool.handEdit && leavesPolish(document, wasPolished))
        *message += handEditNote;
    // The save is given the request's stop token. If it fails, the tool's sentence is dropped and
    // the agent reads the save error instead, so a reply never reports a change that wasn't
    // stored.
    if (auto saved = EditStore::save(document, *project, request.stop); !saved)
        return fail(McpError{saved.error().message});
    // Reached only after a successful save, so the log lists changes that took effect and not
    // refused calls.
    serverLog(std::string(tool.name) + " on " + project->folder.filename().string());
    return Json::array({textItem(*message + std::string(savedSentence))});
}

// Empty only when no row has the name, which lets the caller try the next family. A tool that ran
// and failed still returns an engaged optional holding its error, so the search ends with it.
std::optional<ToolOutcome> dispatchCursorTool(const ToolCall& call)
{
    for (const CursorTool& tool : cursorTools)
        if (tool.name == call.name)
            return run(tool, call);
    return std::nullopt;
}

// A compile-time constant, so it is ready before any start-up code runs. That matters because the
// family lists elsewhere take its address while the program's globals are being set up.
constexpr ToolFamily cursorFamily{cursorDefinitions, dispatchCursorTool};

} // namespace

// Returns the same static object each time, so callers may keep its address.
const ToolFamily& cursorToolFamily()
{
    return cursorFamily;
}

} // namespace qc::agent
