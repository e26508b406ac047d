/*
 * Builds the descriptions of the core tools that an agent reads: name, explanation and input
 * schema for each. makeCoreTools assembles the list from the small schema helpers at the end, and
 * coreToolDefinitions keeps the one copy and hands it out by reference. The schemas only describe:
 * defaults and limits are stated in their texts but applied by the handlers in CoreTools.cpp and
 * ClipExport.cpp, so a change to one needs the same change in the other. The tool names must equal
 * those in the coreTools table, which is searched by name.
 */
#include "agent/tools/CoreToolDefinitions.h"

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// The limit on the number of times is told only in the description; the schema has no maxItems,
// and the handlers cut a longer list themselves.
Json timesProperty(const char* description)
{
    return Json{{"type", "array"}, {"items", Json{{"type", "number"}}}, {"description", description}};
}

// The order of the push_back calls is the order in which the tools are listed.
Json makeCoreTools()
{
    // Copied into the properties whose name already says enough to need no description.
    const Json boolean{{"type", "boolean"}};
    Json tools = Json::array();
    // Json::object() gives an empty "properties" object for a tool without arguments; a default
    // Json would be null, which is not a valid value there.
    tools.push_back(describeTool("get_recording_setup",
        "How Quellcast is set to record, as the running app sees it: permissions (Screen Recording, Accessibility, "
        "Microphone, Camera, Speech Recognition: allowed / not_asked / refused, and what each is for), camera and "
        "microphone (on, selected device, devices available), system audio, capture mode, teleprompter and "
        "follow-voice. Call it when the person reports a recording problem (no webcam, no voice, wrong camera or mic, "
        "typing not detected, follow-voice not scrolling) or before they record something that needs one of these. "
        "Opens Quellcast if it isn't running.",
        Json::object()));
    // No argument is required, because each one alone is a complete change. A call that gives none
    // of them is refused by setRecordingSetup.
    tools.push_back(describeTool("set_recording_setup",
        "Changes the recorder's settings in the running app (not while recording): pick the camera or microphone (by "
        "name, part of a name, or id; microphone \"default\" = the system's), turn the camera, microphone, system "
        "audio, teleprompter or follow-voice on or off. Turning on something whose permission isn't allowed shows the "
        "desktop's prompt on the person's screen the first time (the feature turns on only if they allow it); refused "
        "before, it stays off and the app shows an alert leading to Settings. Returns the setup afterwards. Tell the "
        "person what you changed.",
        Json{{"camera", described("string", "Camera to record with (name, part of it, or id).")},
             {"microphone", described("string", "Microphone to record with (name, part of it, id, or \"default\").")},
             {"camera_on", boolean},
             {"microphone_on", boolean},
             {"system_audio", boolean},
             {"teleprompter", boolean},
             {"follow_voice", described("boolean", "The teleprompter scrolls as the script is read aloud (needs the "
                                                  "microphone, plus Speech Recognition in English).")}}));
    tools.push_back(describeTool("ask_for_permissions",
        "Opens Quellcast's setup window on the person's screen: the permissions not allowed yet, each with what it's "
        "for and an Allow\u2026 / Open Settings button, plus AI agent links. Only the person can allow a permission "
        "(the desktop asks them); tell them to click it, then check with get_recording_setup. Screen Recording takes "
        "effect after Quellcast is quit and reopened (the window offers Quit & Reopen).",
        Json::object()));
    // The default of 20 is applied in listRecordingsTool; keep the two equal.
    tools.push_back(describeTool("list_recordings",
        "Lists Quellcast recordings, newest first: id, length, size, and whether it has audio, a webcam and edits.",
        Json{{"limit", described("integer", "At most this many (default 20).")}}));
    // Json::array keeps a single name a list. Plain braces around one value can be read as a copy
    // of that value, and "required" would then be a string.
    tools.push_back(describeTool("get_recording",
        "A recording's details: size, length, audio tracks, webcam, counts of clicks and keystrokes, and its current "
        "edits (zoom blocks, typing speed-ups, cuts, hidden cursor), all in recording seconds.",
        Json{{"id", idSchema()}}, Json::array({"id"})));
    tools.push_back(describeTool("get_activity",
        "What happens over time, one row per window: the app in front, clicks (with positions, 0-1 of the screen), "
        "keystrokes by kind (character, space, return, backspace, navigation), the cursor's shape (arrow, text = "
        "I-beam over text, link_or_button = pointing hand\u2026) and how far it moved, where the text caret is while "
        "typing, how much the screen itself changed (0 = still, ~0.05+ = a big change), and whether the window is "
        "idle (no input and a still screen). Also lists idle stretches and app switches. Use it to find dead time, "
        "typing and the moments worth looking at.",
        Json{{"id", idSchema()},
             {"resolution", described("number", "Window length in seconds (default 1).")},
             {"idle_min", described("number", "Shortest idle stretch to list, in seconds (default 1.5).")}},
        Json::array({"id"})));
    // The raw frames are addressed in recording seconds unless the request says otherwise, hence
    // timebaseSchema here and outputTimebaseSchema for the tools that show the edited video. More
    // than 8 times are not an error: getFrames draws the first 8. The default width of 1024 is set
    // there too.
    tools.push_back(describeTool("get_frames",
        "Frames of the recording (the raw screen, without the redrawn cursor or edits) as JPEG images, at the given "
        "times. With grid, coordinates (0-1 of the screen, the ones cursor and zoom tools take) are drawn over it, to "
        "point at something precisely.",
        Json{{"id", idSchema()},
             {"times", timesProperty("Times in seconds, at most 8.")},
             {"timebase", timebaseSchema()},
             {"grid", described("boolean", "Draw a labelled 0-1 coordinate grid over the frame (every 0.1).")},
             {"max_width", described("integer", "Width cap in pixels (default 1024).")}},
        Json::array({"id", "times"})));
    // There is no timebase here, so start and end are always seconds of the recording. A count
    // outside 4 to 24 is brought into the range rather than refused: 100 gives 24 frames, 1 gives
    // 4.
    tools.push_back(describeTool("get_contact_sheet",
        "One image with evenly spaced frames of a stretch of the recording, each labelled with its time: a cheap "
        "overview before asking for single frames.",
        Json{{"id", idSchema()},
             {"start", described("number", "From (seconds, default 0).")},
             {"end", described("number", "To (seconds, default the end).")},
             {"count", described("integer", "Frames, 4 to 24 (default 12).")}},
        Json::array({"id"})));
    // Only id is marked as required, since a call gives either times or start and end, and this
    // plain list of required names can't express such a choice. getEditedFrames checks it and lets
    // times win when both are given. max_width likewise has two defaults, one for each form.
    tools.push_back(describeTool("get_edited_frames",
        "Frames of the edited video, drawn exactly as exported: zoom camera, redrawn cursor, motion blur, click "
        "effects, canvas, webcam. Use it to check what an edit looks like (a zoom, a cut's transition, the cursor "
        "path). Either `times` (up to 8 separate images) or `start` + `end` (+ `count`) for one contact sheet of "
        "consecutive moments, each labelled with its time. Times are in the edited video by default (timebase "
        "output).",
        Json{{"id", idSchema()},
             {"times", timesProperty("Times in seconds, at most 8: one image each.")},
             {"start", described("number", "Contact sheet from (seconds).")},
             {"end", described("number", "Contact sheet to (seconds). Keep it short (about 1 s) to see a transition "
                                        "frame by frame.")},
             {"count", described("integer", "Contact sheet frames, 4 to 24 (default 12).")},
             {"timebase", outputTimebaseSchema()},
             {"max_width", described("integer", "Width cap per image in pixels (default 1024 for single frames, 480 "
                                               "per sheet cell).")}},
        Json::array({"id"})));
    // The enum repeats the words of clipFormats in ClipExport.cpp; a format added to one must be
    // added to the other, or agents won't be told of it or will have it refused. The property is
    // written out because described() has no place for an enum. The 30 s limit is likewise
    // enforced in exportClip.
    tools.push_back(describeTool("export_clip",
        "Quickly exports a short section of the edited video (up to 30 s) to look at or share, without exporting the "
        "whole thing. Returns the file's path. Times are in the edited video by default (timebase output).",
        Json{{"id", idSchema()},
             {"start", described("number", "From (seconds).")},
             {"end", described("number", "To (seconds), at most 30 s after start.")},
             {"timebase", outputTimebaseSchema()},
             {"format", Json{{"type", "string"}, {"enum", Json::array({"mp4", "mp4_hevc", "prores"})},
                             {"description", "Default mp4."}}},
             {"path", described("string", "Where to write it, a whole path (from / or ~/) (default: "
                                                 "~/Videos/Quellcast Exports/Clips/).")},
             {"overwrite", described("boolean", "Replace a file already at path (default false).")},
             {"open", described("boolean", "Open the clip so the user sees it play (default false).")}},
        Json::array({"id", "start", "end"})));
    return tools;
}

} // namespace

