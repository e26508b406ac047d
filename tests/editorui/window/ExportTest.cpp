// Export from the editor window: the sheet's choices, a file that ffprobe reads with the edited
// length, Cancel that leaves nothing behind, and the toolbar's progress.
#include "WindowFixture.h"

#include "editor/export/ExportChoices.h"
#include "editor/export/ExportJob.h"
#include "editorui/model/PercentText.h"
#include "editorui/export/ExportSheet.h"
#include "editorui/model/EditorShortcuts.h"
#include "editorui/window/EditorToolbar.h"
#include "media/export/ExportFormat.h"
#include "platform/filemanager/FileManager.h"
#include "platform/settings/SettingsStore.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace qc::editorui::test {
namespace {

namespace fs = std::filesystem;

// Presses a button of the modal sheet once it is up.
void whenSheetShows(std::function<void(ExportSheet&)> act)
{
    QTimer::singleShot(50, [act] {
        auto* sheet = qobject_cast<ExportSheet*>(QApplication::activeModalWidget());
        if (!sheet) {
            whenSheetShows(act);
            return;
        }
        act(*sheet);
    });
}

TEST(ExportText, PercentagesRoundHalvesAwayFromZero)
{
    EXPECT_EQ(percentText(0.995), QStringLiteral("100%"));
    EXPECT_EQ(percentText(0.994), QStringLiteral("99%"));
    EXPECT_EQ(percentText(0.424), QStringLiteral("42%"));
    EXPECT_EQ(percentText(0), QStringLiteral("0%"));
}

TEST(ExportText, TheProposedNameFollowsTheRecordingAndTheFormat)
{
    const RecordingProject talk{"/tmp/Talk.quellcast"};
    EXPECT_EQ(editor::proposedExportName(talk, media::ExportFormat::h264), "Talk.mp4");
    EXPECT_EQ(editor::proposedExportName(talk, media::ExportFormat::hevc), "Talk.mp4");
    EXPECT_EQ(editor::proposedExportName(talk, media::ExportFormat::proRes), "Talk.mov");
    EXPECT_EQ(editor::proposedExportName(talk, media::ExportFormat::gif), "Talk.gif");
    EXPECT_EQ(editor::proposedExportName(RecordingProject{"/tmp/Talk.old"}, media::ExportFormat::h264), "Talk.old.mp4");
}

TEST(ExportSheetChoices, TheFormatIsRememberedOnlyOnExport)
{
    SettingsStore::application().setValue("exportFormat", "nonsense");
    {
        ExportSheet sheet;
        EXPECT_EQ(sheet.format(), media::ExportFormat::h264) << "an unknown word opens on MP4";
        QTest::mouseClick(sheet.tiles()->tile(3), Qt::LeftButton);
        EXPECT_EQ(sheet.format(), media::ExportFormat::gif);
        EXPECT_EQ(sheet.description()->text(),
                  QStringLiteral("Animated GIF, 15 fps, at most 960 px wide, no sound. Best for short clips."));
        sheet.cancelButton()->click();
    }
    EXPECT_EQ(editor::rememberedExportFormat(), media::ExportFormat::h264);
    {
        ExportSheet sheet;
        sheet.setFormat(media::ExportFormat::gif);
        sheet.exportButton()->click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    EXPECT_EQ(editor::rememberedExportFormat(), media::ExportFormat::gif);
    EXPECT_EQ(ExportSheet().format(), media::ExportFormat::gif);
    editor::rememberExportFormat(media::ExportFormat::h264);
}

// Return on a tile the keyboard rests on chooses it and goes on, as a click and then Return
// would: the sheet exports in that format.
TEST(ExportSheetChoices, ReturnOnAKeyboardFocusedTileChoosesItAndExports)
{
    editor::rememberExportFormat(media::ExportFormat::h264);
    {
        ExportSheet sheet;
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        sheet.tiles()->tile(2)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(sheet.tiles()->tile(2), Qt::Key_Return);
        EXPECT_EQ(sheet.format(), media::ExportFormat::proRes);
        EXPECT_EQ(sheet.result(), QDialog::Accepted) << "Return only chose the tile";
    }
    EXPECT_EQ(editor::rememberedExportFormat(), media::ExportFormat::proRes);
    editor::rememberExportFormat(media::ExportFormat::h264);
}

TEST_F(EditorWindowTest, ExportThroughTheSheetWritesTheEditedVideo)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // A cut of one second makes the output shorter than the recording.
    editor().cut(1.0, 2.0);
    ASSERT_TRUE(spinUntil([&] { return editor().timeMap() && editor().timeMap()->outputDuration() < 3.5; }));
    const double expected = editor().timeMap()->outputDuration();

    const fs::path target = dir / "Out.mp4";
    std::string proposed;
    window->setAskDestination([&](const std::string& name, media::ExportFormat format) -> std::optional<fs::path> {
        proposed = name;
        EXPECT_EQ(format, media::ExportFormat::h264);
        return target;
    });
    whenSheetShows([](ExportSheet& sheet) {
        QTest::mouseClick(sheet.tiles()->tile(0), Qt::LeftButton);
        QTest::keyClick(&sheet, Qt::Key_Return);
    });
    QTest::mouseClick(window->toolbar()->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return window->exports().isExporting(); }));
    EXPECT_FALSE(window->toolbar()->exportButton()->isVisible());
    EXPECT_TRUE(window->toolbar()->cancelButton()->isVisible());
    keepScreenshot(window->grab().toImage(), "exporting");
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 60));

    EXPECT_EQ(proposed, "Fixture.mp4");
    EXPECT_EQ(editor().status(), afterExport("Exported to Out.mp4", dir.path()));
    EXPECT_NEAR(probedDuration(target), expected, 0.1);
    EXPECT_FALSE(fs::exists(media::partialFile(target)));
    EXPECT_EQ(window->toolbar()->percent()->text(), QStringLiteral("100%"));
    EXPECT_TRUE(window->toolbar()->exportButton()->isVisible());
    ASSERT_TRUE(window->exports().lastExport());
    EXPECT_EQ(window->exports().lastExport()->file, target);

    // Export Again writes the same file again, without asking.
    fs::remove(target);
    window->exportAgain();
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 60));
    EXPECT_NEAR(probedDuration(target), expected, 0.1);
}

