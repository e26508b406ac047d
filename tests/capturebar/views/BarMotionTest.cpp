#include "BarFixture.h"

#include "app/build/BetaPill.h"
#include "capturebar/views/IdleBar.h"
#include "capturebar/views/InputToggles.h"
#include "capturebar/views/ProductMenu.h"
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
    EXPECT_LT(microphone->lit(), 1);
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
    ASSERT_TRUE(waitUntil([&] { return sources->highlight() == QRectF(sources->areaSegment()->geometry()); }, 5000));
}

TEST_F(BarMotionTest, TheBetaBadgeHangsBelowTheMenuButtonAndTakesNoClicks)
{
    bar::ProductMenu* menu = captureBar().idleBar()->productMenu();
    menu->showBetaBadge(true);
    BetaPill* badge = menu->betaBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->parentWidget(), menu->window());
    EXPECT_TRUE(badge->isVisible());
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint bottom = menu->mapTo(menu->window(), QPoint(menu->width() / 2, menu->height()));
    EXPECT_LE(std::abs(badge->geometry().center().x() - bottom.x()), 1);
    EXPECT_LE(std::abs(badge->geometry().center().y() - (bottom.y() + 5)), 1);
    screenshot(captureBar(), "idle-bar-beta");

    menu->showBetaBadge(false);
    EXPECT_EQ(menu->betaBadge(), nullptr);
}

} // namespace qc::test
