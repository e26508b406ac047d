// The subtitle and transcript tools through the real server on pipes: refused arguments, the
// caption look in "edits.cast", word styles and transcript fixes against a written transcript,
// and subtitles turned on over a spoken narration.
#include "EditTakes.h"
#include "SavedSummary.h"
#include "NarratedPackage.h"

#include "speech/transcript/RecordingTranscript.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qc::test {
namespace {

namespace fs = std::filesystem;

// "Open the settings menu. Open it again." as heard, with "settings" misheard as "setting's".
void writeTranscript(const RecordingProject& project)
{
    // The times are set by hand so that tests can aim at exact seconds. Nothing is said between
    // 2.5 and 4.0, and the refusals at 3.00 s, at 3.20 s and from 2.60 to 3.90 s depend on that
    // gap.
    speech::RecordingTranscript transcript;
    transcript.language = "en";
    transcript.aligned = true;
    speech::RecordingTranscript::Segment first;
    // Each word begins where the one before ends, so there is no silence inside the sentence. A
    // time such as 1.6 falls in "setting's", which runs from 1.45 to 2.0.
    first.words = {{"Open", 1.0, 1.3}, {"the", 1.3, 1.45}, {"setting's", 1.45, 2.0}, {"menu.", 2.0, 2.5}};
    first.start = 1.0;
    first.end = 2.5;
    first.text = "Open the setting's menu.";
    speech::RecordingTranscript::Segment second;
    second.words = {{"Open", 4.0, 4.3}, {"it", 4.3, 4.5}, {"again.", 4.5, 5.0}};
    second.start = 4.0;
    second.end = 5.0;
    second.text = "Open it again.";
    transcript.segments = {first, second};
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // server can read it.
    std::ofstream(project.url(RecordingProject::DataFile::transcript)) << transcript.encoded();
}

// GoogleTest builds a new fixture object for each test, so no test sees edits another one saved.
// The server is a local of each test body and is gone before the home is.
class CaptionTools : public ::testing::Test {
protected:
    // The take has to exist first, since the transcript is written into its package. Both are in
    // place before a test starts its server.
    void SetUp() override
    {
        take = makeEditTake(home, smallSpec("Take", 6));
        writeTranscript(take);
    }

