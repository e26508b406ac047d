#include "ui-kit/common/PopupPlacement.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

// The subtitle font list (280 x 380) beside a button on a 1280 x 860 screen, and the bar's
// warning panel above its sign: the side asked for where it fits, the other where only that
// fits, the roomier one where neither does; always inside the screen.
TEST(PopupPlacement, StaysOnTheScreenBesideItsAnchor)
{
    const QRect screen(0, 0, 1280, 860);
    struct Case {
        const char* what;
        QRect anchor;
        QSize size;
        int left;
        PopupSide side;
        QRect expected;
    };
    const Case cases[] = {
        {"room below: at the button's left edge, under it", QRect(400, 100, 80, 24), {280, 380}, 400, PopupSide::below,
         QRect(400, 128, 280, 380)},
        {"at the right edge: pushed left onto the screen", QRect(1180, 100, 80, 24), {280, 380}, 1180, PopupSide::below,
         QRect(1000, 128, 280, 380)},
        {"near the bottom: above the button instead", QRect(1180, 700, 80, 24), {280, 380}, 1180, PopupSide::below,
         QRect(1000, 316, 280, 380)},
        {"room on neither side: the roomier one, held inside", QRect(100, 400, 80, 24), {280, 600}, 100, PopupSide::below,
         QRect(100, 260, 280, 600)},
        {"taller than the screen: as tall as the screen", QRect(100, 400, 80, 24), {280, 1000}, 100, PopupSide::below,
         QRect(100, 0, 280, 860)},
        {"left of the screen: pushed right", QRect(0, 100, 30, 30), {280, 100}, -125, PopupSide::above,
         QRect(0, 134, 280, 100)},
        {"above where it fits", QRect(600, 800, 30, 30), {280, 100}, 475, PopupSide::above, QRect(475, 696, 280, 100)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(popupPlace(c.anchor, c.size, screen, c.left, c.side, 4), c.expected) << c.what;
    // A second screen to the right: the popup keeps to the one it opens on.
    const QRect second(1280, 0, 1920, 1080);
    EXPECT_EQ(popupPlace(QRect(1290, 100, 80, 24), {280, 380}, second, 1290, PopupSide::below, 4),
              QRect(1290, 128, 280, 380));
}

} // namespace
} // namespace qc
