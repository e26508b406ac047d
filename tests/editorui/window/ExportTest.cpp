// Export from the editor window: the sheet's choices, a file that ffprobe reads with the edited
// length, Cancel that leaves nothing behind, and the toolbar's progress.
#include "WindowFixture.h"

#include "editor/export/ExportChoices.h"
#include "editor/export/ExportJob.h"
#include "editorui/model/PercentText.h"
#include "editorui/export/ExportSheet.h"
#include "editorui/model/EditorShortcuts.h"
#include "editorui/player/MediaPlayer.h"
#include "editorui/window/EditorToolbar.h"
#include "fixtures/FramePattern.h"
#include "fixtures/SlideCut.h"
#include "media/export/ExportFormat.h"
#include "platform/filemanager/FileManager.h"
#include "platform/settings/SettingsStore.h"
#include "support/OpenedFiles.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <fstream>
#include <map>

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
    // The cut's new picture is drawn before the export, so that the preview is stopped with
    // nothing in flight while the export runs: a seek still drawing when it starts keeps its
    // readers until 2 s after it lands, which a quick export may not last.
    ASSERT_TRUE(spinUntil([&] { return !window->player().seeking(); }, 60));
    const int previewReading = qc::test::timesOpened(project.screenURL());
    ASSERT_GT(previewReading, 0);
    QTest::mouseClick(window->toolbar()->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return window->exports().isExporting(); }));
    EXPECT_FALSE(window->toolbar()->exportButton()->isVisible());
    EXPECT_TRUE(window->toolbar()->cancelButton()->isVisible());
    const QImage exporting = window->grab().toImage();
    keepScreenshot(exporting, "exporting");
    // The percent exported reads on the dark toolbar: its digits are drawn light.
    {
        QLabel* percent = window->toolbar()->percent();
        const qreal scale = exporting.devicePixelRatio();
        const QRect place(percent->mapTo(window.get(), QPoint(0, 0)) * scale, percent->size() * scale);
        EXPECT_GT(brightest(exporting.copy(place)), 120) << "the percent exported is too dark to read on the toolbar";
    }
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 60));
    // The paused preview closed its readers for the export, and the next seek opens them again.
    ASSERT_TRUE(spinUntil([&] { return qc::test::timesOpened(project.screenURL()) < previewReading; }, 10));
    editor().seekToOutput(1.5);
    ASSERT_TRUE(spinUntil([&] { return shownTime() == 1.5; }, 10));
    EXPECT_EQ(qc::test::timesOpened(project.screenURL()), previewReading);

    EXPECT_EQ(proposed, "Fixture.mp4");
    EXPECT_EQ(editor().status(), afterExport("Exported to Out.mp4", dir.path()));
    EXPECT_NEAR(probedDuration(target), expected, 0.1);
    EXPECT_TRUE(media::partialFilesOf(target).empty());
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
    EXPECT_TRUE(media::partialFilesOf(fresh).empty());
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
    EXPECT_TRUE(media::partialFilesOf(old).empty());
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

// The second of the take a pixel of a frame shows, by its colour; at fractions of the frame.
int secondShown(const QImage& frame, double x, double y)
{
    const QRgb p = frame.pixel(int(x * frame.width()), int(y * frame.height()));
    return fixtures::nearestSecondColour(qRed(p), qGreen(p), qBlue(p));
}

int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = a.constScanLine(y);
        const auto* q = b.constScanLine(y);
        for (int x = 0; x < a.width() * 4; ++x)
            most = std::max(most, std::abs(int(p[x]) - int(q[x])));
    }
    return most;
}