    AgentHome home;
    RecordingProject take;
};

TEST_F(CaptionTools, RefusedArgumentsAnswerWithTheirSentenceAndSaveNothing)
{
    ServerProcess server(home.environment());
    // Values sit just outside their range where there is one: 0.59 below 0.6, and 9 and 0.5 around
    // 1 to 8. Case counts for "One_word" and "Default", though the next test has "TOP" and "Bold"
    // accepted. A time given as true isn't taken for 1. The phrase from 1.0 to 40 is 39 s long,
    // over the limit of 30, while 2.6 to 3.9 is well formed but falls in the silence.
    const std::vector<Refusal> cases{
        {"set_captions", {{"position", "middle"}}, "position is bottom or top."},
        {"set_captions", {{"size", 0.59}}, "size is 0.6 to 1.8."},
        {"set_captions", {{"size", 1e308}}, "size is 0.6 to 1.8."},
        {"set_captions", {{"preset", "One_word"}}, "preset is classic, bold, clean or one_word."},
        {"set_captions", {{"backing", "glow"}}, "backing is box, outline or shadow."},
        {"set_captions", {{"font", "script"}}, "font is rounded, sans, serif or mono."},
        {"set_captions", {{"font_name", "No Such Family 42"}}, "No font family \"No Such Family 42\" on this computer."},
        {"set_captions", {{"weight", "Default"}}, "weight is default, thin, light, regular, medium, semibold, bold, heavy or black."},
        {"set_captions", {{"box_color", "#123"}}, "box_color is a #RRGGBB or #RRGGBBAA colour."},
        {"set_captions", {{"text_color", "red"}}, "text_color is a #RRGGBB colour."},
        {"set_captions", {{"highlight_color", "#12345"}}, "highlight_color is a #RRGGBB colour."},
        {"set_captions", {{"max_words", 9}}, "max_words is 1 to 8."},
        {"set_captions", {{"max_words", 0.5}}, "max_words is 1 to 8."},
        {"set_captions", {{"language", "de"}}, "language is en or fr."},
        {"set_language", json::object(), "language is en or fr."},
        {"set_language", {{"language", "de"}}, "language is en or fr."},
        {"style_words", {{"words", {{{"bold", true}}}}}, "Each entry needs t (and end) or find."},
        {"style_words", {{"words", {{{"find", "closed"}, {"bold", true}}}}},
         "\"closed\" isn't in the transcript (get_transcript words: true lists the words)."},
        {"style_words", {{"words", {{{"t", 3.0}, {"bold", true}}}}}, "No word at 3.00 s: give end too."},
        {"style_words", {{"words", {{{"t", 2.0}, {"end", 1.0}, {"bold", true}}}}}, "No word at 2.00 s: give end too."},
        {"fix_transcript", {{"remove", {12.5}}}, "No fix starts at 12.50 s."},
        {"fix_transcript", {{"fixes", {{{"t", 1.0}}}}}, "Each fix is {t, end?, text} or {find, t?, text}."},
        {"fix_transcript", {{"fixes", {{{"t", true}, {"text", "x"}}}}}, "Each fix needs t (and end) or find."},
        {"fix_transcript", {{"fixes", {{{"find", "closed"}, {"text", "x"}}}}},
         "\"closed\" isn't heard anywhere in the transcript (get_transcript words: true lists the words as heard)."},
        {"fix_transcript", {{"fixes", {{{"t", 3.2}, {"text", "x"}}}}},
         "No word at 3.20 s: give end too (get_transcript words: true lists each word's t and end)."},
        {"fix_transcript", {{"fixes", {{{"t", 1.0}, {"end", 40}, {"text", "x"}}}}},
         "A fix covers a phrase: t from 0, end at most 30 s after it."},
        {"fix_transcript", {{"fixes", {{{"t", -1}, {"end", 2}, {"text", "x"}}}}},
         "A fix covers a phrase: t from 0, end at most 30 s after it."},
        {"fix_transcript", {{"fixes", {{{"t", 2.6}, {"end", 3.9}, {"text", "x"}}}}},
         "Nothing is heard between 2.60 and 3.90 s (get_transcript words: true lists the words with their times)."},
    };
    // Read before the first refused call. Comparing the whole text catches any write that changes
    // the file, not just a changed caption setting.
    const std::string before = editsText(take);
    expectRefusals(server, cases, "Take");
    EXPECT_EQ(editsText(take), before);
}

TEST_F(CaptionTools, LookLandsInTheEditsAndReadsBackInTheSummary)
{
    ServerProcess server(home.environment());
    // A preset with other settings on top of it. The values are normalised on the way in: 5.9
    // words is cut to 5, not rounded to 6, "TOP" becomes "top", the colour gains its # and
    // capitals, and the family takes the spelling "DejaVu Sans". A size of 1.8 shows that the
    // upper limit is itself allowed.
    json s = summaryOf(callTool(server, "set_captions",
                                {{"id", "Take"}, {"preset", "bold"}, {"max_words", 5.9}, {"position", "TOP"},
                                 {"text_color", "ffd60a"}, {"box_color", "#00000080"}, {"font_name", "dejavu sans"},
                                 {"weight", "Bold"}, {"size", 1.8}}));
    // Reads "custom" because the call also set values of its own over the preset.
    EXPECT_EQ(s["captions"]["preset"], "custom");
    EXPECT_EQ(s["captions"]["max_words"], 5);
    EXPECT_EQ(s["captions"]["position"], "top");
    EXPECT_EQ(s["captions"]["font"], "DejaVu Sans");
    EXPECT_EQ(s["captions"]["weight"], "bold");
    // The call passed neither a backing nor uppercase: outline here and the capitals checked below
    // come with the bold preset.
    EXPECT_EQ(s["captions"]["backing"], "outline");
    const CaptionSettings stored = editsOf(take).captions;
    EXPECT_EQ(stored.textColor, "#FFD60A");
    EXPECT_EQ(stored.backColor, "#00000080");
    EXPECT_EQ(stored.weight, 9);
    EXPECT_EQ(stored.fontName, "DejaVu Sans");
    EXPECT_TRUE(stored.uppercase);
    // The look can be set while subtitles are off, and setting it doesn't turn them on.
    EXPECT_FALSE(stored.enabled);

    // A built-in family takes the place of a chosen one; a preset alone reads as itself.
    s = summaryOf(callTool(server, "set_captions", {{"id", "Take"}, {"font", "serif"}}));
    EXPECT_EQ(s["captions"]["font"], "serif");
    s = summaryOf(callTool(server, "set_captions", {{"id", "Take"}, {"preset", "one_word"}, {"uppercase", false}}));
    EXPECT_EQ(s["captions"]["preset"], "custom");
    // The limit of one word comes from the preset, although the changed uppercase makes the whole
    // look read as custom.
    EXPECT_EQ(editsOf(take).captions.maxWords, 1);
    s = summaryOf(callTool(server, "set_captions", {{"id", "Take"}, {"preset", "clean"}}));
    EXPECT_EQ(s["captions"]["preset"], "clean");
    // Changing the look leaves no second transcript file beside the first.
    EXPECT_FALSE(fs::exists(take.url(RecordingProject::DataFile::transcript).string() + ".new"));
}

// Italic for all the words on a family with no slanted face draws upright: the reply says so, as
// style_words does for a word, and says nothing once the family has one.
TEST_F(CaptionTools, ItalicOnAFamilyWithoutASlantedFaceIsSaid)
{
    ServerProcess server(home.environment());
    const std::string warning = "Warning: the subtitle font DejaVu Math TeX Gyre has no italic face, so the subtitles "
                                "stay upright. Pick a font that has one (set_captions font / font_name) or tell the person.";
    // Needs this font installed on the computer, since an unknown family is refused. The call
    // succeeds and saves: the missing face is a warning, not an error.
    Reply reply = callTool(server, "set_captions", {{"id", "Take"}, {"font_name", "DejaVu Math TeX Gyre"}, {"italic", true}});
    ASSERT_FALSE(reply.failed) << reply.text;
    EXPECT_NE(reply.text.find(warning), std::string::npos) << reply.text;
    EXPECT_TRUE(editsOf(take).captions.italic) << "the choice is kept for a font that has the face";
    // Another change while the family stays says it again; a family with italics says nothing.
    reply = callTool(server, "set_captions", {{"id", "Take"}, {"size", 1.2}});
    EXPECT_NE(reply.text.find(warning), std::string::npos) << reply.text;
    // The call leaves italic alone, so it is the change of family that ends the warning.
    reply = callTool(server, "set_captions", {{"id", "Take"}, {"font", "serif"}});
    EXPECT_EQ(reply.text.find("Warning"), std::string::npos) << reply.text;
}

TEST_F(CaptionTools, WordsAreStyledByTimeAndByText)
{
    ServerProcess server(home.environment());
    // The time 1.0 hits the first "Open". For the second entry the text is matched without regard
    // to case, and t says which occurrence is meant: 3.9 leads to the "Open" at 4.0, not the one
    // at 1.0.
    Reply reply = callTool(server, "style_words",
                           {{"id", "Take"}, {"words", {{{"t", 1.0}, {"bold", true}, {"italic", true}},
                                                       {{"find", "open"}, {"t", 3.9}, {"underline", true}}}}});
    ASSERT_FALSE(reply.failed) << reply.text;
    // A search backwards from position 0 can match nowhere but at the start, so this checks how
    // the reply begins.
    EXPECT_EQ(reply.text.rfind("Saved: Open Open (subtitles are off: set_captions enabled: true shows them). Styled words now:\n", 0), 0u)
        << reply.text;
    // The first line of the reply is a sentence and the JSON list starts after its line break.
    json listed = json::parse(reply.text.substr(reply.text.find('\n') + 1));
    EXPECT_EQ(listed, json::parse(R"([{"w": "Open", "t": 1.0, "styles": ["bold", "italic"]},
                                      {"w": "Open", "t": 4.0, "styles": ["underline"]}])"));

    // false takes a style back; a word left without any loses its entry.
    reply = callTool(server, "style_words", {{"id", "Take"}, {"words", {{{"t", 1.05}, {"bold", false}},
                                                                        {{"t", 4.0}, {"underline", false}}}}});
    ASSERT_FALSE(reply.failed) << reply.text;
    auto styles = editsOf(take).captions.wordStyles;
    // The "Open" at 4.0 had underline alone, so its entry is gone. The time 1.05 lies within the
    // first "Open", 1.0 to 1.3, and so changes that entry, whose start stays 1.0.
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].start, 1.0);
    EXPECT_FALSE(styles[0].bold);
    EXPECT_EQ(styles[0].italic, true);

    reply = callTool(server, "style_words", {{"id", "Take"}, {"clear", true}});
    EXPECT_EQ(reply.text, "Saved (subtitles are off: set_captions enabled: true shows them). Styled words now:\n[]");
    EXPECT_TRUE(editsOf(take).captions.wordStyles.empty());
}

