/*
 * Checks how a transcript is written to and read from JSON, and the word queries that work on its
 * timings. The file tests either decode a string directly or put a transcript.cast in a temporary
 * folder and read it through a project. The word tests build their transcript in memory, with
 * timings in seconds, so no file is involved.
 */
#include "speech/transcript/RecordingTranscript.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc::speech {
namespace {

using Word = RecordingTranscript::Word;

void writeFile(const std::filesystem::path& folder, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // reader opens the file.
    std::ofstream(folder / "transcript.cast", std::ios::binary) << text;
}

TEST(TranscriptFile, RoundTripsEveryFieldExactly)
{
    RecordingTranscript t;
    t.language = "fr";
    // 0.9000000000000001 is a neighbour of 0.9 among doubles: a writer that rounds to 15 digits
    // would give 0.9 and fail the equality below.
    t.segments = RecordingTranscript::sentences(std::vector<Word>{{"Bonjour,", 0.1, 0.4}, {"« monde »!", 0.5, 0.9000000000000001}});
    t.aligned = true;
    t.engine = "system";
    const std::string text = t.encoded();
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
    auto back = RecordingTranscript::decoded(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
}

TEST(TranscriptFile, ReadersTurnEveryFaultIntoNone)
{
    // One valid segment shared by several cases, so that only the version or language can decide
    // their outcome.
    const std::string segments = R"("segments":[{"start":0,"end":1,"text":"hi","words":[{"text":"hi","start":0,"end":1}]}])";
    // The two expectations are separate because the readers differ: version 8 stores nothing yet
    // still yields "fr", while "de" is stored but yields no language.
    struct Case {
        std::string file;
        bool stored;
        std::optional<std::string> language;
    };
    const Case cases[] = {
        {R"({"version":9,"language":"en",)" + segments + "}", true, "en"},
        {R"({"version":8,"language":"fr",)" + segments + "}", false, "fr"},    // old version: language still read
        {R"({"version":9,"language":"de",)" + segments + "}", true, std::nullopt}, // other language: stored only
        {R"({"version":9.5,"language":"en",)" + segments + "}", false, "en"},  // version not an integer
        {R"({"version":9,"language":"en","segments":[{"start":0,"end":1,"text":"hi"}]})", false, "en"}, // no words
        {R"({"version":9,"language":"en","segments":[{"start":"0","end":1,"text":"hi","words":[]}]})", false, "en"},
        {R"({"version":9,"language":"en","segments":[],"aligned":"yes"})", false, "en"},
        {R"({"version":9,"language":"en","segments":[],"other":1})", true, "en"}, // unknown keys are fine
        {R"({"version":9,"segments":[]})", false, std::nullopt},
        {"not json", false, std::nullopt},
        {"[1,2]", false, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new folder per case keeps one case's file from answering for the next.
        test::TempDir dir;
        writeFile(dir.path(), c.file);
        const RecordingProject project{dir.path()};
        EXPECT_EQ(RecordingTranscript::stored(project).has_value(), c.stored) << c.file;
        EXPECT_EQ(RecordingTranscript::storedLanguage(project), c.language) << c.file;
    }
    test::TempDir empty;
    EXPECT_FALSE(RecordingTranscript::stored(RecordingProject{empty.path()}));
}

TEST(TranscriptFile, OlderFilesDecodeWithoutTheirNotes)
{
    auto t = RecordingTranscript::decoded(R"({"version":9,"language":"en","segments":[]})");
    ASSERT_TRUE(t);
    // An absent key must stay distinct from a stored false.
    EXPECT_FALSE(t->aligned.has_value());
    EXPECT_FALSE(t->engine.has_value());
}

RecordingTranscript transcriptOf(std::vector<Word> words, std::string language = "en")
{
    RecordingTranscript t;
    t.language = std::move(language);
    t.segments = RecordingTranscript::sentences(words);
    return t;
}

TEST(TranscriptWords, KeysFillersAndWordsSaid)
{
    // Case and outer punctuation go, including non-ASCII marks, but a hyphen inside the word
    // stays.
    EXPECT_EQ(RecordingTranscript::wordKey("(Um),"), "um");
    EXPECT_EQ(RecordingTranscript::wordKey("«Euh…»"), "euh");
    EXPECT_EQ(RecordingTranscript::wordKey("um-uh"), "um-uh");
    EXPECT_EQ(RecordingTranscript::wordKey("$5%"), "5");
    EXPECT_TRUE(RecordingTranscript::fillers("fr").contains("ben"));
    EXPECT_FALSE(RecordingTranscript::fillers("fr").contains("um"));
    EXPECT_TRUE(RecordingTranscript::fillers("de").contains("um"));

    const auto t = transcriptOf({{"So", 0.0, 0.3}, {"um,", 0.4, 0.6}, {"this", 0.7, 1.0}, {"works", 1.0, 1.5}});
    auto texts = [](const std::vector<Word>& ws) {
        std::vector<std::string> out;
        for (const Word& w : ws)
            out.push_back(w.text);
        return out;
    };
    EXPECT_EQ(texts(t.wordsSaid(0.1, 0.2)), std::vector<std::string>{"So"});        // inside one word
    // "So" ends at 0.3 and "this" starts at 0.7, so sharing only an endpoint does not count as
    // overlap.
    EXPECT_EQ(texts(t.wordsSaid(0.3, 0.7)), std::vector<std::string>{});            // touches only; filler dropped
    EXPECT_EQ(texts(t.wordsSaid(0.0, 1.2)), (std::vector<std::string>{"So", "this", "works"}));
}

TEST(TranscriptWords, SpeechEnd)
{
    const auto t = transcriptOf({{"first", 8.0, 9.0}, {"hello", 10.0, 11.0}});
    // "first" ends before 9.5, so "hello" decides: 0.7 s after its start, 0.3 s before its end.
    EXPECT_NEAR(*t.speechEnd(9.5, 20), 10.7, 1e-9);
    const auto shortWord = transcriptOf({{"a", 10.0, 10.1}});
    EXPECT_NEAR(*shortWord.speechEnd(9, 20), 10.2, 1e-9); // span raised to 0.2
    EXPECT_FALSE(t.speechEnd(9.5, 20, [](double, double) { return false; }));
    bool asked = false;
    // An empty range gives no answer, and must do so without consulting the callback.
    EXPECT_FALSE(t.speechEnd(5, 5, [&](double, double) { asked = true; return true; }));
    EXPECT_FALSE(asked);
    // The voice is heard up to 10.5: the answer is the latest grid point whose 0.1 s before holds it.
    auto end = t.speechEnd(9.5, 12, [](double a, double) { return a < 10.5; });
    ASSERT_TRUE(end);
    // At 10.58 the stretch begins at 10.48, before 10.5; at 10.60 it would begin at 10.5 and fail.
    EXPECT_NEAR(*end, 10.58, 1e-6);
}

} // namespace
} // namespace qc::speech
