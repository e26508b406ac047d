/*
 * Checks how recognised words are corrected and styled through the editor model. Each test loads
 * the same five-word narration and addresses words by index ranges that include both ends. Fixes
 * finish some time after they are asked for, so the tests wait for them before reading the result,
 * while a style can be read right after its toggle. Both are kept in the model's caption settings,
 * and correctedTranscript() puts the fixes together with the recognised words; that is why a fix
 * can be taken back and why it survives reopening.
 */
#include "EditorTestSupport.h"

#include "speech/captions/CaptionFixes.h"

namespace qc::editor::test {
namespace {

using Word = speech::RecordingTranscript::Word;
using Range = EditorModel::WordRange;

// The tests rely on these positions and times: "newark" is index 3 and "today." index 4, and a
// style from 0.2 to 1.0 s covers exactly the first three words.
speech::RecordingTranscript narration()
{
    speech::RecordingTranscript t;
    t.language = "en";
    const std::vector<Word> words{{"we", 0.2, 0.4}, {"went", 0.5, 0.8}, {"to", 0.9, 1.0}, {"newark", 1.1, 1.6},
                                  {"today.", 1.7, 1.9}};
    t.segments = {{0.2, 1.9, "we went to newark today.", words}};
    return t;
}

// A missing transcript gives an empty list, so a comparison fails with a readable difference
// instead of dereferencing nothing.
std::vector<std::string> texts(const std::optional<speech::RecordingTranscript>& t)
{
    std::vector<std::string> out;
    if (t)
        for (const auto& w : t->words())
            out.push_back(w.text);
    return out;
}

class TranscriptFixesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::FixtureSpec spec;
        spec.duration = 2;
        spec.width = 160;
        spec.height = 90;
        auto made = fixtures::makeFixturePackage(dir.path(), spec);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // with an empty project.
        ASSERT_TRUE(made) << made.error();
        project = *made;
    }
    qc::test::TempDir dir;
    RecordingProject project;
};

TEST_F(TranscriptFixesTest, AFixReplacesTheWordsAndIsKeptInTheEditsFile)
{
    {
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model) << editor.error;
        auto& model = *editor.model;
        // Nothing to fix before a transcript is loaded.
        model.fixWords({0, 0}, "hello");
        EXPECT_FALSE(model.isFixingWords());
        model.setTranscript(narration());

        // Any whitespace separates the typed words.
        model.fixWords({3, 3}, "New  York\ncity");
        EXPECT_TRUE(model.isFixingWords());
        ASSERT_TRUE(waitFor([&] { return !model.isFixingWords(); }));
        // One word became three, so "today." moved from index 4 to 6. The ranges given from here
        // on count in the corrected transcript.
        EXPECT_EQ(texts(model.correctedTranscript()),
                  (std::vector<std::string>{"we", "went", "to", "New", "York", "city", "today."}));
        ASSERT_EQ(model.captions().fixes.size(), 1u);
        EXPECT_EQ(model.captions().fixes[0].heard, "newark");
        EXPECT_EQ(model.fixedIndices(model.correctedTranscript()->words()), (std::set<std::size_t>{3, 4, 5}));
        // One fixed word in the range is enough: 2 to 3 contains "New" at 3, while 0 to 2 ends at
        // "to".
        EXPECT_TRUE(model.isFixed({2, 3}));
        EXPECT_FALSE(model.isFixed({0, 2}));

        // A fix touching an earlier one takes it in whole, keeping its words.
        model.fixWords({6, 6}, "tonight.");
        ASSERT_TRUE(waitFor([&] { return !model.isFixingWords(); }));
        // Index 6 lies directly behind the earlier fix at 3 to 5, so both become a single fix
        // whose text is the old words followed by the new one.
        ASSERT_EQ(model.captions().fixes.size(), 1u);
        EXPECT_EQ(model.captions().fixes[0].text, "New York city tonight.");

        // Out of range: ignored.
        model.fixWords({2, 40}, "x");
        EXPECT_FALSE(model.isFixingWords());
        // The autosave has to run before the scope closes this editor, or the next one would find
        // no fix in the file.
        editor.clock->advance(1s);
    }
    // Reopened, the fix is read back from "edits.cast".
    OpenEditor again(project);
    ASSERT_TRUE(again.model);
    again.model->setTranscript(narration());
    EXPECT_EQ(texts(again.model->correctedTranscript()),
              (std::vector<std::string>{"we", "went", "to", "New", "York", "city", "tonight."}));

    // Restoring brings the recognised words back.
    again.model->restoreWords({4, 4});
    // Index 4 is "York", in the middle of the joined fix. The whole fix is taken back, so "today."
    // returns along with "newark".
    EXPECT_EQ(texts(again.model->correctedTranscript()), texts(narration()));
    EXPECT_TRUE(again.model->captions().fixes.empty());
}

TEST_F(TranscriptFixesTest, TwoFixesAtOnceKeepTheFixingStateUntilBothEnd)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model);
    auto& model = *editor.model;
    model.setTranscript(narration());
    int changes = 0;
    // The comparison adds 1 for a change of the fixing state and 0 for any other field.
    QObject::connect(&model, &EditorModel::changed, [&](EditorModel::Field f) { changes += f == EditorModel::Field::isFixingWords; });
    model.fixWords({0, 0}, "We");
    // Started without waiting for the first. Were each fix to switch the state on and off by
    // itself, four changes would be counted instead of two.
    model.fixWords({3, 3}, "Newark,");
    ASSERT_TRUE(waitFor([&] { return model.captions().fixes.size() == 2; }));
    EXPECT_FALSE(model.isFixingWords());
    EXPECT_EQ(changes, 2); // on at the first, off after the last
}

TEST_F(TranscriptFixesTest, TogglingAStyle)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model);
    auto& model = *editor.model;
    model.setTranscript(narration());
    using F = EditorModel::StyleFlag;
    model.toggleStyle({1, 1}, F::bold);
    EXPECT_TRUE(model.hasStyle({1, 1}, F::bold));
    // A range has a style only when each of its words has it; "to" is not bold yet.
    EXPECT_FALSE(model.hasStyle({1, 2}, F::bold));
    // One of two bold: both become bold; again: both cleared, and nothing is stored.
    model.toggleStyle({1, 2}, F::bold);
    EXPECT_TRUE(model.hasStyle({1, 2}, F::bold));
    EXPECT_EQ(model.captions().wordStyles.size(), 2u);
    model.toggleStyle({1, 2}, F::bold);
    EXPECT_FALSE(model.hasStyle({1, 1}, F::bold));
    EXPECT_TRUE(model.captions().wordStyles.empty());

    // A style over several words is replaced by one-word styles for the toggled ones.
    CaptionSettings c = model.captions();
    // The span from 0.2 to 1.0 s lies over "we", "went" and "to", and its one set flag is italic.
    c.wordStyles = {WordStyle{0.2, 1.0, std::nullopt, true, std::nullopt}};
    model.setCaptions(c);
    model.toggleStyle({1, 1}, F::underline);
    EXPECT_TRUE(model.hasStyle({1, 1}, F::italic));
    EXPECT_TRUE(model.hasStyle({1, 1}, F::underline));
    // "we" was under the replaced span too but was not toggled, so it loses the italics with the
    // span; "went" keeps them in its own style.
    EXPECT_FALSE(model.hasStyle({0, 0}, F::italic));
    // The last word has index 4. A range that runs past it is answered with false.
    EXPECT_FALSE(model.hasStyle({0, 9}, F::italic));
}

} // namespace
} // namespace qc::editor::test
