/*
 * Builds the JSON descriptions of six tools, each put together by describeTool from a name, a text
 * for the caller, an object of argument schemas and, where arguments are needed, the list of
 * required names. The array is made on the first request and shared by the later ones. The
 * handlers in InsightTools.cpp are found by the same names, so a tool renamed or added here needs
 * the matching row in that file's table.
 */
#include "agent/tools/InsightToolDefinitions.h"

#include "agent/tools/CoreToolDefinitions.h"

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// The order of the push_back calls is the order of the list. In nlohmann::json a brace list made
// up only of pairs that start with a string becomes an object, which is how the schemas below are
// written; Json::array is spelled out so that a list of one name, such as the required "id", is an
// array for certain.
Json makeInsightTools()
{
    // One schema used for both ends of get_motion's span; it has no description of its own because
    // the tool's timebase argument says how the two are read.
    const Json number{{"type", "number"}};
    Json tools = Json::array();
    tools.push_back(describeTool("get_summary",
        "The take's story in one read (including `screen_changes`: when the picture changes a lot, like a page "
        "loading \u2014 good places for cuts and zoom seams), plus `choices`: what the take leaves open for an edit "
        "(opening, ending, pauses, typing, zoom amount), each with what was found and a default \u2014 ask the person "
        "about the ones their request doesn't settle before editing. The story: app switches; clicks with what they "
        "hit (text field, button, link\u2026, newer recordings) and where; typing stretches (keys, backspaces, typos "
        "that remove_typos would cut, Enter); quiet stretches (no input, the mouse still); when the person speaks "
        "(microphone); and the current edits. Every time is given in the recording (t) and in the edited video (out, "
        "null when cut out).",
        Json{{"id", idSchema()}}, Json::array({"id"})));
    // Takes no arguments, hence the empty object and no list of required names; its handler
    // ignores the call it is given.
    tools.push_back(describeTool("get_guide",
        "The full editing guide: read it before editing (the order of a clean edit, defaults, what to ask, zoom "
        "timing on the narration, circles, cuts, webcam, captions, polish).",
        Json::object()));
    // Only the id is required. The language is limited to two codes by the enum, and leaving it
    // out has a meaning of its own, given in its description, so it must stay optional.
    tools.push_back(describeTool("get_transcript",
        "What was said on the recording's microphone, transcribed on this computer (by the desktop's recognizer, "
        "pocketsphinx, English only, until Parakeet has downloaded once in the background, then by Parakeet; French "
        "needs the French model, downloaded from the Speech page of Quellcast's settings; cached after the first "
        "time, which takes up to a quarter of the narration's length): sentences with "
        "their times in the recording (t, end) and the edited video (out, out_end; null when cut out). Read it before "
        "editing a narrated take: cut between sentences (never mid-sentence), keep what's explained on screen, and "
        "zoom on what the voice is talking about: when a sentence names an element (\u201cthe sign-in button\u201d), "
        "look at get_frames (grid: true) when it's said, find it, and add a manual zoom on it.",
        Json{{"id", idSchema()},
             {"language", Json{{"type", "string"},
                               {"enum", Json::array({"en", "fr"})},
                               {"description", "The language spoken (default: the one chosen for the edit, else the "
                                               "one a transcript already found, else detected: by the French model in "
                                               "the sound while Parakeet isn't downloaded, else from the words). To "
                                               "change it for good (a take transcribed in the wrong language), use "
                                               "set_language."}}},
             {"words", Json{{"type", "boolean"}, {"description", "Also each word with its time (for precise cuts)."}}}},
        Json::array({"id"})));
    // Its handler reads a stored transcript and never makes one: without it the call fails with a
    // sentence that sends the caller to get_transcript.
    tools.push_back(describeTool("check_language",
        "Quick check (no transcribing) that the transcript was made in the language actually spoken: the words' "
        "language, how much of it is common words of that language, and the sentences that read like another "
        "language or like nonsense. When it isn't `matches`, or the sample sentences don't make sense to you when you "
        "read them, ask the person whether the narration is in the other language before editing, and on their yes "
        "call set_language (it transcribes again). With the French speech model downloaded it also listens to the "
        "narration's sound (its first half minute of speech; a few seconds the first time) and judged_by says "
        "\"text and sound\"; without it the text alone is judged, which can't tell French speech that the desktop's "
        "recognizer wrote down as English words, so read the sentences.",
        Json{{"id", idSchema()}}, Json::array({"id"})));
    // The limits given in the step's description repeat those in MotionReport.cpp (motionStep and
    // kMostSamples) and have to change with them. They work together: 600 samples a 60th of a
    // second apart reach just under 10 s, so a longer span at that step is cut short, while a step
    // of 0.1 reaches 59.9 s.
    tools.push_back(describeTool("get_motion",
        "The zoom camera and the cursor as numbers, exactly as exported, every `step` seconds: camera centre (0-1 of "
        "the recording) and zoom, the cursor on the recording (page) and in the frame (screen), and how visible it is "
        "(hide blocks). Use it to check an edit for camera shifts, cursor drift or detours without reading frames: "
        "still camera = same centre; a cursor holding still on the page = same page position.",
        Json{{"id", idSchema()},
             {"start", number},
             {"end", number},
             {"step", Json{{"type", "number"},
                           {"description", "Seconds between samples (default 0.1, at least 1/60; at most 600 "
                                           "samples)."}}},
             {"format", Json{{"type", "string"},
                             {"enum", Json::array({"table", "json"})},
                             {"description", "table (default, compact) or json (a list of objects)."}}},
             {"timebase", outputTimebaseSchema()}},
        Json::array({"id"})));
    // The schema is nested: calls is an array of objects, and within each object only "tool" is
    // required, so a call that needs no arguments can leave them out. The outer id is required
    // because it names the recording for the calls that don't carry their own.
    tools.push_back(describeTool("batch",
        "Runs several editing tools on one recording as one change: saved once at the end (one undo step in "
        "Quellcast), and nothing is saved if any call fails. Each call is {\"tool\": name, \"arguments\": {...}}; the "
        "recording id may be left out of the arguments. Editing tools only (zooms, cuts, typing, hides, settings, "
        "cursor path, gestures).",
        Json{{"id", idSchema()},
             {"calls", Json{{"type", "array"},
                            {"items", Json{{"type", "object"},
                                           {"properties", Json{{"tool", Json{{"type", "string"}}},
                                                               {"arguments", Json{{"type", "object"}}}}},
                                           {"required", Json::array({"tool"})}}}}}},
        Json::array({"id", "calls"})));
    return tools;
}

} // namespace

const Json& insightToolDefinitions()
{
    // A function's static is initialised once, on first use, even when threads race to it, and
    // lives until the program ends, so the returned reference stays valid.
    static const Json tools = makeInsightTools();
    return tools;
}

} // namespace qc::agent
