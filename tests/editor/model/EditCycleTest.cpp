/*
 * Follows an edit from the model's setters to the preview, the undo history and the edits file.
 * Time is a FakeClock, so delayed work runs only inside advance and the tests can stop a
 * millisecond before a deadline. Three delays matter, each counted from the latest change: 80 ms
 * to a preview rebuild, 400 ms to a save and 450 ms until the changes become one undo step.
 * OpenEditor has already let the load's own work finish before a test makes its first change.
 */
#include "EditorTestSupport.h"

namespace qc::editor::test {
namespace {

// Gives each test a package of its own in a temporary folder. When SetUp fails an assertion,
// GoogleTest does not run the test body, so the bodies can rely on project.
class EditCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::FixtureSpec spec;
        spec.duration = 2;
        spec.width = 160;
        spec.height = 90;
        auto made = fixtures::makeFixturePackage(dir.path(), spec);
        ASSERT_TRUE(made) << made.error();
        project = *made;
    }

    std::filesystem::path edits() const { return EditStore::location(project); }

    // The id comes from the start time, so two calls with the same start give equal segments. The
    // tests need this to set an equal value again and to compare whole lists.
    ZoomSegment zoom(double start) const
    {
        ZoomSegment z;
        z.id = Uuid::fromName("zoom " + std::to_string(start));
        z.start = start;
        z.end = start + 1;
        return z;
    }

    qc::test::TempDir dir;
    RecordingProject project;
};

TEST_F(EditCycleTest, ASettingReachesTheFileFourHundredMillisecondsAfterTheLastChange)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    const auto before = fileText(edits());
    const auto builds = editor.preview->times.size();

    auto settings = model.settings();
    settings.size = 3;
    model.setSettings(settings);
    EXPECT_TRUE(model.canUndo()); // undoable at once, before it is a step
    editor.clock->advance(300ms);
    settings.size = 4;
    model.setSettings(settings);
    // The second change restarted the wait: 399 ms after it nothing is written, though the first
    // change is already 699 ms old.
    editor.clock->advance(399ms);
    EXPECT_EQ(fileText(edits()), before);
    editor.clock->advance(1ms);
    auto written = EditDocument::decode(fileText(edits()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->settings.size, 4);
    // Two rebuilds, 80 ms after each change.
    ASSERT_EQ(editor.preview->times.size(), builds + 2);
    // The clock has moved 300 + 399 + 1 = 700 ms since the first change. The second came at 300
    // ms, so its rebuild falls at 380 ms.
    const auto t0 = editor.clock->now() - 700ms;
    EXPECT_EQ(editor.preview->times[builds], t0 + 80ms);
    EXPECT_EQ(editor.preview->times[builds + 1], t0 + 380ms);
    // Moves to 800 ms, past the 750 ms at which both changes become a step.
    editor.clock->advance(100ms);
    // One history step: undo returns to the size before both changes.
    model.undo();
    EXPECT_EQ(model.settings().size, 2);
    EXPECT_FALSE(model.canUndo() && model.settings().size == 3);

    // Changes 50 ms apart rebuild once; an equal value schedules nothing.
    const auto afterUndo = editor.preview->times.size();
    editor.clock->advance(1s);
    const auto settled = editor.preview->times.size();
    // The one extra build belongs to the undo.
    EXPECT_EQ(settled, afterUndo + 1);
    // The second change comes before the first one's 80 ms are over, so only the later rebuild
    // runs.
    model.setZooms({zoom(0.2)});
    editor.clock->advance(50ms);
    model.setZooms({zoom(0.3)});
    editor.clock->advance(1s);
    EXPECT_EQ(editor.preview->times.size(), settled + 1);
    const auto pending = editor.clock->pending();
    const auto text = fileText(edits());
    model.setZooms({zoom(0.3)});
    EXPECT_EQ(editor.clock->pending(), pending);
    editor.clock->advance(1s);
    EXPECT_EQ(fileText(edits()), text);
}