TEST_F(CaptionTools, TranscriptFixesByTimeAndTextAreListedAndTakenBack)
{
    ServerProcess server(home.environment());
    // The first entry gives no end and has spaces around its text. The second finds two words by
    // their text and replaces them with nothing, which takes them out of the sentence.
    Reply reply = callTool(server, "fix_transcript",
                           {{"id", "Take"}, {"fixes", {{{"t", 1.6}, {"text", " settings "}}, {{"find", "it again"}, {"text", ""}}}}});
    ASSERT_FALSE(reply.failed) << reply.text;
    const std::string opening = "Saved (subtitles are off: set_captions enabled: true shows them). Transcript fixes now:\n";
    ASSERT_EQ(reply.text.rfind(opening, 0), 0u) << reply.text;
    json listed = json::parse(reply.text.substr(opening.size()));
    ASSERT_EQ(listed.size(), 2u) << listed.dump();
    // The start stays as given, 1.6, and isn't moved back to the word's 1.45. The missing end is
    // filled in from the word, 2.0.
    EXPECT_EQ(listed[0]["t"], 1.6);
    EXPECT_EQ(listed[0]["end"], 2.0);
    EXPECT_EQ(listed[0]["text"], "settings");
    EXPECT_EQ(listed[0]["sentence_now"], "Open the settings menu.");
    // The entry with replacement text has a timing; the one that removes words has none.
    EXPECT_TRUE(listed[0].contains("timing"));
    EXPECT_EQ(listed[1]["text"], "");
    EXPECT_FALSE(listed[1].contains("timing"));
    // Reading with a default makes a missing key fail the check instead of throwing.
    EXPECT_EQ(listed[1].value("sentence_now", "").rfind("Open", 0), 0u) << listed[1].dump();
    auto fixes = editsOf(take).captions.fixes;
    ASSERT_EQ(fixes.size(), 2u);
    // The words as heard are kept beside the new text.
    EXPECT_EQ(fixes[0].heard, "setting's");

    // A new fix over an older one replaces it; remove takes one back by its listed time.
    reply = callTool(server, "fix_transcript", {{"id", "Take"}, {"fixes", {{{"t", 1.45}, {"end", 2.5}, {"text", "settings menu"}}}},
                                                {"remove", {4.3}}});
    ASSERT_FALSE(reply.failed) << reply.text;
    fixes = editsOf(take).captions.fixes;
    // The span from 1.45 to 2.5 covers the older one from 1.6 to 2.0, which it replaces. The
    // removal at 4.3, where "it" starts, takes back the other, so one is left of the three ever
    // made.
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_EQ(fixes[0].text, "settings menu");

    // Called under another tool name, and the answer has the same form as that of fix_transcript.
    reply = callTool(server, "fix_captions", {{"id", "Take"}, {"clear", true}});
    EXPECT_EQ(reply.text, opening + "[]");
    EXPECT_TRUE(editsOf(take).captions.fixes.empty());
}