TEST_F(EditorWindowTest, CancelLeavesNoFileAndKeepsAnOldOne)
{
    fixtures::FixtureSpec spec;
    spec.duration = 12;
    ASSERT_NO_FATAL_FAILURE(open(spec));
    const fs::path fresh = dir / "Fresh.mp4";
    ASSERT_TRUE(window->startExport(fresh, media::ExportFormat::h264));
    EXPECT_FALSE(window->startExport(dir / "Second.mp4", media::ExportFormat::h264)) << "one export at a time";
    ASSERT_TRUE(window->exports().control());
    QTest::mouseClick(window->toolbar()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 60));
    EXPECT_EQ(editor().status(), std::optional<std::string>("Export cancelled."));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(media::partialFile(fresh)));
    EXPECT_FALSE(window->exports().lastExport());

    // An old file under the target's name keeps its content when the new export is cancelled.
    const fs::path old = dir / "Old.mp4";
    std::ofstream(old) << "old";
    ASSERT_TRUE(window->startExport(old, media::ExportFormat::h264));
    ASSERT_TRUE(spinUntil([&] { return window->exports().progress() > 0; }, 30));
    window->exports().cancel();
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 60));
    std::ifstream in(old);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "old");
    EXPECT_FALSE(fs::exists(media::partialFile(old)));
}

TEST_F(EditorWindowTest, ACopiedExportKeepsItsAudioNote)
{
    // The microphone track's decoder set-up is damaged (audio object type 0), so the export
    // goes on without that sound and says so.
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    ASSERT_NO_FATAL_FAILURE(open(spec, [](const RecordingProject& made) {
        std::ifstream in(made.screenURL(), std::ios::binary);
        std::string movie((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::size_t damaged = 0;
        for (std::size_t at = movie.find("\x11\x88"); at != std::string::npos; at = movie.find("\x11\x88", at + 1))
            if (at >= 5 && movie.compare(at - 5, 4, "\x05\x80\x80\x80") == 0) {
                movie[at] = 0x01;
                ++damaged;
            }
        ASSERT_EQ(damaged, 1u) << "the fixture's microphone track has no AAC set-up to damage";
        std::ofstream(made.screenURL(), std::ios::binary | std::ios::trunc) << movie;
    }));
    editor::setCopiesExportToClipboard(true);
    const fs::path target = dir / "Demo.mp4";
    ASSERT_TRUE(window->startExport(target, media::ExportFormat::h264));
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 90));
    editor::setCopiesExportToClipboard(false);
    ASSERT_TRUE(editor().status());
    EXPECT_EQ(editor().status()->rfind("Exported to Demo.mp4 and copied: paste it anywhere. Audio problem \u2014 mic audio:", 0),
              0u)
        << *editor().status();
}

TEST_F(EditorWindowTest, ShowInTheFileManagerSaysSoWhenNothingCanShowTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The test desktop has no file manager; where one is installed there is nothing to say.
    if (!noFileManagerHere())
        GTEST_SKIP() << "this desktop has a file manager";
    window->toolbar()->showInFiles()->click();
    ASSERT_TRUE(editor().status());
    EXPECT_EQ(*editor().status(), filemanager::cannotRevealSentence(project.folder.parent_path()));

    // An export shows its file in the file manager by itself, and says so when it cannot.
    const fs::path target = dir / "Shown.mp4";
    ASSERT_TRUE(window->startExport(target, media::ExportFormat::h264));
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 90));
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(editor().status(), "Exported to Shown.mp4. " + filemanager::cannotRevealSentence(dir.path()));
}

} // namespace
} // namespace qc::editorui::test
