/*
 * Checks that state in the capture bar changes at once while what is drawn follows over later
 * turns of the event loop. The animated tests change the model or the fixture's levels, read the
 * logical state in the next statement, then poll with waitUntil until lit(), highlight() or
 * shown() lands on its end value. The "not there yet" checks need the order kept: turning the
 * event loop between the change and the reading would let the animation run first. The beta badge
 * test checks placement and does no waiting.
 */
#include "BarFixture.h"

#include "services/build/BetaPill.h"
#include "capturebar/views/IdleBar.h"
#include "capturebar/views/InputToggles.h"
#include "capturebar/views/ProductMenu.h"
#include "capturebar/views/RecordingBar.h"
#include "capturebar/views/RoundButton.h"
#include "capturebar/views/SourceSwitch.h"

namespace qc::test {

using BarMotionTest = BarFixture;

TEST_F(BarMotionTest, ATogglesStateChangesAtOnceAndItsLightFollowsOnASpring)
{
    auto& idle = *captureBar().idleBar();
    bar::RoundButton* microphone = idle.inputs()->microphone();
    bar::RoundButton* systemAudio = idle.inputs()->systemAudio();
    EXPECT_EQ(systemAudio->lit(), 1) << "a toggle that starts on is lit from the start";
    EXPECT_EQ(microphone->lit(), 0);

    model().setRecordMicrophone(true);
    EXPECT_TRUE(microphone->isChecked()) << "the state itself does not wait for the animation";
    // Strictly below 1, so a light that jumped straight to its target fails here although the
    // checked state above is right.
    EXPECT_LT(microphone->lit(), 1);
    // An exact comparison: the spring has to settle on 1 itself, and one that stopped at 0.999
    // would run into the time limit.
    ASSERT_TRUE(waitUntil([&] { return microphone->lit() == 1; }, 5000));

    model().setRecordMicrophone(false);
    EXPECT_FALSE(microphone->isChecked());
    ASSERT_TRUE(waitUntil([&] { return microphone->lit() == 0; }, 5000));
}

TEST_F(BarMotionTest, TheSourceHighlightSlidesToTheChosenSegment)
{
    bar::SourceSwitch* sources = captureBar().idleBar()->sourceSwitch();
    const QRectF display(sources->displaySegment()->geometry());
    EXPECT_EQ(sources->highlight(), display);

    model().setCaptureMode(CaptureMode::area);
    EXPECT_TRUE(sources->areaSegment()->selected()) << "the selection changes at once";
    const QRectF start = sources->highlight();
    EXPECT_LT(start.x(), sources->areaSegment()->geometry().x()) << "the highlight starts where it was";
    // The segment's geometry is read again on each poll, so a layout that moves the segment during
    // the slide moves the expected end too.
    ASSERT_TRUE(waitUntil([&] { return sources->highlight() == QRectF(sources->areaSegment()->geometry()); }, 5000));
}

TEST_F(BarMotionTest, AWarningBadgeGrowsInAndShrinksAwayWhileItsMessageChangesAtOnce)
{
    auto& inputs = *captureBar().idleBar()->inputs();
    model().setRecordMicrophone(true);
    auto* badge = inputs.microphone()->findChild<bar::WarningBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->shown(), 0);

    // The first flag raises the microphone's warning and the second, false here, is the camera's.
    // Levels of zero alone are not what decides it.
    levels.set(std::vector<double>(12, 0.0), true, false);
    ASSERT_TRUE(badge->message().has_value()) << "the warning itself does not wait for the animation";
    EXPECT_TRUE(badge->isVisibleTo(inputs.microphone()));
    EXPECT_TRUE(badge->accessibleName().startsWith("Warning: "));
    EXPECT_LT(badge->shown(), 1) << "it grows in from nothing";
    ASSERT_TRUE(waitUntil([&] { return badge->shown() == 1; }, 5000));

    levels.set(std::vector<double>(12, 0.3), false, false);
    EXPECT_FALSE(badge->message().has_value());
    EXPECT_TRUE(badge->accessibleName().isEmpty()) << "a leaving badge no longer speaks";
    EXPECT_TRUE(badge->toolTip().isEmpty());
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_GT(badge->shown(), 0) << "it shrinks away rather than vanishing";
    // The badge must stay visible until it has shrunk to 0, so both conditions are waited for
    // together.
    ASSERT_TRUE(waitUntil([&] { return badge->shown() == 0 && !badge->isVisibleTo(inputs.microphone()); }, 5000));
}

TEST_F(BarMotionTest, TheRecordingBarsProblemSignStartsAsItIsAndThenFollowsTheProblems)
{
    captureBar();
    model().setRecordCamera(true);
    levels.set(std::vector<double>(12, 0.3), false, true);
    startDisplayTake();
    bar::RecordingBar* recording = captureBar().recordingBar();
    ASSERT_NE(recording, nullptr);
    bar::WarningBadge* sign = recording->problems();
    EXPECT_EQ(sign->shown(), 1) << "a bar that opens with a problem shows its sign without growing it";
    EXPECT_TRUE(sign->isVisible());

    levels.set(std::vector<double>(12, 0.3), false, false);
    EXPECT_FALSE(sign->message().has_value());
    EXPECT_GT(sign->shown(), 0);
    ASSERT_TRUE(waitUntil([&] { return sign->shown() == 0 && !sign->isVisible(); }, 5000));

    // The same problem that opened the bar at 1 now arrives while the bar is up, and so has to
    // grow.
    levels.set(std::vector<double>(12, 0.3), false, true);
    EXPECT_TRUE(sign->message().has_value());
    EXPECT_TRUE(sign->isVisible());
    EXPECT_LT(sign->shown(), 1);
    ASSERT_TRUE(waitUntil([&] { return sign->shown() == 1; }, 5000));
}

TEST_F(BarMotionTest, TheBetaBadgeHangsBelowTheMenuButtonAndTakesNoClicks)
{
    bar::ProductMenu* menu = captureBar().idleBar()->productMenu();
    menu->showBetaBadge(true);
    BetaPill* badge = menu->betaBadge();
    ASSERT_NE(badge, nullptr);
    // Qt clips a child widget to its parent, so a badge hanging below the button has to belong to
    // the window.
    EXPECT_EQ(badge->parentWidget(), menu->window());
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint bottom = menu->mapTo(menu->window(), QPoint(menu->width() / 2, menu->height()));
    // QRect::center() works in whole pixels, and halving can lose one, hence the tolerance.
    EXPECT_LE(std::abs(badge->geometry().center().x() - bottom.x()), 1);
    EXPECT_LE(std::abs(badge->geometry().center().y() - (bottom.y() + 5)), 1);
    screenshot(captureBar(), "idle-bar-beta");

    menu->showBetaBadge(false);
    EXPECT_EQ(menu->betaBadge(), nullptr);
}

} // namespace qc::test
