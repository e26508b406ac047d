/*
 * Checks how stretches of typing are suggested, counted, turned into sections, merged and resized.
 * typingSuggestions() offers the bursts found in the recorded keys that no section overlaps,
 * speedUp() makes a section from a burst, and the merging calls widen a section over its
 * neighbours. Sections and suggestions therefore depend on each other: adding or widening a
 * section takes suggestions away, and later calls in a test build on that. The numbers come from
 * the shared recording, except in the test that builds a package without keys.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

// Makes a section whose id is derived from its name, so sections that must be told apart need
// different names. Fields not set here, such as pace and removeTypos, keep their defaults.
TypingEdit section(double start, double end, const std::string& name)
{
    TypingEdit e;
    e.id = Uuid::fromName(name);
    e.start = start;
    e.end = end;
    return e;
}

// The shared recording types at 10.0...10.8 (the third key deletes) and 30.0...31.5.
TEST(TypingTest, SuggestionsAreTheBurstsNoSectionOverlaps)
{
    Editor editor;
    auto suggestions = editor->typingSuggestions();
    ASSERT_EQ(suggestions.size(), 2u);
    // A burst is wider than its keys: it starts 0.15 s before the key at 10.0 and ends 0.4 s after
    // the one at 10.8.
    EXPECT_NEAR(suggestions[0].start, 9.85, 1e-9);
    EXPECT_NEAR(suggestions[0].end, 11.2, 1e-9);
    EXPECT_EQ(suggestions[0].keyCount, 5);
    editor->setTypingEdits({section(suggestions[0].start, suggestions[0].end, "a")});
    EXPECT_EQ(editor->typingSuggestions().size(), 1u);
    // Touching is not overlapping.
    editor->setTypingEdits({section(suggestions[0].end, 12, "a")});
    EXPECT_EQ(editor->typingSuggestions().size(), 2u);
}

TEST(TypingTest, KeysAndTyposAreCountedInsideTheSection)
{
    Editor editor;
    struct Case {
        TypingEdit edit;
        std::int64_t keys;
        std::int64_t typos;
    };
    auto keptTypos = section(9, 12, "kept");
    keptTypos.removeTypos = false;
    // One delete counts as two typos, itself and the key it takes back. From 10.3 on, three of the
    // five keys are left, the delete first among them. With removeTypos off the keys still count
    // but the typos do not.
    for (const auto& c : std::vector<Case>{
             {section(9, 12, "all"), 5, 2},
             // Starts on a key and ends on one: the first counts, the last does not.
             {section(10.0, 10.8, "edges"), 4, 2},
             // The delete's target was typed before the section: nothing to count.
             {section(10.3, 12, "late"), 3, 0},
             {keptTypos, 5, 0},
         }) {
        EXPECT_EQ(editor->keyCount(c.edit), c.keys) << c.edit.start;
        EXPECT_EQ(editor->typoCount(c.edit), c.typos) << c.edit.start;
    }
}

TEST(TypingTest, SpeedingUpSelectsQuietlyAndSpeedingUpAllSaysWhenThereIsNothingLeft)
{
    Editor editor;
    // No settle() comes between the two calls that follow, so a single undo leads back to this
    // document.
    const auto start = editor->currentDocument();
    editor->speedUp(editor->typingSuggestions()[1]);
    ASSERT_EQ(editor->typingEdits().size(), 1u);
    const auto made = editor->typingEdits()[0];
    EXPECT_EQ(made.pace, 14);
    EXPECT_TRUE(made.ease);
    EXPECT_TRUE(made.removeTypos);
    EXPECT_EQ(editor->selectedTypingID(), made.id);
    EXPECT_FALSE(editor->showsSelectionEditor());

    // Only the burst at 10 is still free. Its section goes in front of the one at 30, as the list
    // is ordered by start.
    editor->speedUpAllTyping();
    EXPECT_EQ(editor->typingEdits().size(), 2u);
    EXPECT_LT(editor->typingEdits()[0].start, editor->typingEdits()[1].start);
    EXPECT_FALSE(editor->selection());
    EXPECT_EQ(editor.undoStepsTo(start), 1);
    // Both bursts now lie under sections, so no suggestion is left to speed up.
    editor->speedUpAllTyping();
    EXPECT_EQ(editor->status(), "No typing found in this recording.");

    // A burst running past the recording's end stops at it.
    TypingBurst late{editor->duration() - 1, editor->duration() + 3, 5};
    editor->speedUp(late);
    EXPECT_EQ(editor->typingEdits().back().end, editor->duration());
}

TEST(TypingTest, SpeedingUpAllLeavesNothingSelectedAndTheDrawerClosed)
{
    Editor editor;
    // The drawer is opened on a zoom first, to show that speeding up clears even a selection that
    // has nothing to do with typing.
    const auto zoom = block(20, 22, "zoom");
    editor->setZooms({zoom});
    editor->select(EditorModel::Selection::zoom(zoom.id));
    ASSERT_TRUE(editor->showsSelectionEditor());

    editor->speedUpAllTyping();
    EXPECT_EQ(editor->typingEdits().size(), 2u);
    EXPECT_FALSE(editor->selection());
    EXPECT_FALSE(editor->showsSelectionEditor());
    EXPECT_EQ(editor->zooms().size(), 1u) << "the zoom itself stays";
}

TEST(TypingTest, ARecordingWithoutKeyDataSaysSo)
{
    // Declared before the editor so that it is destroyed after it, while the package inside is no
    // longer in use.
    qc::test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 2;
    spec.width = 64;
    spec.height = 36;
    spec.fps = 5;
    spec.systemSound = false;
    spec.editsText = R"({"typingHidesAdded":true})";
    const auto project = makePackage(dir.path(), spec);
    // A recording made before key presses were recorded has no "keys" at all.
    const auto cursor = project.url(RecordingProject::DataFile::cursor);
    auto json = nlohmann::json::parse(fileText(cursor));
    json.erase("keys");
    json.erase("keyKinds");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the editor below opens the package.
    std::ofstream(cursor) << json.dump();
    Editor editor(false, project);
    editor->speedUpAllTyping();
    EXPECT_EQ(editor->status(), "This recording has no keystroke data (recorded before typing detection).");
}

TEST(TypingTest, OverlappingOrTouchingSectionsMergeIntoTheFirst)
{
    Editor editor;
    auto first = section(1, 3, "first");
    first.pace = 20;
    const auto second = section(3, 5, "second");
    // Given out of order: the section that survives is the one starting earliest, not the one
    // stored first. 1 to 3 and 3 to 5 touch and become 1 to 5, while 8 to 9 stays apart.
    editor->setTypingEdits({second, first, section(8, 9, "apart")});
    editor->setSelectedTypingID(second.id);
    editor->mergeOverlappingTyping();
    ASSERT_EQ(editor->typingEdits().size(), 2u);
    EXPECT_EQ(editor->typingEdits()[0].id, first.id);
    EXPECT_EQ(editor->typingEdits()[0].end, 5);
    EXPECT_EQ(editor->typingEdits()[0].pace, 20);
    // The selected section was absorbed, so the selection moves to the one that took it in.
    EXPECT_EQ(editor->selectedTypingID(), first.id);
}

TEST(TypingTest, ChangesAreClampedAndNeverInverted)
{
    Editor editor;
    const double d = editor->duration();
    const auto e = section(10, 12, "e");
    struct Case {
        std::function<void(TypingEdit&)> change;
        std::pair<double, double> expected;
    };
    // A section keeps at least 0.3 s and stays inside the recording. An end moved to 4, before the
    // start at 10, gives 10 to 10.3, and bounds wholly past the end give the last 0.3 s.
    for (const auto& c : std::vector<Case>{
             {[](TypingEdit& t) { t.end = 4; }, {10, 10.3}},
             {[](TypingEdit& t) { t.start = -1; }, {0, 12}},
             {[](TypingEdit& t) { t.start = 90; t.end = 95; }, {d - 0.3, d}},
         }) {
        editor->setTypingEdits({e});
        editor->updateTyping(e.id, c.change);
        EXPECT_NEAR(editor->typingEdits()[0].start, c.expected.first, 1e-9);
        EXPECT_NEAR(editor->typingEdits()[0].end, c.expected.second, 1e-9);
    }
}

TEST(TypingTest, ASectionReachesToTheEndOfTheNextStretchOfTyping)
{
    Editor editor;
    // Later sections stored out of order and a suggestion between them: the earliest wins.
    const auto e = section(1, 2, "e");
    editor->setTypingEdits({e, section(45, 46, "later"), section(35, 37, "sooner")});
    EXPECT_NEAR(*editor->nextTypingEnd(e), 11.2, 1e-9);
    editor->mergeWithNext(e.id);
    EXPECT_NEAR(editor->typingEdits()[0].end, 11.2, 1e-9);
    // The first burst is now covered, so the next is the one at 30: its last key at 31.5 plus 0.4
    // s gives 31.9.
    editor->mergeWithNext(e.id);
    EXPECT_NEAR(editor->typingEdits()[0].end, 31.9, 1e-9);
    // This time the next stretch is a real section, 35 to 37. It is absorbed, so three sections
    // become two.
    editor->mergeWithNext(e.id);
    ASSERT_EQ(editor->typingEdits().size(), 2u);
    EXPECT_EQ(editor->typingEdits()[0].end, 37);
    // Nothing follows the section at 45 to 46, so merging must leave it exactly as it was.
    const auto last = editor->typingEdits().back();
    editor->mergeWithNext(last.id);
    EXPECT_EQ(editor->typingEdits().back(), last);
}

} // namespace
} // namespace qc::editor::test
