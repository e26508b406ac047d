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

// The bar coming back after New Recording makes way for the timelines of the editor windows left
// on screen: straight up or down to the nearest place clear of them, past one into the next if it
// must, never off the screen's free area.
TEST(BarPlacement, ComingBackItLeavesTheEditorsTimelinesClear)
{
    const QRect available(0, 0, 1920, 1040);
    const QRect window(QPoint(710, 842), QSize(500, 108));
    const QRect capsule(28, 28, 444, 52); // within the window: y 870 to 921 on screen
    struct Case {
        const char* what;
        std::vector<QRect> timelines;
        std::optional<QPoint> expected;
    };
    const Case cases[] = {
        {"no editor window", {}, std::nullopt},
        {"an editor elsewhere", {QRect(0, 100, 600, 300)}, std::nullopt},
        {"a 1280 x 860 editor's timeline: below it is nearer", {QRect(320, 590, 1280, 360)}, QPoint(710, 842 + 92)},
        {"a maximized editor's timeline: above it", {QRect(0, 640, 1920, 400)}, QPoint(710, 842 - 294)},
        {"up past a second one", {QRect(0, 700, 900, 340), QRect(0, 400, 900, 290)}, QPoint(710, 842 - 534)},
        {"no room anywhere: stays", {QRect(0, 0, 1920, 1040)}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto at = clearOf(window, capsule, available, c.timelines, 12);
        EXPECT_EQ(at, c.expected);
        if (!at)
            continue;
        const QRect shown = capsule.translated(*at);
        EXPECT_TRUE(available.contains(shown));
        for (const QRect& timeline : c.timelines)
            EXPECT_FALSE(timeline.intersects(shown));
    }
}
