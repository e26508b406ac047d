// The setup window's list scrolls its texts, which are no Tab stops: a real Tab onto it, in the
// window at the size it opens, shows the kit's ring round it, and none after the mouse took the
// keyboard elsewhere.
#include "OpenedSetupWindow.h"

#include "support/FocusRingPixels.h"

#include <QAbstractButton>
#include <QDir>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <cstdlib>

namespace qc::test {
namespace {

TEST(SetupWindowOnTheDesktop, TheListShowsTheRingWhenTabReachesIt)
{
    OpenedSetupWindow setup;
    QWidget* w = setup.shown();
    ASSERT_NE(w, nullptr) << "the setup window never came on screen";
    w->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return w->isActiveWindow(); }, 20)) << "the setup window never became active";
    QScrollArea* list = nullptr;
    QAbstractButton* done = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto* scroll : w->findChildren<QScrollArea*>())
            if (scroll->accessibleName() == "Permissions" && scroll->isVisible())
                list = scroll;
        for (auto* button : w->findChildren<QAbstractButton*>())
            if (button->accessibleName() == "Done" && button->isVisible())
                done = button;
        return list && done;
    })) << "no list or no Done button";

    done->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntilSettled([&] { return done->hasFocus(); }, 20));
    EXPECT_FALSE(ringRoundTheEdge(pictureOf(list, w))) << "a ring without the keyboard";
    const auto ringed = tabOntoAndGrab(list, w);
    ASSERT_TRUE(ringed) << "Tab did not reach the list";

    const char* build = std::getenv("QC_BUILD_DIR");
    const QString folder = QString(build ? build : ".") + "/screenshots/permissions";
    QDir().mkpath(folder);
    const QString scale = QString::number(std::lround(w->devicePixelRatioF()));
    w->grab().toImage().save(folder + "/setup-list-ring-scale" + scale + ".png");
    EXPECT_TRUE(ringRoundTheEdge(*ringed)) << "no focus ring round the list";
}

} // namespace
} // namespace qc::test