TEST_F(CaptionTools, LanguageKeptWhenItFitsAndUnchangedWhenTranscribingFails)
{
    ServerProcess server(home.environment());
    // One transcript fix and one styled word are saved first, so that the checks below would
    // notice if a language call dropped either.
    ASSERT_FALSE(callTool(server, "fix_transcript", {{"id", "Take"}, {"fixes", {{{"t", 1.45}, {"text", "settings"}}}}}).failed);
    ASSERT_FALSE(callTool(server, "style_words", {{"id", "Take"}, {"words", {{{"t", 1.0}, {"bold", true}}}}}).failed);

    Reply reply = callTool(server, "set_language", {{"id", "Take"}, {"language", "en"}});
    // The opening words are quoted as they were heard, with "setting's", even though a fix for
    // that word is saved.
    EXPECT_EQ(reply.text, "Already en: kept the transcript (again: true transcribes it anew). It starts: \"Open the "
                          "setting's menu. Open it again.\" Read it all with get_transcript.");
    CaptionSettings captions = editsOf(take).captions;
    EXPECT_EQ(captions.language, "en");
    EXPECT_EQ(captions.fixes.size(), 1u);
    EXPECT_EQ(captions.wordStyles.size(), 1u);

    // This take has no microphone: French cannot be heard, and nothing of the call is kept.
    reply = callTool(server, "set_language", {{"id", "Take"}, {"language", "fr"}});
    EXPECT_TRUE(reply.failed) << reply.text;
    EXPECT_FALSE(reply.text.empty());
    // Read again from the file: the language must not have moved to French ahead of a transcript
    // that was never made, and the fix and the style must still be there.
    captions = editsOf(take).captions;
    EXPECT_EQ(captions.language, "en");
    EXPECT_EQ(captions.fixes.size(), 1u);
    EXPECT_EQ(captions.wordStyles.size(), 1u);
    // Nor does turning subtitles on save them when no transcript can be made in their language.
    reply = callTool(server, "set_captions", {{"id", "Take"}, {"enabled", true}, {"language", "fr"}});
    EXPECT_TRUE(reply.failed) << reply.text;
    EXPECT_FALSE(editsOf(take).captions.enabled);
}

