/*
 * Changes how the subtitles look, styles single words, and has the narration transcribed when the
 * subtitles need it. setCaptions and styleWords each work on a copy of the captions and store it
 * once the arguments have passed; anything else the agent should hear goes into call.note.
 * styleWordsAnswer reads that note and the changed document, so it has to run after styleWords.
 * Word styles are tied to the transcript by time and not by position, which is why words are
 * compared by their middles with a small tolerance.
 */
#include "agent/tools/settings/CaptionTools.h"

#include "agent/core/ToolArguments.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/EditCall.h"
#include "agent/tools/settings/FontFamilies.h"
#include "agent/tools/settings/SettingsSummary.h"
#include "model/json/JsonFields.h"
#include "render/captions/CaptionFonts.h"
#include "speech/captions/CaptionFixes.h"
#include "speech/pipeline/TranscriptionPipeline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qc::agent::settings {
namespace {

using namespace std::string_view_literals;

// The weight words and the number stored for each. The numbers skip values, so a position in this
// list can't be used in their place.
constexpr std::array weightWords{
    std::pair{"thin"sv, 3}, std::pair{"light"sv, 4}, std::pair{"regular"sv, 5}, std::pair{"medium"sv, 6},
    std::pair{"semibold"sv, 8}, std::pair{"bold"sv, 9}, std::pair{"heavy"sv, 11}, std::pair{"black"sv, 12},
};

// A colour as the subtitles store it: upper case, led by "#".
std::optional<std::string> captionColour(std::string text)
{
    // The trimming below relies on this check turning away blank text: with no character but
    // spaces, first would be npos and substr would throw. Once past it, " ff8800 " ends up as
    // "#FF8800".
    if (!CaptionSettings::color(text))
        return std::nullopt;
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text.front() == '#' ? text : "#" + text;
}

// Looks a word up by its capitalised form, so "bottom" is searched as "Bottom". Callers first make
// sure the argument is present, so an empty result there means an unknown word.
template <typename Enum>
std::optional<Enum> capitalisedCase(const std::optional<std::string>& word)
{
    return word ? json::fromRaw<Enum>(capitalised(*word)) : std::nullopt;
}

std::vector<TranscriptWord> transcriptWords(const std::optional<speech::RecordingTranscript>& transcript)
{
    std::vector<TranscriptWord> words;
    if (transcript)
        for (const auto& word : transcript->words())
            words.push_back(TranscriptWord{word.text, word.start, word.end});
    return words;
}

} // namespace

Result<speech::RecordingTranscript, McpError> ensureTranscript(const RecordingProject& project,
                                                              const std::optional<std::string>& language, bool fresh,
                                                              const std::stop_token& stop)
{
    speech::SpeechControl control;
    // Declared after control because it refers to it: on return the callback is unregistered
    // first, waiting if it is running on another thread, and only then is control destroyed. If
    // the stop was already requested, the callback runs right here, before transcribing starts.
    std::stop_callback cancelOnStop(stop, [&control] { control.cancel(); });
    auto made = speech::transcribeRecording(project, language, fresh, &control);
    if (!made)
        return fail(McpError{made.error().description()});
    return std::move(*made);
}

