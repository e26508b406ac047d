/*
 * Publishes the editing tools and carries out a call to one of them. The definitions tell the
 * agent which arguments exist, and a table maps each tool's name to the function that does the
 * work. dispatchEditTool looks the name up and hands over to run, which loads the recording, lets
 * the tool change the document inside an EditCall, sorts the cuts, adds the reports and saves
 * last. Any failure on the way returns before the save, so a refused edit isn't stored.
 */
#include "agent/tools/edit/EditTools.h"

#include "agent/core/ServerLog.h"
#include "agent/core/ToolContent.h"
#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/timeline/TimelineClock.h"
#include "agent/tools/edit/CutTools.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/EditReports.h"
#include "agent/tools/edit/TypingAndHideTools.h"
#include "agent/tools/edit/ZoomTools.h"
#include "agent/tools/CoreToolDefinitions.h"
#include "agent/tools/EditedVideo.h"
#include "agent/insight/ScreenChange.h"
#include "model/edits/EditStore.h"

#include <algorithm>
#include <array>

namespace qc::agent {
namespace {

using namespace editing;

// The tool function changes the call's document and message in place. Its result carries only
// success or the error the agent reads.
struct EditTool {
    std::string_view name;
    Result<void, McpError> (*run)(EditCall&);
};

// Names here must match those in makeEditDefinitions: a tool only defined there would be offered
// but declined, and one only listed here would run without being announced. Keep the array's size
// in step too. Too small a size doesn't compile, while too large a size leaves an entry with an
// empty name and a null function.
constexpr std::array<EditTool, 13> editTools{{
    {"add_zoom", addZoom},
    {"update_zoom", updateZoom},
    {"remove_zoom", removeZoom},
    {"cut", cut},
    {"update_cut", updateCut},
    {"restore_cut", restoreCut},
    {"speed_up_typing", speedUpTyping},
    {"remove_typing_speedup", removeTypingSpeedup},
    {"hide_cursor", hideCursor},
    {"show_cursor", showCursor},
    {"update_cursor_hide", updateCursorHide},
    {"clear_edits", clearEdits},
    {"trim", trim},
}};

// A field with the same name as an existing property replaces it, so `fields` can give "start" or
// "end" a fuller description.
Json withFields(Json properties, const Json& fields)
{
    for (const auto& [key, value] : fields.items())
        properties[key] = value;
    return properties;
}

// Only the recording's id and the item's id are required. Start, end and the extra fields are
// optional, so an update can name just what changes.
Json updateSchema(const std::string& key, const Json& fields)
{
    Json properties{{"id", idSchema()}, {key, Json{{"type", "string"}}}, {"start", Json{{"type", "number"}}},
                    {"end", Json{{"type", "number"}}}};
    return Json{{"type", "object"}, {"properties", withFields(std::move(properties), fields)},
                {"required", Json::array({"id", key})}};
}

Json makeEditDefinitions()
{
    Json all = Json::array();
    all.push_back(toolDefinition(
        "add_zoom",
        "Adds a zoom block. Blocks can't overlap. Touching blocks zoom as one run, moving between framings at each "
        "seam; blocks that meet across a cut (one ends where the cut starts, the next starts where it ends) count as "
        "touching. Timing: a run zooms in over `ease` (~0.5 s) right after its first block's start, and zooms out over "
        "`ease` ending exactly at its last block's end (both on the edited video's clock) \u2014 so to start zooming out "
        "as something happens, end the block `ease` after it. The reply says when the zoom goes in and out in the "
        "edited video.",
        spanSchema(zoomFields())));
    all.push_back(toolDefinition("update_zoom", "Changes a zoom block: any of start, end, scale, mode, focus.",
                                 updateSchema("zoom_id", zoomFields())));
    all.push_back(toolDefinition(
        "remove_zoom",
        "Removes a zoom block, or all of them with zoom_id \"all\" (e.g. the automatic ones a new project starts with).",
        itemSchema("zoom_id", "zoom block")));
    all.push_back(toolDefinition("cut", "Cuts a stretch out of the video (dead time, a failed attempt). Reversible with restore_cut.",
                                 spanSchema(cutFields())));
    // Shares cutFields with "cut" above, so a field added there appears in both tools. The zoom
    // pair shares zoomFields in the same way.
    all.push_back(toolDefinition(
        "update_cut",
        "Changes a cut: its start and/or end (recording seconds), its transition and the transition's length.",
        updateSchema("cut_id", cutFields())));
    all.push_back(toolDefinition("restore_cut", "Puts a cut stretch back.", itemSchema("cut_id", "cut")));
    all.push_back(toolDefinition(
        "speed_up_typing",
        "Speeds up typing in a stretch to a steady pace (the rest plays at 1\u00d7), optionally removing typos.",
        spanSchema(Json{
            {"pace", Json{{"type", "number"}, {"description", "Keystrokes per second, 6 to 30 (default 14)."}}},
            {"remove_typos", Json{{"type", "boolean"},
                                  {"description", "Cut characters that were backspaced, and the backspaces (default true)."}}},
            {"keep_speech",
             Json{{"type", "boolean"},
                  {"description",
                   "Narrated takes: words said while typing are kept whole by default \u2014 the typing is sped up only "
                   "as much as lets the voice say them, in step with the screen (spelling a name as it's typed). false: "
                   "full speed, and what's said meanwhile is cut (small talk, \u201clet me type this\u201d). Judge by the "
                   "transcript whether it matters."}}},
        })));
    all.push_back(toolDefinition("remove_typing_speedup", "Removes a typing speed-up.",
                                 itemSchema("typing_id", "typing speed-up")));
    all.push_back(toolDefinition("hide_cursor", "Hides the cursor over a stretch (it shrinks away and grows back).",
                                 spanSchema()));
    all.push_back(toolDefinition("show_cursor", "Removes a hidden-cursor block.",
                                 itemSchema("hide_id", "hidden-cursor block")));
    all.push_back(toolDefinition(
        "update_cursor_hide",
        "Moves the start and/or end of a hidden-cursor block (get_summary lists them with their hide_id).",
        Json{{"type", "object"},
             {"properties", Json{{"id", idSchema()}, {"hide_id", Json{{"type", "string"}}},
                                 {"start", Json{{"type", "number"}}}, {"end", Json{{"type", "number"}}}}},
             {"required", Json::array({"id", "hide_id"})}}));
    all.push_back(toolDefinition(
        "clear_edits",
        "Clears every edit of a recording in one step (zooms, cuts, typing speed-ups, cursor path edits and circles, "
        "webcam sections; subtitles off), back to a clean start with the cursor hidden while typing. For editing from "
        "scratch. Undo with Ctrl+Z in the app.",
        Json{{"type", "object"}, {"properties", Json{{"id", idSchema()}}}, {"required", Json::array({"id"})}}));
    // Start and end are described by hand because spanSchema would make both required, and here
    // either may be missing.
    all.push_back(toolDefinition(
        "trim",
        "Keeps only start\u2026end of the recording: cuts what's before start and after end (two cuts, restorable with "
        "restore_cut). Either may be left out.",
        Json{{"type", "object"},
             {"properties",
              Json{{"id", idSchema()},
                   {"start", Json{{"type", "number"}, {"description", "Keep from here (recording seconds)."}}},
                   {"end", Json{{"type", "number"}, {"description", "Keep up to here (recording seconds)."}}}}},
             {"required", Json::array({"id"})}}));
    return all;
}

const Json& editDefinitions()
{
    // Built on the first request and kept for the life of the process, so the returned reference
    // stays valid. Initialisation of a local static is thread-safe.
    static const Json all = makeEditDefinitions();
    return all;
}

// Works through the steps in an order where each needs the one before: the project gives the edits
// and the movie, and those two give the length the tool checks its times against.
ToolOutcome run(const EditTool& tool, const ToolCall& request)
{
    auto project = resolveRecording(request.arguments);
    if (!project)
        return fail(project.error());
    // The calls after this one find the take's pictures kept.
    readScreenInBackground(*project);
    auto loaded = savedEdits(*project,
                             "Open this recording in Quellcast once first (that sets up its automatic zooms), then edit it here.");
    if (!loaded)
        return fail(loaded.error());
    auto movie = keptMovieFacts(project->screenURL());
    if (!movie)
        return fail(McpError{movie.error()});

    // A still picture's edits are made on its performance, which lasts longer than its movie.
    const double length = recordingLength(*project, *loaded, movie->duration);
    EditCall call(std::string(tool.name), *project, request.arguments, std::move(*loaded), length, request.stop);
    if (auto ran = tool.run(call); !ran)
        return fail(ran.error());
    auto& cuts = call.document().cuts;
    // Tools may add or move cuts in any order, so they are put back in order of start before the
    // reports and the save see them. The stable sort leaves cuts with equal starts in their
    // existing order.
    std::stable_sort(cuts.begin(), cuts.end(), [](const CutEdit& a, const CutEdit& b) { return a.start < b.start; });
    // Runs before the save, so a report that reads the edits through currentEdits still sees them
    // without this call's changes.
    appendReports(call);
    // If saving fails the agent gets only that error. The message built so far is dropped, as it
    // would describe an edit that wasn't kept.
    if (auto saved = EditStore::save(call.document(), *project, request.stop); !saved)
        return fail(McpError{saved.error().message});
    serverLog(std::string(tool.name) + " on " + project->folder.filename().string());
    // The saved sentence begins with its own blank, so it joins the message directly.
    return Json::array({textItem(call.message + std::string(savedSentence))});
}

std::optional<ToolOutcome> dispatchEditTool(const ToolCall& call)
{
    for (const EditTool& tool : editTools)
        if (tool.name == call.name)
            return run(tool, call);
    // No value means the name isn't one of these tools, which the caller can tell apart from a
    // tool that ran and failed.
    return std::nullopt;
}

constexpr ToolFamily editFamily{editDefinitions, dispatchEditTool};

} // namespace

// The family has static storage, so callers may keep the reference.
const ToolFamily& editToolFamily()
{
    return editFamily;
}

} // namespace qc::agent
