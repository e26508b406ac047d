#include "PlayerFixture.h"

#include "editorui/player/MediaPlayer.h"
#include "fixtures/FramePattern.h"
#include "support/EventLoop.h"
#include "support/OpenedFiles.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qc::editorui {
namespace {

using test::buildItem;
using test::editsAt;
using test::NotingView;

// Paused seeks on a 10 s take at 30 frames a second, whose pictures carry their own number:
// the recorder's key pictures every 120 pictures fall on frames 0, 120 and 240.
class PlayerSeekTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new qc::test::TempDir;
        fixtures::FixtureSpec spec;
        spec.name = "Seeks";
        spec.duration = 10;
        spec.width = 320;
        spec.height = 180;
        spec.fps = 30;
        spec.systemSound = false;
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        item = buildItem(project_, editsAt(30));
        ASSERT_TRUE(item);
        view.resize(320, 180);
        view.show();
        player.setItem(item, 0);
        ASSERT_TRUE(qc::test::waitUntil([&] { return view.shownTime().has_value(); }, 10));
    }

    static double middleOf(int frame) { return (frame + 0.5) / 30; }

    // Seeks to `frame` and waits until its seek is over; whether it ended shown.
    bool seekAndWait(int frame)
    {
        bool finished = false, called = false;
        player.seek(middleOf(frame), [&](bool f) { finished = f, called = true; });
        return qc::test::waitUntil([&] { return called; }, 10) && finished;
    }

    int shownFrameNumber() const { return fixtures::readFrameNumber(view.shownFrame()).value_or(-1); }

    static inline qc::test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
    std::shared_ptr<const editor::PreviewItem> item;
    NotingView view;
    MediaPlayer player{view};
};

TEST_F(PlayerSeekTest, LandsOnTheExactFrameForwardsBackAndAcrossKeyPictures)
{
    // Ahead, across a key picture, just before and after one, back a step at a time (from the
    // pictures kept), back to the first, the last.
    for (int frame : {5, 130, 119, 121, 239, 240, 241, 299, 150, 149, 148, 147, 0, 60, 299}) {
        ASSERT_TRUE(seekAndWait(frame)) << frame;
        EXPECT_EQ(shownFrameNumber(), frame);
        EXPECT_DOUBLE_EQ(*view.shownTime(), middleOf(frame));
    }
}

// While an export needs the memory, a stopped preview closes its readers of the recording, and
// the next seek opens them again and lands exactly; one that stays stopped closes them again.
TEST_F(PlayerSeekTest, WhileSparingAStoppedPreviewLetsGoOfItsReadersAndReopensThemToSeek)
{
    ASSERT_TRUE(seekAndWait(130));
    const int reading = qc::test::timesOpened(project_.screenURL());
    ASSERT_GT(reading, 0);
    player.setSparing(true);
    ASSERT_TRUE(qc::test::waitUntil([&] { return qc::test::timesOpened(project_.screenURL()) < reading; }, 10))
        << "the paused preview kept its readers";
    EXPECT_EQ(shownFrameNumber(), 130) << "the frame shown stays";
    // Back a step (the recent pictures went with the readers), across a key picture, forwards.
    for (int frame : {129, 119, 241}) {
        ASSERT_TRUE(seekAndWait(frame)) << frame;
        EXPECT_EQ(shownFrameNumber(), frame);
    }
    EXPECT_EQ(qc::test::timesOpened(project_.screenURL()), reading);
    ASSERT_TRUE(qc::test::waitUntil([&] { return qc::test::timesOpened(project_.screenURL()) < reading; }, 10))
        << "the readers a seek opened stayed while sparing";
    player.setSparing(false);
    ASSERT_TRUE(seekAndWait(5));
    EXPECT_EQ(shownFrameNumber(), 5);
    EXPECT_EQ(qc::test::timesOpened(project_.screenURL()), reading);
}

TEST_F(PlayerSeekTest, ANewerSeekDropsTheOneInFlightAtOnce)
{
    const std::vector<int> frames{10, 250, 5, 130, 290, 119, 200, 45};
    std::vector<int> outcomes(frames.size(), -1); // -1 not told, 0 dropped, 1 shown
    const std::size_t paintedBefore = view.painted.size();
    for (std::size_t i = 0; i < frames.size(); ++i)
        player.seek(middleOf(frames[i]), [&, i](bool finished) { outcomes[i] = finished ? 1 : 0; });
    // Each seek was dropped as the next one came, before any of them could be drawn.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
        EXPECT_EQ(outcomes[i], 0) << "seek " << i;
    ASSERT_TRUE(qc::test::waitUntil([&] { return outcomes.back() >= 0; }, 10));
    EXPECT_EQ(outcomes.back(), 1);
    EXPECT_EQ(shownFrameNumber(), frames.back());
    ASSERT_EQ(view.painted.size(), paintedBefore + 1) << "only the newest seek's frame is painted";
    EXPECT_DOUBLE_EQ(view.painted.back().time, middleOf(frames.back()));

    // The decoder was stopped part of the way: what comes after lands exactly, ahead of where
    // it stopped and behind it.
    for (int frame : {60, 50, 280, 121})
        ASSERT_TRUE(seekAndWait(frame) && shownFrameNumber() == frame) << frame;
}

TEST_F(PlayerSeekTest, ScrubbingBackAcrossKeyPicturesEndsOnTheLastPosition)
{
    // A pointer dragged back over the whole take, a position every 4 ms.
    std::vector<int> outcomes;
    std::vector<int> shown;
    QTimer timer;
    int frame = 299;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (frame < 0)
            return timer.stop();
        const std::size_t i = outcomes.size();
        const int asked = frame;
        outcomes.push_back(-1);
        player.seek(middleOf(asked), [&, i, asked](bool finished) {
            outcomes[i] = finished ? 1 : 0;
            if (finished)
                shown.push_back(asked);
        });
        frame -= 7;
    });
    timer.start(4);
    ASSERT_TRUE(qc::test::waitUntil([&] { return frame < 0 && outcomes.back() >= 0; }, 20));
    EXPECT_EQ(outcomes.back(), 1);
    EXPECT_EQ(shownFrameNumber(), shown.back());
    EXPECT_EQ(shown.back(), 299 % 7);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), -1), 0) << "every seek hears how it ended";
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "no older position shown after a newer one";
}

} // namespace
} // namespace qc::editorui