TEST(NarratedCaptions, TurningSubtitlesOnTranscribesAndTheFrameShowsThem)
{
    AgentHome home;
    auto made = speech::test::narratedPackage(home.recordingsFolder());
    ASSERT_TRUE(made) << "espeak-ng and ffmpeg make the narrated take";
    // An empty edits file, so both frames are drawn from the same starting point and the subtitles
    // are what changes between them.
    std::ofstream(made->url(RecordingProject::DataFile::edits)) << "{}";
    ServerProcess server(home.environment());

    // Fetches one edited frame at time t. The picture is the second content item of the reply, a
    // JPEG in base64. If its data is missing, the result is a null image, which the checks on both
    // frames below catch. The long wait leaves time for rendering.
    const auto frameAt = [&server](int id, double t) {
        server.call(id, "get_edited_frames", {{"id", "Narrated"}, {"times", {t}}});
        const json response = server.awaitResponse(id, std::chrono::minutes(2));
        EXPECT_FALSE(isToolError(response)) << response.dump();
        return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(
                                    response["result"]["content"][1].value("data", ""))), "JPEG");
    };
    // Has to be taken before subtitles are turned on, as it is the picture the later frame is
    // compared with.
    const QImage without = frameAt(1, 1.2);

    // Turning subtitles on makes the transcript within the same call, which is why the answer may
    // take minutes.
    server.call(2, "set_captions", {{"id", "Narrated"}, {"enabled", true}, {"backing", "box"}});
    const json response = server.awaitResponse(2, std::chrono::minutes(3));
    const std::string text = firstText(response);
    ASSERT_FALSE(isToolError(response)) << text;
    // This call didn't go through callTool, because of its longer wait, so the reply is put
    // together by hand from the text and a failed flag of false.
    EXPECT_EQ(summaryOf({text, false})["captions"]["enabled"], true);
    const auto transcript = speech::RecordingTranscript::stored(*made);
    ASSERT_TRUE(transcript);
    EXPECT_FALSE(transcript->words().empty());

    // The subtitle box lies over the lower part of the picture while the first sentence is said
    // (from 0.5 s).
    const QImage with = frameAt(3, 1.2);
    // Once the first frame is known to be a real image, equal sizes rule out a null second one and
    // keep each pixel read below inside both pictures.
    ASSERT_FALSE(without.isNull());
    ASSERT_EQ(with.size(), without.size());
    int changed = 0;
    for (int y = with.height() / 2; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            // Adds up the differences of the three channels. Small shifts from JPEG compression
            // stay uncounted: 20 on each channel makes 60, which isn't over the limit.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                ++changed;
        }
    // The limit is a hundredth of the whole frame, though the lower half alone is searched. A
    // frame of 1000 by 500 would need more than 5000 changed pixels.
    EXPECT_GT(changed, with.width() * with.height() / 100) << "no subtitle drawn";
}

} // namespace
} // namespace qc::test