TEST_F(EditCycleTest, UndoAndRedoRestoreWholeDocumentsAndAPendingChangeIsCommittedFirst)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    const auto opened = model.currentDocument();

    // Zooms and audio change with no time between them, so they form one step and the second undo
    // below takes both back.
    model.setZooms({zoom(0.1)});
    auto audio = model.audio();
    audio.micVolume = 0.5;
    model.setAudio(audio);
    editor.clock->advance(500ms);
    const auto first = model.currentDocument();
    model.setZooms({zoom(0.1), zoom(1.0)});
    // Undo within 0.45 s: the change becomes a step first, then is undone.
    model.undo();
    EXPECT_EQ(model.currentDocument(), first);
    EXPECT_TRUE(model.canRedo());
    model.undo();
    EXPECT_EQ(model.currentDocument(), opened);
    model.undo(); // nothing left: nothing changes
    EXPECT_EQ(model.currentDocument(), opened);
    model.redo();
    EXPECT_EQ(model.currentDocument(), first);
    // A new change ends redo once committed.
    model.setZooms({zoom(0.5)});
    // Redo has to be gone exactly when the new change becomes a step, 450 ms after it.
    editor.clock->advance(450ms);
    EXPECT_FALSE(model.canRedo());
    editor.clock->advance(1s);
    auto saved = EditDocument::decode(fileText(edits()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, model.currentDocument());
}

TEST_F(EditCycleTest, ADragIsOneStepAndTwoHundredStepsAreKept)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    const auto opened = model.currentDocument();

    // While the flag is set no step is made, although the one-second pause below is longer than
    // 450 ms. The wait starts at the release, so 449 ms later the drag is still uncommitted.
    model.setDraggingBlock(true);
    for (int i = 0; i < 30; ++i) {
        model.setZooms({zoom(0.01 * i)});
        editor.clock->advance(100ms);
    }
    editor.clock->advance(1s);
    model.setDraggingBlock(false);
    editor.clock->advance(449ms);
    model.undo(); // commits the drag and undoes it whole
    EXPECT_EQ(model.currentDocument(), opened);
    model.redo();

    for (int i = 0; i < 201; ++i) {
        model.setZooms({zoom(0.001 * i)});
        editor.clock->advance(450ms);
    }
    int steps = 0;
    while (model.canUndo()) {
        model.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 200);
    // After the redone drag come 201 steps, of which the last 200 can be undone. Going back 200
    // from zoom(0.2) ends at zoom(0.0), the first of the loop; the drag and the opened state are
    // out of reach.
    EXPECT_EQ(model.zooms(), std::vector<ZoomSegment>{zoom(0.0)});
}

TEST_F(EditCycleTest, AHeadlessEditorNeverWrites)
{
    // The false turns saving off. Undo must still work, since the history is kept in memory.
    OpenEditor editor(project, false);
    ASSERT_TRUE(editor.model) << editor.error;
    editor.model->setZooms({zoom(0.4)});
    editor.clock->advance(2s);
    EXPECT_FALSE(std::filesystem::exists(edits()));
    editor.model->undo();
    EXPECT_TRUE(editor.model->zooms().empty());
}

TEST_F(EditCycleTest, AFailedSaveSaysSoKeepsTheEditsAsItsOwnAndTriesAgain)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    std::filesystem::remove(edits());
    // A folder in the file's place makes every replacement of it fail.
    std::filesystem::create_directory(edits());
    // With an entry inside, a plain remove of the folder fails as well, which is why remove_all
    // clears it later.
    std::ofstream(edits() / "keep") << "x";
    model.setZooms({zoom(0.7)});
    editor.clock->advance(400ms);
    ASSERT_TRUE(model.status());
    EXPECT_NE(model.status()->find("tries again"), std::string::npos) << *model.status();
    EXPECT_EQ(model.zooms().size(), 1u);

    std::filesystem::remove_all(edits());
    // No new edit is made here: the retry alone has to write the file and clear the status.
    editor.clock->advance(2s);
    auto saved = EditDocument::decode(fileText(edits()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->zooms.size(), 1u);
    EXPECT_FALSE(model.status());
    // Still the model's own: undo does not treat the save as an outside change.
    model.undo();
    EXPECT_TRUE(model.zooms().empty());
}

TEST_F(EditCycleTest, AFreshUnreadableFileIsLeftAloneThenReplacedWithACopyKept)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    model.setZooms({zoom(0.7)});
    {
        std::ofstream(edits()) << "not an edit document";
    }
    // Set after writing, since writing would change the time again. The save is due 400 ms from
    // now, and the file will then look exactly 1 second old by the fake wall clock, still fresh
    // enough to be left alone.
    std::filesystem::last_write_time(edits(), std::chrono::file_clock::from_sys(
                                                  std::chrono::time_point_cast<std::chrono::system_clock::duration>(editor.clock->wallNow() + 400ms - 1000ms)));
    editor.clock->advance(400ms);
    EXPECT_EQ(fileText(edits()), "not an edit document");
    editor.clock->advance(1100ms); // re-armed, not dropped
    auto saved = EditDocument::decode(fileText(edits()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->zooms.size(), 1u);
    EXPECT_EQ(fileText(project.folder / "edits-unreadable.cast"), "not an edit document");
}

} // namespace
} // namespace qc::editor::test
