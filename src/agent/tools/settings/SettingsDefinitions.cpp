/*
 * Builds the JSON descriptions of the settings tools: the name, the text the agent reads and the
 * schema of the arguments. Small helpers shape the schemas, one function makes each tool's
 * definition, and settingsDefinitions gathers them once and hands out the same array from then on.
 * The schemas carry types and word lists, while number ranges appear only in the wording, so the
 * functions that apply the arguments have to check them. A key, word or range changed here
 * therefore needs the same change there, and the other way round.
 */
#include "agent/tools/settings/SettingsDefinitions.h"

#include "agent/tools/CoreToolDefinitions.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/settings/CanvasAndSoundTools.h"
#include "media/sounds/SoundLibrary.h"
#include "model/look/CanvasSettings.h"

namespace qc::agent::settings {
namespace {

using Json = nlohmann::json;
using editing::toolDefinition;

// Every tool here works on one recording, so the id property is added in this one place and is
// required by default. A caller that passes its own required list replaces the default and must
// name "id" again. Objects nested inside a schema are written out by hand, since this helper would
// give each of them an id as well.
Json objectSchema(Json properties, Json required = Json::array({"id"}))
{
    properties["id"] = idSchema();
    return Json{{"type", "object"}, {"properties", std::move(properties)}, {"required", std::move(required)}};
}

// A string limited to the given words. A braced list of plain strings, such as {"top", "bottom"},
// becomes a JSON array here, because nlohmann makes an object only when each element is itself a
// pair led by a string.
Json choice(Json words, std::string description = {})
{
    Json schema{{"type", "string"}, {"enum", std::move(words)}};
    // Without a text the key is left out altogether, so no empty description reaches the agent.
    if (!description.empty())
        schema["description"] = std::move(description);
    return schema;
}

// Only the id is required, so a call can change a single trait of the webcam. face_x takes either
// a number or the word "auto", which is why it has a oneOf of two schemas in place of a type.
// split_share belongs with the split mode of set_camera_layout, whose text refers back to it.
Json setCameraDefinition()
{
    return toolDefinition(
        "set_camera",
        "The webcam picture (recordings with a webcam): its shape, corner, size, shadow, mirror, rounded corners, and "
        "how it hides. Move it to another corner when it covers what's being shown (get_motion notes when it covers "
        "the cursor).",
        objectSchema(Json{
            {"shape", choice({"circle", "square", "rectangle"})},
            {"corner", choice({"top_left", "top_right", "bottom_left", "bottom_right"})},
            {"size", described("number", "Its width as a share of the frame, 0.1 to 0.5 (default 0.26).")},
            {"shadow", Json{{"type", "boolean"}}},
            {"mirror", Json{{"type", "boolean"}}},
            {"rounded_corners", Json{{"type", "boolean"}}},
            {"hide_animation", choice({"shrink", "slide_vertical", "slide_side"})},
            {"split_share", described("number", "Split layout: the share of the frame's height the webcam takes at the "
                                                "bottom, 0.3 to 0.65 (default 0.5).")},
            {"face_x",
             Json{{"description",
                   "Where the face is across the webcam picture as shown, 0 (left) to 1 (right): full screen, split, "
                   "square and circle crops centre on it. \"auto\" (default): found in the footage. Check with "
                   "get_edited_frames on a full-screen or split moment; set it when the face sits off-centre in the crop."},
                  {"oneOf", Json::array({Json{{"type", "number"}}, Json{{"type", "string"}, {"enum", {"auto"}}}})}}},
        }));
}

// The keys and words must match what setCaptions reads. Two arguments have a value that undoes
// them: an empty font_name and a weight of "default" both clear the stored choice. box_color is
// described with an optional opacity pair, the two text colours without one. The defaults quoted,
// such as 7 for max_words, are plain text and don't follow the model if it changes. A new language
// has to be added here, in set_language and in setCaptions' own check.
Json setCaptionsDefinition()
{
    return toolDefinition(
        "set_captions",
        "Subtitles from the narration, burned into the video: a few words at a time, the word being said highlighted, "
        "fillers left out. Turning them on transcribes the mic first if needed. Cut fillers and retakes first "
        "(get_transcript's cleanup) so the captions follow the clean narration.",
        objectSchema(Json{
            {"enabled", Json{{"type", "boolean"}}},
            {"position", choice({"bottom", "top"})},
            {"size", described("number", "Relative text size, 0.6 to 1.8 (default 1).")},
            {"highlight_words", described("boolean", "The word being said in the accent colour (default true).")},
            {"language", choice({"en", "fr"})},
            {"preset", choice({"classic", "bold", "clean", "one_word"},
                              "A ready-made look, applied before the other style fields: classic (soft dark box, a line "
                              "of words), bold (big outlined caps, three words at a time, the word said pops in green: "
                              "short-form / Gen Z), clean (white with a shadow, no highlight), one_word (one big "
                              "outlined word at a time).")},
            {"backing", choice({"box", "outline", "shadow"})},
            {"font", choice({"rounded", "sans", "serif", "mono"})},
            {"font_name", described("string", "A font family installed on this computer (e.g. \"DejaVu Sans\"), drawn "
                                              "in its boldest face; \"\" goes back to font.")},
            {"box_color", described("string", "#RRGGBB or #RRGGBBAA (with opacity): the box behind the words, or the "
                                              "outline's colour. Default #0000009E.")},
            {"weight", choice({"default", "thin", "light", "regular", "medium", "semibold", "bold", "heavy", "black"},
                              "The words' weight (default: the font's own look, heavy for the built-in ones). A family "
                              "without that weight uses its closest.")},
            {"italic", Json{{"type", "boolean"}}},
            {"underline", Json{{"type", "boolean"}}},
            {"uppercase", Json{{"type", "boolean"}}},
            {"text_color", described("string", "#RRGGBB")},
            {"highlight_color", described("string", "#RRGGBB")},
            {"max_words", described("integer", "Most words on screen at once, 1 to 8 (default 7).")},
            {"pop_word", described("boolean", "The word being said grows a little.")},
            {"punctuation", described("boolean", "Commas, periods\u2026 at the ends of words (dots inside words stay: "
                                                 "example.com). Off in the bold and one_word presets.")},
        }));
}

// Passes its own required list, as the language must be given along with the id, even when again:
// true only repeats the transcription in the language already in use.
Json setLanguageDefinition()
{
    return toolDefinition(
        "set_language",
        "The language spoken in the narration, when the transcript has it wrong (a French take transcribed as "
        "English): transcribes it again in that language (a minute of speech takes a few seconds) and keeps the choice "
        "for the edit (subtitles, get_transcript). Fixes made in the other language are taken back unless keep_fixes "
        "is true. again: true transcribes it again even in the same language (a better model was installed, or the "
        "transcript seems off); fixes stay then, as they're matched to the new words by what they replaced.",
        objectSchema(Json{{"language", choice({"en", "fr"})},
                          {"keep_fixes", described("boolean", "Keep the transcript fixes made so far (default false: they "
                                                              "were written over words heard in the other language).")},
                          {"again", described("boolean", "Transcribe again even when the language doesn't change (like "
                                                         "the Transcript panel's Transcribe Again).")}},
                     Json::array({"id", "language"})));
}

// The entries have no required list, because either t or find is enough and this schema doesn't
// express that choice; styleWords checks it and answers "Each entry needs t (and end) or find."
// Neither words nor clear is required, so the schema also accepts a call with the id alone. The
// style flags have three states: true sets, false takes back, and absent leaves the word's style
// as it is.
Json styleWordsDefinition()
{
    return toolDefinition(
        "style_words",
        "Makes words bold, italic or underlined in the subtitles on their own (a word to stress, a product name). By "
        "time (t / end: the words heard there, as get_transcript words: true lists them) or by text (find: every place "
        "it's said, or the one nearest t). Give only the styles that change: true sets it, false takes it back. clear: "
        "true takes back every word style.",
        objectSchema(Json{
            {"words",
             Json{{"type", "array"},
                  {"items",
                   Json{{"type", "object"},
                        {"properties",
                         Json{{"t", described("number", "Start of the first word (recording seconds). With find: only "
                                                        "the occurrence nearest this time.")},
                              {"end", described("number", "End of the last word (default: the end of the word at t).")},
                              {"find", described("string", "Words as in the transcript (case and punctuation ignored), "
                                                           "instead of t / end.")},
                              {"bold", Json{{"type", "boolean"}}},
                              {"italic", Json{{"type", "boolean"}}},
                              {"underline", Json{{"type", "boolean"}}}}}}}}},
            {"clear", Json{{"type", "boolean"}}},
        }));
}

// Each fix must carry its text, because an empty text has a meaning of its own, removing the
// words, and so has to be given on purpose. t, end and find stay optional since either way of
// pointing at the words will do, as in style_words. remove takes start times and not positions in
// the list, so it doesn't depend on the order of the fixes.
Json fixTranscriptDefinition()
{
    return toolDefinition(
        "fix_transcript",
        "Corrects words the recognizer misheard (a name, a product, English words in French speech), for the subtitles "
        "and every tool that reads the narration (get_transcript, cut edges, zoom timing). Either by time: the words "
        "heard from t to end become text (read them first with get_transcript words: true; t = the first wrong word's "
        "t, end = the last one's end), or by text: find a phrase as heard (e.g. \"quell cast\") and every place it's "
        "heard becomes text (t picks one). text \"\" removes the words. The new words are fitted to the voice by the "
        "speech aligner (exact times) when its model is installed. Fixes are kept with the edit (a later transcript "
        "keeps them). Ask the person how a name is spelled when unsure. (fix_captions is the same tool.)",
        objectSchema(Json{
            {"fixes",
             Json{{"type", "array"},
                  {"items",
                   Json{{"type", "object"},
                        {"required", {"text"}},
                        {"properties",
                         Json{{"t", described("number", "Start of the first word to replace (recording seconds, a "
                                                        "word's t). With find: only the occurrence nearest this time.")},
                              {"end", described("number", "End of the last word to replace (default: the end of the "
                                                          "word at t).")},
                              {"find", described("string", "Words as heard (case and punctuation ignored), instead of "
                                                           "t / end: every place they're heard is fixed.")},
                              {"text", described("string", "What was said there.")}}}}}}},
            {"remove", Json{{"type", "array"}, {"items", Json{{"type", "number"}}},
                            {"description", "Take back the fixes starting at these times (as listed)."}}},
            {"clear", described("boolean", "Take back every fix.")},
        }));
}

// Here sections is required next to the id, since the call replaces the whole layout and has
// nothing to do without a list. For example, sections starting at 0 (fullscreen) and 12 (picture)
// show the webcam full screen for twelve seconds and then in the corner until the end. In each
// section, start and mode are required, and leaving out cut gives the animated change.
Json setCameraLayoutDefinition()
{
    return toolDefinition(
        "set_camera_layout",
        "When the webcam is a picture in the corner, full screen, split, or hidden: sections from a time (recording "
        "seconds) until the next, replacing the current ones (the first starts at 0). Each change animates over 0.45 s "
        "unless its section has cut: true (an instant switch). E.g. full screen for an intro while talking to the "
        "camera, picture during the demo, hidden over a detailed part. split: the screen on top and the face filling "
        "the bottom (set_camera split_share) \u2014 the usual layout for vertical videos (TikTok, Reels, Shorts): use "
        "it for the demo parts of a vertical canvas instead of a small picture; zooms frame the top part on their own.",
        objectSchema(
            Json{{"sections",
                  Json{{"type", "array"},
                       {"items",
                        Json{{"type", "object"},
                             {"required", {"start", "mode"}},
                             {"properties",
                              Json{{"start", Json{{"type", "number"}}},
                                   {"mode", choice({"picture", "fullscreen", "split", "hidden"})},
                                   {"cut", described("boolean", "Hard cut: switch to this mode instantly at start, with no "
                                                                "0.45 s animation from the previous section (e.g. into and "
                                                                "out of full screen). Default false.")}}}}}}}},
            Json::array({"id", "sections"})));
}

// Reads only, so it has no arguments of its own: objectSchema turns the empty object into one
// whose single property is the id.
Json getSettingsDefinition()
{
    return toolDefinition("get_settings",
                          "The recording's webcam (shape, corner, size, layout over time), sound effects and volumes, "
                          "its canvas (output size, frame rate, padding, corners, shadow, background), motion blur and "
                          "cursor settings.",
                          objectSchema(Json::object()));
}

// The text for style is partly supplied by the sound library, so it is the one description here
// that depends on what the library reports. It is read when the definitions are first built and
// doesn't change afterwards. The three volumes are checked by unit, and the style words must be
// spelled as setSound compares them.
Json setSoundDefinition()
{
    return toolDefinition(
        "set_sound", "Sound effects added in the edit and the volumes of the recorded audio. Give only what changes.",
        objectSchema(Json{
            {"key_sounds", described("boolean", "A keyboard sound on each keystroke.")},
            {"click_sounds", described("boolean", "A mouse sound on each click.")},
            {"style", choice({"recorded", "synthetic"},
                             media::SoundLibrary::shared().recordedStyleSentence() + " Synthetic: crisper, more animated.")},
            {"effects_volume", described("number", "Sound effects volume, 0 to 1.")},
            {"system_volume", described("number", "Recorded system audio volume, 0 to 1.")},
            {"mic_volume", described("number", "Recorded microphone volume, 0 to 1.")},
        }));
}

// The gradient names, size words and frame rates come from the same lists setCanvas checks
// against, so the schema and the check can't drift apart. The ranges are different: 0.25 for
// padding, 1 to 3 for zoom, 48 for the corner radius and 3600 for freeze_end are written both here
// and in setCanvas or its helper, and must be changed together.
Json setCanvasDefinition()
{
    std::string gradients;
    for (const GradientPreset& preset : CanvasSettings::gradientPresets())
        gradients += (gradients.empty() ? "" : ", ") + std::string(preset.name);
    // Filled from sizeWords in order, each view copied into a JSON string. The description below
    // names the sizes again by hand, as does the error in setCanvas, so a new size needs both
    // texts updated as well.
    Json sizes = Json::array();
    for (std::string_view word : sizeWords)
        sizes.push_back(word);
    return toolDefinition(
        "set_canvas",
        "The output frame and look: size, frame rate, padding around the recording, rounded corners, shadow, "
        "background, motion blur. Give only what changes.",
        objectSchema(Json{
            {"size", Json{{"type", "string"}, {"enum", sizes},
                          {"description", "original (the recording's size), 1080p, 4k, vertical (1080\u00d71920), "
                                          "square, or custom."}}},
            {"width", described("integer", "custom size: width in pixels.")},
            {"height", described("integer", "custom size: height in pixels.")},
            {"frame_rate", Json{{"type", "integer"}, {"enum", frameRates}}},
            {"padding", described("number", "Background around the recording, 0 to 0.25 of the shorter side.")},
            {"zoom", described("number", "Draws the recording bigger than fitted, 1 to 3 (1 = fitted); what goes past "
                                         "the frame is cropped. E.g. a wide recording in a vertical frame: ~1.5\u20132 "
                                         "to fill more of it. Zoom blocks still zoom on top.")},
            {"focus_x", described("number", "With zoom: which part of the recording sits at the frame's centre, 0 "
                                            "(left) to 1 (right), default 0.5; kept far enough in that no background "
                                            "shows.")},
            {"focus_y", described("number", "With zoom: same, 0 (top) to 1 (bottom), default 0.5.")},
            {"corner_radius", described("number", "Rounded corners, 0 to 48 (pixels at 1080p).")},
            {"shadow", described("number", "Shadow under the recording, 0 to 1.")},
            {"background", Json{{"type", "string"},
                                {"description", "A gradient name (" + gradients + ") or a colour as #RRGGBB."}}},
            {"motion_blur", described("boolean", "Blur the cursor and the zoom camera while they move.")},
            {"freeze_end", described("number", "Seconds the video's last frame is held at the end (0 = none, up to "
                                               "3600): room for an outro or voice-over. Zooms and the cursor stay as "
                                               "they were at the end. (In the editor, any clip can hold its last frame.)")},
        }));
}

// Everything but the id is optional, and the texts state what happens without each: mp4 as the
// format, a file in the exports folder under the recording's name, and no replacing of a file
// already at path. The gif limits of 15 fps and 960 px are information for the agent and not
// arguments.
Json exportDefinition()
{
    return toolDefinition(
        "export",
        "Exports the edited video (zooms, cursor, cuts, sounds, canvas) to a file and returns its path. Takes about as "
        "long as the video plays, or less.",
        objectSchema(Json{
            {"format", choice({"mp4", "mp4_hevc", "prores", "gif"},
                              "mp4 (H.264, plays everywhere, default), mp4_hevc (smaller), prores (.mov for editing), "
                              "gif (15 fps, \u2264 960 px, no sound).")},
            {"path", described("string", "Where to write it, a whole path (from / or ~/) (default: "
                                         "~/Videos/Quellcast Exports/<recording>.<ext>, never overwriting).")},
            {"overwrite", described("boolean", "Replace a file already at path (default false).")},
        }));
}

// A tool is listed only if its definition is called here, so a new function above has no effect
// until it is added. The array keeps this order.
Json makeDefinitions()
{
    return Json::array({
        setCameraDefinition(),
        setCaptionsDefinition(),
        setLanguageDefinition(),
        styleWordsDefinition(),
        fixTranscriptDefinition(),
        setCameraLayoutDefinition(),
        getSettingsDefinition(),
        setSoundDefinition(),
        setCanvasDefinition(),
        exportDefinition(),
    });
}

} // namespace

const Json& settingsDefinitions()
{
    // Built on the first call, once even if several threads arrive together, and kept until the
    // program ends, so callers may hold on to the reference. Whatever the gradient list and the
    // sound library said at that moment stays in the texts.
    static const Json all = makeDefinitions();
    return all;
}

} // namespace qc::agent::settings