// The order of the arguments matters where two reach the same field: the preset is applied before
// highlight_words and all that follows it, and font is read before font_name.
SettingsChange setCaptions(SettingsCall& call)
{
    const Json& a = call.arguments;
    CaptionSettings c = call.document.captions;
    if (const auto enabled = args::boolean(a, "enabled"))
        c.enabled = *enabled;
    if (const auto position = args::string(a, "position")) {
        const auto found = capitalisedCase<CaptionSettings::Position>(position);
        if (!found)
            return fail(McpError{"position is bottom or top."});
        c.position = *found;
    }
    if (const auto size = args::number(a, "size")) {
        if (!(*size >= 0.6 && *size <= 1.8))
            return fail(McpError{"size is 0.6 to 1.8."});
        c.size = *size;
    }
    if (const auto preset = args::string(a, "preset")) {
        std::optional<CaptionSettings::Preset> found;
        for (const auto& [value, raw] : json::EnumCases<CaptionSettings::Preset>::cases) {
            // Argument words are derived from the raw names, so a raw name "One Word" is asked for
            // as "one_word". The given word is not lower-cased.
            std::string word = lowered(std::string(raw));
            std::replace(word.begin(), word.end(), ' ', '_');
            if (!found && word == *preset)
                found = value;
        }
        if (!found)
            return fail(McpError{"preset is classic, bold, clean or one_word."});
        c.apply(*found);
    }
    if (const auto highlight = args::boolean(a, "highlight_words"))
        c.highlightWords = *highlight;
    if (const auto backing = args::string(a, "backing")) {
        const auto found = capitalisedCase<CaptionSettings::Backing>(backing);
        if (!found)
            return fail(McpError{"backing is box, outline or shadow."});
        c.backing = *found;
    }
    if (const auto font = args::string(a, "font")) {
        const auto found = capitalisedCase<CaptionSettings::Font>(font);
        if (!found)
            return fail(McpError{"font is rounded, sans, serif or mono."});
        c.font = *found;
        // Choosing a font word drops the named family. A font_name in the same call is read next,
        // so it wins over font.
        c.fontName.reset();
    }
    if (const auto name = args::string(a, "font_name")) {
        if (name->empty()) {
            c.fontName.reset();
        } else {
            const auto family = installedFamily(*name);
            if (!family)
                return fail(McpError{"No font family \"" + *name + "\" on this computer."});
            c.fontName = *family;
        }
    }
    if (const auto weight = args::string(a, "weight")) {
        if (*weight == "default") {
            c.weight.reset();
        } else {
            const std::string word = lowered(*weight);
            const auto found = std::find_if(weightWords.begin(), weightWords.end(), [&](const auto& w) { return w.first == word; });
            if (found == weightWords.end())
                return fail(McpError{"weight is default, thin, light, regular, medium, semibold, bold, heavy or black."});
            c.weight = found->second;
        }
    }
    if (const auto italic = args::boolean(a, "italic"))
        c.italic = *italic;
    if (const auto underline = args::boolean(a, "underline"))
        c.underline = *underline;
    if (const auto box = args::string(a, "box_color")) {
        const auto colour = captionColour(*box);
        if (!colour)
            return fail(McpError{"box_color is a #RRGGBB or #RRGGBBAA colour."});
        c.backColor = *colour;
    }
    if (const auto uppercase = args::boolean(a, "uppercase"))
        c.uppercase = *uppercase;
    for (const auto& [key, field] : {std::pair{"text_color", &CaptionSettings::textColor},
                                     std::pair{"highlight_color", &CaptionSettings::highlightColor}}) {
        if (const auto given = args::string(a, key)) {
            const auto colour = captionColour(*given);
            if (!colour)
                return fail(McpError{std::string(key) + " is a #RRGGBB colour."});
            c.*field = *colour;
        }
    }
    if (const auto words = args::number(a, "max_words")) {
        // The fraction is cut off before the range check, so 8.9 is accepted as 8, while 0.9
        // becomes 0 and fails.
        const double whole = std::trunc(*words);
        if (!(whole >= 1 && whole <= 8))
            return fail(McpError{"max_words is 1 to 8."});
        c.maxWords = int(whole);
    }
    if (const auto pop = args::boolean(a, "pop_word"))
        c.popWord = *pop;
    if (const auto punctuation = args::boolean(a, "punctuation"))
        c.punctuation = *punctuation;
    if (const auto language = args::string(a, "language")) {
        if (*language != "en" && *language != "fr")
            return fail(McpError{"language is en or fr."});
        c.language = *language;
    }
    // Subtitles need the narration's words in their language before they can show.
    if (c.enabled) {
        // This runs whenever the subtitles end up on, even if the call only changes a colour. With
        // no language chosen, a stored transcript in any language will do. The captions are stored
        // after it, so a failed or cancelled transcription leaves them unchanged.
        const auto stored = speech::RecordingTranscript::stored(call.project);
        if (!stored || (c.language && *c.language != stored->language)) {
            auto made = ensureTranscript(call.project, c.language, false, call.stop);
            if (!made)
                return fail(made.error());
        }
    }
    call.document.captions = c;
    // Italic on a family without a slanted face draws upright, as a styled word does: said alike.
    if (auto warning = render::captions::unshownLookNote(c))
        call.note = std::move(*warning);
    if (!c.wordStyles.empty())
        if (auto warning = render::captions::unshownNote(c, transcriptWords(editing::correctedTranscript(call.project, call.document))))
            call.note += (call.note.empty() ? "" : "\n\n") + *warning;
    return {};
}

