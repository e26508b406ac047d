/*
 * Calls the functions that turn a transcript, its words and the state of model downloads into
 * sentences and positions, and compares what comes back. Nothing here builds a panel: the
 * transcripts, progress maps and failure maps are made by hand and passed in as plain values. The
 * notice tests share one pattern: a transcript says what made it, a map says which model is
 * downloading or has failed, and a notice is expected when that model would improve this
 * transcript. The last test covers the lookups by time and by index.
 */
#include "editorui/model/TranscriptFacts.h"

#include <gtest/gtest.h>

namespace qc::editorui {
namespace {

using speech::SpeechModel;
using Word = speech::RecordingTranscript::Word;

// Segments stay empty, so the sentences under test can depend on nothing but these three fields. A
// nullopt engine or alignment is a transcript that doesn't say, which is a different input from
// "system" or false.
speech::RecordingTranscript made(std::string language, std::optional<std::string> engine, std::optional<bool> aligned)
{
    speech::RecordingTranscript t;
    t.language = std::move(language);
    t.engine = std::move(engine);
    t.aligned = aligned;
    return t;
}

TEST(TranscriptFactsTest, RecognitionLines)
{
    // The phrase about word times needs aligned to be true; false and nullopt both leave it out. A
    // fix count of 0 adds no sentence, 1 takes the singular and 3 the plural.
    EXPECT_EQ(recognitionLine(made("en", "parakeet", true), 0), "English, heard by Parakeet, word times fitted to the voice.");
    EXPECT_EQ(recognitionLine(made("fr", "whisper", false), 3), "French, heard by Whisper. 3 fixes applied.");
    EXPECT_EQ(recognitionLine(made("en", std::nullopt, std::nullopt), 1), "English, heard by pocketsphinx. 1 fix applied.");
}

TEST(TranscriptFactsTest, DownloadNotices)
{
    // Progress is a fraction from 0 to 1, and the key decides which improvement the notice talks
    // about.
    const std::map<SpeechModel, double> whisper{{SpeechModel::whisper(), 0.416}};
    const std::map<SpeechModel, double> parakeet{{SpeechModel::parakeet(), 0.5}};
    const std::map<SpeechModel, double> aligner{{SpeechModel::aligner("en"), 0.25}};
    auto notice = downloadNotice(made("fr", "parakeet", true), whisper, false);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "This transcript was made with Parakeet (French). A better French model is downloading in the "
                            "background (574 MB, once): the transcript updates by itself once it's installed. Your "
                            "fixes are kept.");
    // The number from the map comes through unchanged, not rounded to a percentage.
    EXPECT_EQ(notice->progress, 0.416);
    // No engine named: the system recogniser, which Parakeet improves on.
    notice = downloadNotice(made("en", std::nullopt, true), parakeet, false);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text.startsWith("This transcript was made with pocketsphinx (English). A better speech model"));
    // The same aligner download gives a notice here and none three lines on: the two transcripts
    // differ in nothing but the aligned flag.
    notice = downloadNotice(made("en", "parakeet", false), aligner, false);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text.contains("180 MB"));
    EXPECT_FALSE(downloadNotice(made("en", "parakeet", true), aligner, false)) << "already fitted to the voice";
    // With the last argument true a notice appears though no download is listed, and its progress
    // is then empty, not 0. The same call with false gives no notice at all.
    notice = downloadNotice(made("en", "system", true), {}, true);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->progress);
    // No transcript means no notice, even with a download running and the flag set.
    EXPECT_FALSE(downloadNotice(std::nullopt, whisper, true));
    EXPECT_FALSE(downloadNotice(made("en", "system", true), {}, false));
}