// A webcam take with a slide at a cut, exported from the window: afterwards the preview, paused
// on each frame of the slide and playing over it, shows the frames it showed before the export,
// and those are the exported file's frames but for the encoder's loss.
TEST_F(EditorWindowTest, AfterAnExportThePreviewShowsASlidesFramesAsBefore)
{
    fixtures::FixtureSpec spec;
    spec.width = 320;
    spec.height = 180;
    spec.webcam = std::pair{96, 54};
    ASSERT_NO_FATAL_FAILURE(open(spec));
    editor().setCuts({fixtures::slideAtCut()});
    ASSERT_TRUE(spinUntil([&] { return editor().timeMap() && editor().timeMap()->outputDuration() < 3.5; }));

    // The output's frames, as the preview plays them and the export writes them; the slide runs
    // over output 0.9 s to 1.5 s.
    const double fps = editor().canvas().frameRate;
    const int first = int(std::ceil(0.9 * fps)), last = int(std::floor(1.5 * fps - 1e-6));
    const auto shownFrame = [&] {
        return window->preview()->playerView()->shownFrame().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    // A paused frame is drawn for the time sought: the frame's own, as playing draws it.
    const auto pausedOn = [&](int frame) -> QImage {
        const double sought = frame / fps;
        editor().seekToOutput(sought);
        const bool shown = spinUntil([&] {
            const auto t = shownTime();
            return t && std::abs(*t - sought) < 1e-6;
        });
        EXPECT_TRUE(shown) << "frame " << frame << " never shown";
        return shownFrame();
    };
    // Half-way the outgoing second shows on the left and the incoming one on the right, once
    // the preview's drawing of the new edits is in.
    const int half = int(std::lround(1.2 * fps));
    ASSERT_TRUE(spinUntil([&] {
        editor().seekToOutput(0);
        const QImage shown = pausedOn(half);
        return !shown.isNull() && secondShown(shown, 0.06, 0.45) == 1 && secondShown(shown, 0.94, 0.45) == 2;
    }));
    std::map<int, QImage> before;
    for (int frame = first; frame <= last; ++frame)
        before[frame] = pausedOn(frame);

    const fs::path target = dir / "Slide.mp4";
    window->setAskDestination([&](const std::string&, media::ExportFormat) -> std::optional<fs::path> { return target; });
    whenSheetShows([](ExportSheet& sheet) {
        QTest::mouseClick(sheet.tiles()->tile(0), Qt::LeftButton);
        QTest::keyClick(&sheet, Qt::Key_Return);
    });
    QTest::mouseClick(window->toolbar()->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return window->exports().isExporting(); }));
    ASSERT_TRUE(spinUntil([&] { return !window->exports().isExporting(); }, 120));
    ASSERT_TRUE(fs::exists(target));

    // The exported frames of the slide are the preview's but for the encoder's loss, a few
    // levels on average; a frame without one of the sides differs by fifty or more.
    const auto movie = outputOf("ffmpeg -v error -i '" + target.string() + "' -f rawvideo -pix_fmt rgb32 - 2>/dev/null");
    ASSERT_TRUE(movie);
    const std::size_t pictureBytes = std::size_t(320) * 180 * 4;
    ASSERT_GE(movie->size(), pictureBytes * std::size_t(last + 1));
    for (const auto& [frame, shown] : before) {
        const QImage exported(reinterpret_cast<const uchar*>(movie->data() + pictureBytes * std::size_t(frame)), 320, 180,
                              320 * 4, QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), exported.size());
        double sum = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) {
                const QRgb a = shown.pixel(x, y), b = exported.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        EXPECT_LT(sum / (3.0 * 320 * 180), 16.0) << "exported frame " << frame;
    }

    // Paused seeks over both sides of the cut, out of order, then playing over it: every frame
    // shown is the one shown before the export.
    for (const double at : {0.2, 0.45, 0.75, 0.0, 1.0, 0.6, 0.5, 0.55, 0.35, 0.9, 0.15, 0.8}) {
        const int frame = first + int(std::lround(at * (last - first)));
        EXPECT_LE(largestDifference(pausedOn(frame), before[frame]), 2) << "paused on frame " << frame << " after the export";
    }
    keepScreenshot(window->grab().toImage(), "slide-after-export");
    editor().seekToOutput(0.6);
    ASSERT_TRUE(spinUntil([&] { return shownTime() && std::abs(*shownTime() - 0.6) < 1e-6; }));
    editor().togglePlay();
    int compared = 0;
    std::optional<double> lastShown;
    ASSERT_TRUE(spinUntil([&] {
        const auto t = shownTime();
        if (t && t != lastShown) {
            lastShown = t;
            const int frame = int(std::lround(*t * fps));
            if (const auto it = before.find(frame); it != before.end() && std::abs(*t - frame / fps) < 1e-6) {
                EXPECT_LE(largestDifference(shownFrame(), it->second), 2) << "playing, frame " << frame;
                ++compared;
            }
        }
        return t && *t > 1.55;
    }));
    editor().togglePlay();
    // A busy machine drops frames, but not the whole slide.
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace qc::editorui::test