// Turns each entry into time ranges and styles the words inside them. clear is handled first, so a
// call with both clear and words starts from no styles at all.
SettingsChange styleWords(SettingsCall& call)
{
    const Json& a = call.arguments;
    CaptionSettings c = call.document.captions;
    if (args::isTrue(a, "clear"))
        c.wordStyles.clear();
    const auto transcript = editing::correctedTranscript(call.project, call.document);
    const std::vector<speech::RecordingTranscript::Word> words =
        transcript ? transcript->words() : std::vector<speech::RecordingTranscript::Word>{};

    const auto entries = a.find("words");
    // The list is taken whole or not at all: one entry that isn't an object leaves every entry
    // unread, while clear still takes effect.
    const bool listed = entries != a.end() && entries->is_array()
                        && std::all_of(entries->begin(), entries->end(), [](const Json& e) { return e.is_object(); });
    std::vector<std::string> affected;
    if (listed) {
        for (const Json& entry : *entries) {
            const auto t = args::number(entry, "t");
            std::vector<std::pair<double, double>> ranges;
            if (const auto phrase = args::string(entry, "find")) {
                ranges = speech::occurrences(*phrase, words);
                if (ranges.empty())
                    return fail(McpError{"\"" + *phrase + "\" isn't in the transcript (get_transcript words: true lists the words)."});
                if (t) {
                    // Distance is measured to each occurrence's start. With starts at 2.0 and 9.0,
                    // a t of 6.0 keeps the one at 9.0, being 3.0 away and not 4.0. On a tie the
                    // first in the list stays, as the comparison is strict.
                    auto nearest = ranges.begin();
                    for (auto it = ranges.begin(); it != ranges.end(); ++it)
                        if (std::abs(it->first - *t) < std::abs(nearest->first - *t))
                            nearest = it;
                    ranges = {*nearest};
                }
            } else if (!t) {
                return fail(McpError{"Each entry needs t (and end) or find."});
            } else if (const auto end = args::number(entry, "end")) {
                if (!(*t < *end))
                    return fail(McpError{"No word at " + editing::f2(*t) + " s: give end too."});
                ranges = {{*t, *end}};
            } else {
                // With t alone, the word found supplies the end. The 0.06 s allowance accepts a t
                // slightly before the word: for one from 1.00 to 1.40, t = 0.95 matches because
                // 0.94 <= 0.95, and the range becomes 0.95 to 1.40.
                const auto word = std::find_if(words.begin(), words.end(),
                                               [&](const auto& w) { return w.start - 0.06 <= *t && *t < w.end; });
                if (word == words.end())
                    return fail(McpError{"No word at " + editing::f2(*t) + " s: give end too."});
                ranges = {{*t, word->end}};
            }
            for (const auto& [from, to] : ranges) {
                for (const auto& word : words) {
                    // Testing the middle keeps out neighbours that only overlap an edge. A range
                    // of 1.00 to 1.40 takes the word at 1.00 to 1.40 (middle 1.20) and skips one
                    // at 1.38 to 1.80 (middle 1.59).
                    const double middle = (word.start + word.end) / 2;
                    if (middle < from - 0.01 || middle > to + 0.01)
                        continue;
                    WordStyle style{word.start, word.end, {}, {}, {}};
                    // An entry names only what changes, so the present style is the starting
                    // point: italic given to a bold word leaves it both.
                    if (const auto current = c.wordStyle(word.start, word.end))
                        style = WordStyle{word.start, word.end, current->bold, current->italic, current->underline};
                    // The old entry is removed only after its flags were read above, and the
                    // merged one is added below, so styles don't pile up on one word.
                    std::erase_if(c.wordStyles, [&](const WordStyle& s) { return s.start <= middle && middle <= s.end; });
                    for (const auto& [key, flag] : {std::pair{"bold", &WordStyle::bold}, std::pair{"italic", &WordStyle::italic},
                                                    std::pair{"underline", &WordStyle::underline}})
                        if (const auto given = args::boolean(entry, key))
                            style.*flag = *given ? std::optional<bool>(true) : std::nullopt;
                    // A flag given as false was stored as none, so a word with no flag left gets
                    // no entry and goes back to the plain look.
                    if (style.bold || style.italic || style.underline)
                        c.wordStyles.push_back(style);
                    // Words whose style was taken back are listed too, and a word reached by two
                    // entries is listed twice.
                    affected.push_back(word.text);
                }
            }
        }
    }
    std::stable_sort(c.wordStyles.begin(), c.wordStyles.end(),
                     [](const WordStyle& x, const WordStyle& y) { return x.start < y.start; });
    call.document.captions = c;
    std::string said;
    for (const std::string& word : affected)
        said += (said.empty() ? "" : " ") + word;
    call.note = said;
    return {};
}

// Builds the reply from the saved state: a note of "hello world" with subtitles on gives "Saved:
// hello world. Styled words now:" and then the list as JSON.
std::string styleWordsAnswer(SettingsCall& call)
{
    const CaptionSettings& c = call.document.captions;
    const auto transcript = editing::correctedTranscript(call.project, call.document);
    const std::vector<TranscriptWord> words = transcriptWords(transcript);
    Json list = Json::array();
    for (const WordStyle& style : c.wordStyles) {
        const double middle = (style.start + style.end) / 2;
        // A style at 2.00 to 2.40 (middle 2.20) still finds a word at 2.01 to 2.41 (middle 2.21),
        // but not one at 2.05 to 2.45, whose middle is 0.05 away.
        const auto word = std::find_if(words.begin(), words.end(),
                                       [&](const TranscriptWord& w) { return std::abs((w.start + w.end) / 2 - middle) < 0.02; });
        // A style without a matching word is left out of the answer but stays in the document.
        if (word == words.end())
            continue;
        Json styles = Json::array();
        if (style.bold.value_or(false))
            styles.push_back("bold");
        if (style.italic.value_or(false))
            styles.push_back("italic");
        if (style.underline.value_or(false))
            styles.push_back("underline");
        list.push_back(Json{{"w", word->text}, {"t", twoDecimals(word->start)}, {"styles", styles}});
    }
    std::string text = "Saved";
    if (!call.note.empty())
        text += ": " + call.note;
    if (!c.enabled)
        text += subtitlesOff;
    text += ". Styled words now:\n" + jsonText(list);
    if (const auto warning = render::captions::unshownNote(c, words))
        text += "\n\n" + *warning;
    return text;
}

} // namespace qc::agent::settings
