/*
 * Checks how highlights over the words of a still picture become a performance: the highlights
 * give a script, the script gives passes, and the track, the duration and the zoom blocks follow
 * from those. Three of the tests open a non-saving Editor on the same still package, so edits made
 * in one don't reach the next. The remaining test uses the shared recording, which has no image
 * text, to show that highlights are stored there without a script.
 */
#include "OperationsSupport.h"

#include <fstream>

namespace qc::editor::test {
namespace {

// A still picture with its words: three lines, twelve words; a click in its pointer record
// that a performed recording must not turn into a zoom.
RecordingProject stillRecording()
{
    // Declared before the project, so the folder exists when the package is made in it. Both are
    // static: the first call builds the package and later calls return the same one.
    static qc::test::TempDir dir;
    static RecordingProject project = [] {
        fixtures::FixtureSpec spec;
        spec.name = "Still";
        spec.duration = 1;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 5;
        spec.systemSound = false;
        spec.pointerRate = 10;
        spec.clicks = {{0.5, 0.3, 0.3, 0}};
        RecordingProject made = makePackage(dir.path(), spec);
        // Written once the package exists and before an Editor opens it. The temporary stream
        // closes at the end of this statement, so the text is on disk when the project is
        // returned.
        std::ofstream(made.url(RecordingProject::DataFile::image)) << R"({
            "lines": [{"x": 0.1, "y": 0.1, "w": 0.8, "h": 0.1}, {"x": 0.1, "y": 0.3, "w": 0.8, "h": 0.1},
                      {"x": 0.1, "y": 0.5, "w": 0.8, "h": 0.1}],
            "words": [{"text": "one", "line": 0, "x": 0.10, "w": 0.15}, {"text": "two", "line": 0, "x": 0.30, "w": 0.15},
                      {"text": "three", "line": 0, "x": 0.50, "w": 0.20}, {"text": "four", "line": 0, "x": 0.75, "w": 0.15},
                      {"text": "five", "line": 1, "x": 0.10, "w": 0.15}, {"text": "six", "line": 1, "x": 0.30, "w": 0.15},
                      {"text": "seven", "line": 1, "x": 0.50, "w": 0.20}, {"text": "eight", "line": 1, "x": 0.75, "w": 0.15},
                      {"text": "nine", "line": 2, "x": 0.10, "w": 0.15}, {"text": "ten", "line": 2, "x": 0.30, "w": 0.15},
                      {"text": "eleven", "line": 2, "x": 0.50, "w": 0.20}, {"text": "twelve", "line": 2, "x": 0.75, "w": 0.15}]})";
        return made;
    }();
    return project;
}

// Reduces the highlights to their first and last word, both inclusive, in the model's order, so
// that a comparison checks the sorting too.
std::vector<std::pair<int, int>> ranges(const EditorModel& editor)
{
    std::vector<std::pair<int, int>> out;
    for (const TextHighlight& h : editor.highlights())
        out.emplace_back(h.first, h.last);
    return out;
}

TEST(HighlightTest, AStillPictureIsPerformed)
{
    Editor editor(true, stillRecording());
    ASSERT_TRUE(editor->imageText());
    EXPECT_EQ(editor->imageText()->words.size(), 12u);
    ASSERT_TRUE(editor->script());
    // No highlights: the idle performance, and no zoom made from the recorded click.
    EXPECT_DOUBLE_EQ(editor->duration(), 2.5);
    EXPECT_TRUE(editor->zooms().empty());
    EXPECT_EQ(editor->track(), editor->script()->track);
    EXPECT_EQ(editor->baseTrack().clicks.size(), 1u);

    // Given backwards, stored as 3 to 7. Word 3 ends the first line and words 4 to 7 fill the
    // second, hence two passes and two clicks.
    editor->addHighlight(7, 3);
    EXPECT_EQ(ranges(*editor), (std::vector<std::pair<int, int>>{{3, 7}}));
    ASSERT_EQ(editor->script()->passes.size(), 2u) << "two lines, two passes";
    EXPECT_DOUBLE_EQ(editor->duration(), editor->script()->duration);
    EXPECT_EQ(editor->track().clicks.size(), 2u);

    // Overlapping two, and touching one at a shared index: all three replaced by the new one.
    editor->setHighlights({});
    editor->addHighlight(0, 1);
    editor->addHighlight(3, 4);
    editor->addHighlight(9, 10);
    // The new range replaces what it meets instead of growing to cover it: words 0 and 10 were
    // highlighted before and are not afterwards.
    editor->addHighlight(1, 9);
    EXPECT_EQ(ranges(*editor), (std::vector<std::pair<int, int>>{{1, 9}}));
    // Words 11 and 0 share no index with 1 to 9, so they stay separate highlights, listed by word
    // and not by the order of adding.
    editor->addHighlight(11, 11);
    editor->addHighlight(0, 0);
    EXPECT_EQ(ranges(*editor), (std::vector<std::pair<int, int>>{{0, 0}, {1, 9}, {11, 11}}));

    // A new colour keeps the performance but is saved and redrawn.
    editor.settle();
    const auto script = *editor->script();
    const double duration = editor->duration();
    // Read after settling, so a rebuild still due from the highlights above is not taken for one
    // caused by the colour.
    const int builds = editor.preview->builds;
    const auto before = editor->currentDocument();
    auto settings = editor->highlightSettings();
    settings.color = {1, 0.9, 0.2, 1};
    editor->setHighlightSettings(settings);
    EXPECT_EQ(*editor->script(), script);
    EXPECT_EQ(editor->duration(), duration);
    editor.settle();
    EXPECT_GT(editor.preview->builds, builds);
    EXPECT_EQ(editor.undoStepsTo(before), 1);

    // A new pace makes a new performance.
    settings.selectSpeed = 5;
    // The new colour is still in these settings, and undoStepsTo has redone it in the model, so
    // the pace is the one difference.
    editor->setHighlightSettings(settings);
    EXPECT_GT(editor->duration(), duration);
}

