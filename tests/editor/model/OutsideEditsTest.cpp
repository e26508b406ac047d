/*
 * Checks what an open editor model does when its recording's folder is changed from outside: edits
 * that must be merged with unsaved ones, rewrites that change nothing, and the marker that puts a
 * cover over the editor. The fixture supplies a short recording and the helpers that write into
 * its folder. A test opens an editor, makes a change on disk and lets deliverFolderChange bring it
 * to the model, then reads the model's state and, for a merge, the file and the log too. Time
 * comes from the editor's own clock, which the tests advance by hand to reach the autosave and the
 * marker checks.
 */
#include "EditorTestSupport.h"

#include <QProcess>

namespace qc::editor::test {
namespace {

class OutsideEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::FixtureSpec spec;
        spec.duration = 2;
        spec.width = 160;
        spec.height = 90;
        project = makePackage(dir.path(), spec);
    }

    std::filesystem::path edits() const { return EditStore::location(project); }
    std::filesystem::path marker() const { return project.folder / RecordingProject::agentWorkingMarkerName; }

    // Another process replaces "edits.cast" the way the agent server does: written aside, then
    // moved into place.
    void writeFromAnotherProcess(const std::string& text)
    {
        // The shell runs inside the project folder, so both relative names land there and the mv
        // is a rename within one folder: a reader finds the old file or the complete new one,
        // never a half-written one.
        QProcess writer;
        writer.setWorkingDirectory(QString::fromStdString(project.folder.string()));
        writer.start("sh", {"-c", "cat > .edits.cast.new && mv .edits.cast.new edits.cast"});
        ASSERT_TRUE(writer.waitForStarted());
        writer.write(text.data(), qint64(text.size()));
        // cat copies until its input ends, so the channel has to be closed before waiting. Left
        // open, the shell would never reach the mv and waitForFinished would run into its timeout.
        writer.closeWriteChannel();
        ASSERT_TRUE(writer.waitForFinished());
        ASSERT_EQ(writer.exitCode(), 0);
    }

    // The time is set after the text because writing stamps the file with the real time. Callers
    // pass a time taken from the editor's clock, so that the marker's age is measured against that
    // clock.
    void writeMarker(const std::string& text, std::chrono::system_clock::time_point modified)
    {
        std::ofstream(marker()) << text;
        std::filesystem::last_write_time(
            marker(), std::chrono::file_clock::from_sys(
                          std::chrono::time_point_cast<std::chrono::system_clock::duration>(modified)));
    }

    // The package lives in here. Editors are locals of the test bodies, so they are destroyed
    // before this member.
    qc::test::TempDir dir;
    RecordingProject project;
};

// The id comes from the same name each time, so put no more than one of these zooms in a document.
// It lasts one second: zoomAt(0.2, 2) runs from 0.2 to 1.2 s, inside the 2 s recording.
ZoomSegment zoomAt(double start, double scale)
{
    ZoomSegment z;
    z.id = Uuid::fromName("outside zoom");
    z.start = start;
    z.end = start + 1;
    z.scale = scale;
    return z;
}

TEST_F(OutsideEditsTest, AnOutsideChangeMergesWithUnsavedEditsAsOneUndoStepNamingItsWriter)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    model.setZooms({zoomAt(0.2, 2)});
    // Lets the autosave write the zoom, so that the file read next holds the state from which both
    // sides go on to make their changes.
    editor.clock->advance(1s);
    auto onDisk = EditDocument::decode(fileText(edits()));
    ASSERT_TRUE(onDisk);

    // The user changes the pointer size; the agent, meanwhile, the zoom's scale.
    auto settings = model.settings();
    settings.size = 5;
    // The clock is not advanced between this change and the outside write, so the new size is
    // still unsaved when the file is replaced.
    model.setSettings(settings);
    writeMarker(R"({"label":"Zooming","tool":"set_zoom","agent":"Codex"})", editor.clock->wallNow());
    onDisk->zooms[0].scale = 3;
    const auto pending = editor.clock->pending();
    writeFromAnotherProcess(*onDisk->encode());
    deliverFolderChange(*editor.clock, pending);

    // The last saved state has size 2 and scale 2. The model now holds 5 and 2, the file 2 and 3;
    // each side's changed value is kept, which gives 5 and 3.
    EXPECT_EQ(model.settings().size, 5);
    ASSERT_EQ(model.zooms().size(), 1u);
    EXPECT_EQ(model.zooms()[0].scale, 3);
    EXPECT_EQ(model.status(), "Edits changed from outside Quellcast (Codex). Ctrl+Z undoes them.");
    EXPECT_EQ(model.claudeWorking(), "Zooming");
    // The merged document is written at once.
    auto merged = EditDocument::decode(fileText(edits()));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->settings.size, 5);
    EXPECT_EQ(merged->zooms[0].scale, 3);
    const auto log = loggedText();
    EXPECT_NE(log.find("edits from outside merged with changes made here"), std::string::npos);
    EXPECT_NE(log.find("edits reloaded from disk (external change)"), std::string::npos);

    // One undo takes the agent's change back and keeps the user's.
    model.undo();
    EXPECT_EQ(model.zooms()[0].scale, 2);
    EXPECT_EQ(model.settings().size, 5);
    // The user's own step lies below the merge, so the second undo brings the size back to its
    // first value, 2.
    model.undo();
    EXPECT_EQ(model.settings().size, 2);
}

