// Where a new main window goes on a screen's work area: whole with its frame, shrunk to fit,
// stepped aside from the windows of its kind by a title bar's height.
#include "shell/app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace qc::shell {
namespace {

// The frame openbox draws: 1 px borders, a 20 px title bar, a 5 px bottom edge.
const QMargins kFrame(1, 20, 1, 5);
const QSize kMinimum(720, 560);

TEST(WindowPlacement, AWindowLiesWhollyOnTheWorkAreaAndStepsAsideFromItsKind)
{
    struct Case {
        const char* what;
        QRect room;
        QSize wanted;
        std::optional<QPoint> at;
        std::vector<QRect> others;
        QRect placed;
    };
    const Case cases[] = {
        {"fits: centred", QRect(0, 0, 1920, 1080), {1280, 860}, {}, {}, QRect(320, 118, 1280, 860)},
        {"a screen as high as the window: shrunk by the frame", QRect(0, 0, 1280, 860), {1280, 860}, {}, {},
         QRect(1, 20, 1278, 835)},
        {"a laptop's screen with a panel at the top", QRect(0, 24, 1366, 744), {1280, 860}, {}, {},
         QRect(43, 44, 1280, 719)},
        {"a stored place partly off the screen: moved on", QRect(0, 0, 1920, 1080), {1000, 700}, QPoint(1500, -40), {},
         QRect(919, 20, 1000, 700)},
        {"over another: one title bar down and right", QRect(0, 0, 1920, 1080), {1000, 700}, QPoint(120, 90),
         {QRect(120, 90, 1000, 700)}, QRect(140, 110, 1000, 700)},
        {"over two stepped ones: past both", QRect(0, 0, 1920, 1080), {1000, 700}, QPoint(120, 90),
         {QRect(120, 90, 1000, 700), QRect(140, 110, 1000, 700)}, QRect(160, 130, 1000, 700)},
        {"over one that fills the screen: smaller, so as to step", QRect(0, 0, 1280, 860), {1280, 860}, {},
         {QRect(1, 20, 1278, 835)}, QRect(21, 40, 1258, 815)},
        {"a room smaller than the smallest window: the smallest, at the top left", QRect(0, 0, 640, 480),
         {1280, 860}, {}, {}, QRect(1, 20, 720, 560)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = placeWhole(c.room, kFrame, c.wanted, c.at, kMinimum, c.others);
        EXPECT_EQ(placed, c.placed) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        if (c.room.width() >= kMinimum.width() + 2 && c.room.height() >= kMinimum.height() + 25)
            EXPECT_TRUE(c.room.contains(placed.marginsAdded(kFrame))) << "the frame leaves the work area";
    }
}

} // namespace
} // namespace qc::shell
