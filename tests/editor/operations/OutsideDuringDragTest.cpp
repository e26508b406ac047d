/*
 * Checks that an edit written to the project's folder by another process during a drag is merged
 * into the open model, and that Escape then takes back the drag alone. The editor is live, so the
 * order matters: the zooms must be saved before the outside writer changes a copy of them, and the
 * merge must arrive between two moves of the same drag.
 */
#include "OperationsSupport.h"

#include <QProcess>

namespace qc::editor::test {
namespace {

// Replaces "edits.cast" the way the agent server does, from another process.
void writeFromAnotherProcess(const RecordingProject& project, const std::string& text)
{
    // The text goes to a second file that is then renamed over the first, so a reader finds either
    // the old or the new content, never half of it. Closing the write channel ends cat's input;
    // without that the shell would not finish.
    QProcess writer;
    writer.setWorkingDirectory(QString::fromStdString(project.folder.string()));
    writer.start("sh", {"-c", "cat > .edits.cast.new && mv .edits.cast.new edits.cast"});
    ASSERT_TRUE(writer.waitForStarted());
    writer.write(text.data(), qint64(text.size()));
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished());
}

TEST(OutsideDuringDragTest, AnAgentsEditMergedDuringADragSurvivesEscape)
{
    // A package of its own, because a live editor writes to the folder. The directory is declared
    // before the editor and so outlives it.
    qc::test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 20;
    spec.width = 64;
    spec.height = 36;
    spec.fps = 5;
    spec.systemSound = false;
    spec.editsText = R"({"typingHidesAdded":true})";
    const auto project = makePackage(dir.path(), spec);
    Editor editor(false, project, true);
    const auto moved = block(2, 4, "moved");
    const auto other = block(10, 12, "other");
    editor->setZooms({moved, other});
    editor.settle();
    auto onDisk = EditDocument::decode(fileText(EditStore::location(project)));
    ASSERT_TRUE(onDisk);

    const auto atStart = editor->zooms();
    editor->setDraggingBlock(true);
    editor->beginDrag({});
    editor->moveZoom(moved.id, atStart, 3, 0);
    // The agent changes the other block's scale while the drag goes on.
    onDisk->zooms[1].scale = 4;
    // Counted before the write, so the number doesn't include work that the write itself causes.
    const auto pending = editor.clock->pending();
    writeFromAnotherProcess(project, *onDisk->encode());
    deliverFolderChange(*editor.clock, pending);
    ASSERT_EQ(editor->zooms()[1].scale, 4);
    // Offsets count from the start of the drag: 2 + 4 gives 6, not 5 + 4. The list passed in still
    // has the other block's old scale, which must not overwrite the merged one.
    editor->moveZoom(moved.id, atStart, 4, 0);
    EXPECT_EQ(editor->zooms()[0].start, 6);

    ASSERT_TRUE(editor.desktop->pressEscape());
    EXPECT_TRUE(editor->endDrag());
    editor->setDraggingBlock(false);
    EXPECT_EQ(editor->zooms()[0], moved);
    EXPECT_EQ(editor->zooms()[1].scale, 4);
    editor.settle();
    auto saved = EditDocument::decode(fileText(EditStore::location(project)));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->zooms[0], moved);
    EXPECT_EQ(saved->zooms[1].scale, 4);
}

} // namespace
} // namespace qc::editor::test