TEST_F(OutsideEditsTest, OwnWritesAndUnchangedDocumentsAreNoOutsideChange)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    model.setZooms({zoomAt(0.2, 2)});
    editor.clock->advance(1s); // the autosave changes the folder
    auto pending = editor.clock->pending();
    deliverFolderChange(*editor.clock, pending);
    EXPECT_FALSE(model.status());

    // The same document written by someone else, differently spelled: nothing to undo.
    const auto document = model.currentDocument();
    auto json = *document.toJson();
    pending = editor.clock->pending();
    // Indented by two spaces, the text can differ from the saved file while it decodes to the same
    // document. Comparing text instead of documents would report an outside change here.
    writeFromAnotherProcess(json.dump(2));
    deliverFolderChange(*editor.clock, pending);
    EXPECT_FALSE(model.status());
    model.undo();
    EXPECT_TRUE(model.zooms().empty()); // the step undone is the user's own
}

TEST_F(OutsideEditsTest, TheCoverFollowsTheAgentsMarker)
{
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    auto& model = *editor.model;
    auto& clock = *editor.clock;
    using std::chrono::seconds;

    struct Case {
        std::string text;
        seconds age;
        std::optional<std::string> cover;
    };
    // The age limit lies between 119 s, which still shows the cover, and 121 s, which does not. An
    // object without a label falls back to "Editing"; valid JSON that is no object shows nothing.
    const Case cases[] = {
        {R"({"label":"Cutting","agent":"Codex"})", seconds(119), "Cutting"},
        {R"({"tool":"cut"})", seconds(0), "Editing"},
        {R"(["label"])", seconds(0), std::nullopt},
        {R"({"label":"Cutting"})", seconds(121), std::nullopt},
    };
    for (const auto& c : cases) {
        // Clears the cover of the case before; otherwise the array case could still find the
        // "Editing" shown just before it.
        model.dismissClaudeCover();
        const auto pending = clock.pending();
        writeMarker(c.text, clock.wallNow() - c.age);
        deliverFolderChange(clock, pending);
        EXPECT_EQ(model.claudeWorking(), c.cover) << c.text;
    }

    // Shown, then the tool ends: the cover stays 1.5 s after the check that misses the marker.
    model.dismissClaudeCover();
    auto pending = clock.pending();
    writeMarker(R"({"label":"Cutting","agent":"Codex"})", clock.wallNow());
    deliverFolderChange(clock, pending);
    ASSERT_EQ(model.claudeWorking(), "Cutting");
    EXPECT_EQ(model.claudeAgent(), "Codex");
    std::filesystem::remove(marker());
    clock.advance(1000ms); // the 1 s check finds it gone
    // The wait counts from the check that found the marker gone: 1499 ms later the cover still
    // stands, and one more millisecond ends it.
    clock.advance(1499ms);
    EXPECT_EQ(model.claudeWorking(), "Cutting");
    clock.advance(1ms);
    EXPECT_FALSE(model.claudeWorking());
    EXPECT_EQ(model.claudeAgent(), "Codex");
}

} // namespace
} // namespace qc::editor::test
