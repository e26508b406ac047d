#include "capturebar/model/BarPlacement.h"

#include <gtest/gtest.h>

using namespace qc::bar;

TEST(BarPlacement, SitsCentredNinetyPointsAboveTheBottomOfTheAvailableArea)
{
    // A 1920x1080 screen whose bottom 40 points are a panel.
    EXPECT_EQ(placedOn(QRect(0, 0, 1920, 1040), QSize(600, 108)), QPoint(660, 1040 - 90 - 108));
    // A second screen to the right, with a panel on top.
    EXPECT_EQ(placedOn(QRect(1920, 30, 1280, 994), QSize(400, 108)), QPoint(1920 + 440, 30 + 994 - 90 - 108));
}

TEST(BarPlacement, MovesOnlyToAnotherScreenUnderThePointer)
{
    const std::vector<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const std::vector<QRect> available{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const QSize size(500, 108);
    struct Case {
        std::optional<int> barScreen;
        QPoint pointer;
        std::optional<QPoint> expected;
    };
    const Case cases[] = {
        {0, {100, 100}, std::nullopt},                           // already there: stays where dragged
        {0, {2000, 500}, QPoint(1920 + 390, 1024 - 90 - 108)},  // pointer on the second screen
        {std::nullopt, {10, 10}, QPoint(710, 1040 - 90 - 108)}, // a bar on no screen yet
        {1, {-50, -50}, std::nullopt},                           // pointer on no screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeOnPointerScreen(screens, available, c.barScreen, c.pointer, size), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
}

TEST(BarPlacement, RecentringKeepsTheMiddleAndTheBottom)
{
    const QRect saving(800, 900, 200, 94);
    const QPoint idle = recentred(saving, QSize(640, 108));
    const QRect after(idle, QSize(640, 108));
    EXPECT_EQ(after.x() + after.width() / 2, 900);
    EXPECT_EQ(after.y() + after.height(), 994);
    // Narrowing back returns to the same place.
    EXPECT_EQ(recentred(after, QSize(200, 94)), saving.topLeft());
}