TEST(HighlightTest, ZoomsAroundThePasses)
{
    Editor editor(true, stillRecording());
    editor->zoomOnHighlights();
    EXPECT_EQ(editor->status(), "Highlight some text first.");
    EXPECT_TRUE(editor->zooms().empty());

    // Words 2...5 run over two lines: passes 0.7 s apart give touching blocks.
    editor->addHighlight(2, 5);
    // Cleared first, so the check further down shows that adding zooms selects none of them.
    editor->setSelectedZoomID(std::nullopt);
    editor->zoomOnHighlights();
    const auto& passes = editor->script()->passes;
    ASSERT_EQ(passes.size(), 2u);
    ASSERT_EQ(editor->zooms().size(), 2u);
    const auto& zooms = editor->zooms();
    EXPECT_NEAR(zooms[0].start, passes[0].down - 0.9, 1e-9);
    EXPECT_NEAR(zooms[0].end, passes[0].up + 0.5, 1e-9);
    // With 0.7 s between the passes, the second block would open 0.2 s before the first pass goes
    // up, well inside the first block. The first keeps its 0.5 s tail and the second opens where
    // that ends, 0.2 s before its own pass.
    EXPECT_DOUBLE_EQ(zooms[1].start, zooms[0].end);
    EXPECT_NEAR(zooms[1].end, passes[1].up + 0.5, 1e-9);
    EXPECT_EQ(zooms[0].scale, 2);
    EXPECT_EQ(zooms[0].ease, 0.5);
    EXPECT_EQ(zooms[0].caretAnchorX, 0.5);
    EXPECT_EQ(editor->status(), "Added 2 zooms. Changing the timing later doesn't move them: add them again.");
    EXPECT_FALSE(editor->selectedZoomID());

    // A block never starts before 0 nor ends after the end; one made too short is left out.
    auto settings = editor->highlightSettings();
    // These settings put the pass so close to both ends that the 0.9 s before it and the 0.5 s
    // after it don't fit, and the block is clamped at each end.
    settings.startPause = 0;
    settings.moveTime = 0.1;
    settings.endPause = 0;
    settings.pauseAfter = 0;
    editor->setHighlightSettings(settings);
    editor->setHighlights({});
    editor->addHighlight(0, 0);
    // The two earlier zooms were not cleared. The new block spans the whole performance and takes
    // their place, and the status counts just the new one.
    editor->zoomOnHighlights();
    ASSERT_EQ(editor->zooms().size(), 1u);
    EXPECT_EQ(editor->zooms()[0].start, 0);
    EXPECT_DOUBLE_EQ(editor->zooms()[0].end, editor->duration());
    EXPECT_EQ(editor->status(), "Added 1 zoom. Changing the timing later doesn't move them: add them again.");
}

TEST(HighlightTest, AnOrdinaryRecordingOnlyStoresHighlights)
{
    Editor editor;
    EXPECT_FALSE(editor->imageText());
    const double duration = editor->duration();
    const auto track = editor->track();
    editor->addHighlight(0, 2);
    EXPECT_EQ(ranges(*editor), (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_FALSE(editor->script());
    EXPECT_EQ(editor->duration(), duration);
    EXPECT_EQ(editor->track(), track);
    // Zooms are made from the passes of a script. There is none here, so the message is the one
    // for no highlights although one is stored.
    editor->zoomOnHighlights();
    EXPECT_EQ(editor->status(), "Highlight some text first.");
}

TEST(HighlightTest, PickingModeRedrawsThePreview)
{
    Editor editor(true, stillRecording());
    const int builds = editor.preview->builds;
    editor->setTextPickMode(true);
    EXPECT_TRUE(editor->isTextPickMode());
    // A change of mode leads to one rebuild within this time; setting the mode it already has
    // leads to none.
    editor.clock->advance(100ms);
    EXPECT_EQ(editor.preview->builds, builds + 1);
    editor->setTextPickMode(true);
    editor.clock->advance(100ms);
    EXPECT_EQ(editor.preview->builds, builds + 1);
}

} // namespace
} // namespace qc::editor::test