// A failed download is told only where it would have made the shown transcript better, and not
// while the model downloads again; the sentence carries the failure's own words.
TEST(TranscriptFactsTest, FailedDownloadNotices)
{
    const std::string offline = "The download from example.org failed (Could not resolve host). Check your connection and "
                                "try again.";
    // An empty starts means that no notice is expected; otherwise it holds the opening words.
    // QStringLiteral texts and the failure's std::string meet in the checks below.
    struct Case {
        const char* what;
        speech::RecordingTranscript transcript;
        SpeechModel failed;
        bool downloadingAgain;
        std::optional<QString> starts;
    };
    // The first three cases must give a notice. The other four each change one thing in one of
    // them, such as the engine, the alignment, the aligner's language or a new download, and that
    // alone must silence it.
    const Case cases[] = {
        {"the desktop's English, Parakeet failed", made("en", "system", true), SpeechModel::parakeet(), false,
         QStringLiteral("This transcript was made with pocketsphinx (English) and stays as it is. The speech model couldn't be downloaded. ")},
        {"Parakeet's French, Whisper failed", made("fr", "parakeet", true), SpeechModel::whisper(), false,
         QStringLiteral("This transcript was made with Parakeet (French) and stays as it is. The French speech model couldn't")},
        {"not fitted to the voice, the aligner failed", made("en", "parakeet", false), SpeechModel::aligner("en"), false,
         QStringLiteral("Word times are approximate. The word-timing model couldn't be downloaded. ")},
        {"made by Parakeet already", made("en", "parakeet", true), SpeechModel::parakeet(), false, std::nullopt},
        {"fitted already", made("en", "parakeet", true), SpeechModel::aligner("en"), false, std::nullopt},
        {"another language's aligner", made("en", "parakeet", false), SpeechModel::aligner("fr"), false, std::nullopt},
        {"downloading again", made("en", "system", true), SpeechModel::parakeet(), true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<SpeechModel, std::string> failures{{c.failed, offline}};
        std::map<SpeechModel, double> progress;
        if (c.downloadingAgain)
            progress[c.failed] = 0.1;
        const auto notice = failedDownloadNotice(c.transcript, failures, progress);
        // Both must be present or both absent, so past the continue below notice and starts can
        // each be dereferenced. A mismatch ends the whole test, and the cases after it don't run.
        ASSERT_EQ(notice.has_value(), c.starts.has_value());
        if (!notice)
            continue;
        EXPECT_TRUE(notice->failed);
        EXPECT_FALSE(notice->progress);
        EXPECT_TRUE(notice->text.startsWith(*c.starts)) << notice->text.toStdString();
        EXPECT_TRUE(notice->text.contains(QString::fromStdString(offline)));
        EXPECT_TRUE(notice->text.endsWith(QStringLiteral("Transcribe Again tries once more; the Speech page of Settings "
                                                         "downloads it too.")));
    }
    EXPECT_FALSE(failedDownloadNotice(std::nullopt, {{SpeechModel::parakeet(), offline}}, {}));
}

TEST(TranscriptFactsTest, CurrentAndCutWordsAndTheirTips)
{
    // The gaps matter: "b" ends at 2.5 and "c" starts at 3.0, so 2.9 falls in a pause.
    const std::vector<Word> words{{"a", 1.0, 1.2}, {"b", 2.0, 2.5}, {"c", 3.0, 3.5}};
    EXPECT_EQ(currentWord(words, 0.5), std::nullopt);
    // 5 ms before "b" starts already counts as "b", so a position that lands a hair early doesn't
    // show the word before.
    EXPECT_EQ(currentWord(words, 1.995), 1u);
    EXPECT_EQ(currentWord(words, 2.9), 1u) << "through the pause";
    EXPECT_EQ(currentWord(words, 9), 2u);

    CutEdit cut;
    cut.start = 2.0;
    // The cut ends 10 ms before the word does and still counts as covering it. Starting 10 ms
    // late, as tried next, does not.
    cut.end = 2.49;
    EXPECT_TRUE(isCut(words[1], {cut}));
    EXPECT_FALSE(isCut(words[0], {cut}));
    cut.start = 2.01;
    EXPECT_FALSE(isCut(words[1], {cut})) << "starts before the cut";

    CaptionSettings captions;
    EXPECT_EQ(wordToolTip({"x", 12.34, 12.5}, true, {}, captions), "12.34 s (cut out)");
    captions.fontName = "Foo";
    EXPECT_EQ(wordToolTip({"x", 1, 2}, false, {"italic", "bold"}, captions),
              "1.00 s\nFoo has no italic or bold face: the subtitles show this word without it.");

    speech::RecordingTranscript t;
    // The words of both segments form one running list. The first segment holds indexes 0 and 1,
    // so the second starts at 2, and word 1 belongs to the last segment starting at or before it,
    // segment 0.
    t.segments = {{0, 1, "a b", {words[0], words[1]}}, {2, 3, "c", {words[2]}}};
    const WordList list = WordList::of(t);
    EXPECT_EQ(list.segmentStarts, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(list.segmentOf(1), 0u);
    EXPECT_EQ(list.segmentOf(2), 1u);
}

} // namespace
} // namespace qc::editorui
