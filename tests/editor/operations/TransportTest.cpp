/*
 * Plays, scrubs, steps, jumps and shuttles through the editor, and checks both its playhead and
 * what it asked of the test's player. The player lists the seeks it was given, keeps unfinished
 * ones pending until finishSeek(), and reports times back through its observer. Tests that count
 * seeks or send late frames first finish the pending ones, so that those of the setup do not mix
 * with their own. Output time and recording time part ways once something is cut, so it matters
 * which of the two a call takes.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

TEST(TransportTest, PlayStartsAgainFromTheBeginningAtTheEndAndFromThePlayheadAfterAScrub)
{
    Editor editor;
    auto& player = *editor.player;
    ASSERT_TRUE(player.item);
    const double end = editor->timeMap()->outputDuration();

    // A playhead 0.05 s before the end counts as being at the end, so play starts from 0. At 0.06
    // s before it, further down, play goes on from where it is.
    editor->seekToOutput(end - 0.05);
    editor->togglePlay();
    EXPECT_EQ(editor->currentOutputTime(), 0);
    EXPECT_EQ(player.time, 0);
    EXPECT_EQ(player.rate(), 1);
    EXPECT_TRUE(editor->isPlaying());
    editor->togglePlay();
    EXPECT_EQ(player.rate(), 0);
    EXPECT_FALSE(editor->isPlaying());

    editor->seekToOutput(end - 0.06);
    editor->togglePlay();
    EXPECT_NEAR(player.time, end - 0.06, 1e-9);
    editor->togglePlay();

    // A play during a scrub resumes at the playhead, not at the scrubbed frame.
    editor->seekToOutput(12);
    // The scrub has a time of its own: 40 is previewed while the playhead stays at 12, which is
    // where play then starts.
    editor->preview(40);
    EXPECT_TRUE(editor->isPreviewing());
    EXPECT_EQ(editor->previewOutputTime(), 40);
    EXPECT_EQ(editor->currentOutputTime(), 12);
    editor->togglePlay();
    EXPECT_FALSE(editor->isPreviewing());
    EXPECT_EQ(player.time, 12);
    EXPECT_TRUE(editor->isPlaying());
    // While playing the player's ticks move the playhead.
    player.observer->playerTime(13);
    EXPECT_EQ(editor->currentOutputTime(), 13);
    EXPECT_NEAR(editor->currentTime(), 13, 1e-9);
}

TEST(TransportTest, ScrubbingKeepsOneSeekInFlightAndTheNewestRequestWaiting)
{
    Editor editor;
    auto& player = *editor.player;
    editor->seekToOutput(5);
    while (!player.pending.empty())
        player.finishSeek();
    // Counted after the pending seeks are finished, as the base for the two new ones.
    const auto seeks = player.seeks.size();
    // The seek to 10 starts at once. 11 waits and is replaced by 12, so finishing the first seek
    // starts 12, and 11 is never sought.
    editor->preview(10);
    editor->preview(11);
    editor->preview(12);
    EXPECT_EQ(player.seeks.size(), seeks + 1);
    player.observer->playerTime(10); // ticks during a scrub leave the playhead alone
    EXPECT_EQ(editor->currentOutputTime(), 5);
    player.finishSeek();
    ASSERT_EQ(player.seeks.size(), seeks + 2);
    EXPECT_EQ(player.seeks.back(), 12);
    // Ending the scrub seeks back to the playhead at 5 straight away, although the seek to 12 is
    // still pending.
    editor->endPreview();
    EXPECT_FALSE(editor->previewOutputTime());
    EXPECT_EQ(player.seeks.back(), 5);
}

TEST(TransportTest, AnEarlierSeeksFrameShownLateLeavesThePlayheadWhereTheLatestSeekPutIt)
{
    Editor editor;
    auto& player = *editor.player;
    auto canvas = editor->canvas();
    canvas.frameRate = 30;
    editor->setCanvas(canvas);
    editor->seekToOutput(0);
    while (!player.pending.empty())
        player.finishSeek();

    // Quick presses: the first step's frame arrives after the second step was asked.
    editor->step(1);
    editor->step(1);
    // If this late time were believed, the playhead would fall from 2/30 back to 1/30, and the
    // third step would land on 2/30 instead of 3/30.
    player.observer->playerTime(1.0 / 30);
    EXPECT_NEAR(editor->currentOutputTime(), 2.0 / 30, 1e-12);
    editor->step(1);
    EXPECT_NEAR(editor->currentOutputTime(), 3.0 / 30, 1e-12);
    while (!player.pending.empty())
        player.finishSeek();
    // Once the latest seek is shown, the player's word counts again (a pause reports where the
    // picture stopped).
    player.observer->playerTime(4.0 / 30);
    EXPECT_NEAR(editor->currentOutputTime(), 4.0 / 30, 1e-12);
}

TEST(TransportTest, FrameStepsCountWholeOutputFrames)
{
    Editor editor;
    auto canvas = editor->canvas();
    canvas.frameRate = 30;
    editor->setCanvas(canvas);
    struct Case {
        double at;
        int frames;
        double expected;
    };
    // The start is rounded to the nearest frame: 1.0 - 1e-9 is frame 30, so one step gives 31/30,
    // where rounding down would give 30/30. Ten frames back from 2.0 is 60 - 10 = 50, and a step
    // back from 0 stays at 0.
    for (const Case& c : std::vector<Case>{{1.0, 1, 31.0 / 30}, {1.0 - 1e-9, 1, 31.0 / 30}, {0, -1, 0}, {2.0, -10, 50.0 / 30}}) {
        editor->seekToOutput(c.at);
        editor->step(c.frames);
        EXPECT_NEAR(editor->currentOutputTime(), c.expected, 1e-12) << c.at;
    }
    // A step taken during playback also stops it.
    editor.player->setRate(1);
    editor->step(1);
    EXPECT_EQ(editor.player->rate(), 0);
    EXPECT_FALSE(editor->isPlaying());
}

TEST(TransportTest, EditPointsAreRoundedToMillisecondsAndJumpsSkipThePointUnderThePlayhead)
{
    Editor editor;
    editor->setZooms({block(2.0, 5.0)});
    // The hide's ends, 1.2344 and 11.2341, become 1.234 and 11.234. The points come sorted, with 0
    // and the rounded end of the timeline among them.
    editor->setCursorHides({CursorHide{Uuid::fromName("h"), 1.2344, 1.2341 + 10}});
    editor.settle();
    const double end = std::round(editor->timeMap()->outputDuration() * 1000) / 1000;
    auto points = editor->editPoints();
    EXPECT_EQ(points, (std::vector<double>{0, 1.234, 2, 5, 11.234, end}));

    editor->setCursorHides({});
    editor.settle();
    // Half a millisecond past the point at 2 still counts as standing on it, so the jump back goes
    // to 0 and not to 2.
    editor->seekToOutput(2.0005);
    editor->jumpToEdit(true);
    EXPECT_EQ(editor->currentOutputTime(), 5);
    editor->seekToOutput(2.0005);
    editor->jumpToEdit(false);
    EXPECT_EQ(editor->currentOutputTime(), 0);
    editor->jumpToEdit(false);
    EXPECT_EQ(editor->currentOutputTime(), 0);

    // A cut gives one point, the output time of its start.
    editor->setZooms({});
    // Both ends of the cut fall on output time 10, so the points are 0, 10 and the end: three, not
    // four.
    editor->setCuts({cutEdit(10, 15)});
    editor.settle();
    points = editor->editPoints();
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1], 10);
}

TEST(TransportTest, ShuttleDoublesUpToFourAndStepsBackWithoutReversePlay)
{
    Editor editor;
    auto& player = *editor.player;
    editor->seekToOutput(20);
    std::vector<double> rates;
    for (int i = 0; i < 4; ++i) {
        editor->shuttle(true);
        rates.push_back(player.rate());
    }
    EXPECT_EQ(rates, (std::vector<double>{1, 2, 4, 4}));
    rates.clear();
    for (int i = 0; i < 4; ++i) {
        // Turning round does not slow down through the lower speeds: the first press back at rate
        // 4 gives -1 at once.
        editor->shuttle(false);
        rates.push_back(player.rate());
    }
    EXPECT_EQ(rates, (std::vector<double>{-1, -2, -4, -4}));

    // When the player cannot run backwards, the playhead is moved back instead. From 0.4 it stops
    // at 0, and nothing plays.
    player.reverse = false;
    player.setRate(0);
    editor->seekToOutput(0.4);
    editor->shuttle(false);
    EXPECT_EQ(editor->currentOutputTime(), 0);
    EXPECT_FALSE(editor->isPlaying());
}

TEST(TransportTest, ANewPreviewItemKeepsThePlayheadOnItsRecordingFrame)
{
    Editor editor;
    auto& player = *editor.player;
    editor->seekToSource(30);
    // Taken as a base, because opening the editor has already set an item.
    const int items = player.itemsSet;
    // A zoom changes only the picture.
    editor->setZooms({block(1, 3)});
    editor.settle();
    EXPECT_EQ(player.itemsSet, items);
    EXPECT_GE(player.picturesReplaced, 1);
    // A cut before the playhead changes the item; the playhead stays on recording second 30.
    editor->setCuts({cutEdit(10, 15)});
    editor.settle();
    EXPECT_EQ(player.itemsSet, items + 1);
    // Recording second 30 less the 5 s cut out before it is output second 25. Keeping output
    // second 30 would have shown recording second 35.
    EXPECT_NEAR(player.time, 25, 1e-6);
    EXPECT_NEAR(editor->currentOutputTime(), 25, 1e-6);
    EXPECT_NEAR(editor->timelineDuration(), editor->timeMap()->outputDuration(), 1e-9);
}

} // namespace
} // namespace qc::editor::test

namespace qc::editor::test {
namespace {

// A sound track the player could not read is said in the status line as an export says it.
TEST(TransportTest, ASoundProblemOfThePreviewIsSaidAsTheExportSaysIt)
{
    Editor editor;
    ASSERT_TRUE(editor.player->observer);
    // The player passes on the bare message, and the editor puts the words about an audio problem
    // in front of it.
    editor.player->observer->playerSoundProblem("mic audio: The sound could not be decoded.");
    EXPECT_EQ(editor->status(), std::optional<std::string>("Audio problem \u2014 mic audio: The sound could not be decoded."));
}

} // namespace
} // namespace qc::editor::test