Json described(const char* type, const char* description)
{
    return Json{{"type", type}, {"description", description}};
}

// Both objects are taken by value and moved into the schema, so a caller can pass temporaries
// without a further deep copy.
Json describeTool(const char* name, const char* description, Json properties, Json required)
{
    Json schema{{"type", "object"}, {"properties", std::move(properties)}};
    // A null means that nothing is required, and the key is then left out, because "required" has
    // to be an array when it is present.
    if (!required.is_null())
        schema["required"] = std::move(required);
    return Json{{"name", name}, {"description", description}, {"inputSchema", std::move(schema)}};
}

const Json& idSchema()
{
    // Built on the first call and kept until the program ends, so the reference stays valid.
    // Initialization of a local static is thread-safe. Putting it into a tool's properties copies
    // it.
    static const Json schema{{"type", "string"}, {"description", "The recording's id from list_recordings (its folder name)."}};
    return schema;
}

// The default is only words to the agent: the code that reads "timebase" has to apply the same
// one. getFrames does so through TimelineClock::make.
const Json& timebaseSchema()
{
    static const Json schema{
        {"type", "string"},
        {"enum", Json::array({"source", "output"})},
        {"description", "source: seconds of the recording (default, what other tools return). output: seconds of the "
                        "edited video, as on Quellcast's timeline (\"3:00\" = 180)."}};
    return schema;
}

// Accepts the same two words as timebaseSchema and differs in the default it announces. The tools
// that use it convert their times with outputTimes, not with TimelineClock::make directly.
const Json& outputTimebaseSchema()
{
    static const Json schema{
        {"type", "string"},
        {"enum", Json::array({"source", "output"})},
        {"description", "output: seconds of the edited video, as on Quellcast's timeline (default here). source: "
                        "seconds of the recording."}};
    return schema;
}

const Json& coreToolDefinitions()
{
    // The whole list is built once, on the first request for it, and later calls return the same
    // object.
    static const Json tools = makeCoreTools();
    return tools;
}

} // namespace qc::agent
