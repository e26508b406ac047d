/*
 * Checks shapes, icons and the widget that picks among candidates by what they really produce.
 * Borders and icons are painted into a small black image whose pixels are then read, corners and
 * capsules are probed by asking a path whether it contains a point, and the widget is resized and
 * asked what it shows. The drawing helper serves both the border test and the icon test further
 * down.
 */
#include "ui-kit/common/FirstThatFits.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/Shape.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace qc {
namespace {

QImage draw(const std::function<void(QPainter&)>& paint, QSize size = {120, 80})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // On black, the red channel of a pixel tells directly how much white was painted there.
    image.fill(Qt::black);
    QPainter p(&image);
    paint(p);
    return image;
}

TEST(Shape, BorderLiesInsideTheOutline)
{
    const QRectF bounds(10, 10, 100, 60);
    const QImage image = draw([&](QPainter& p) { strokeInside(p, Shape::rounded(12), bounds, 2, Qt::white); });
    // The two pixel columns inside the left edge are border; the one outside stays untouched.
    EXPECT_EQ(qRed(image.pixel(10, 40)), 255);
    EXPECT_EQ(qRed(image.pixel(11, 40)), 255);
    EXPECT_EQ(qRed(image.pixel(9, 40)), 0);
    EXPECT_EQ(qRed(image.pixel(12, 40)), 0);
    // Straight top edge well away from the corners.
    EXPECT_EQ(qRed(image.pixel(60, 10)), 255);
    EXPECT_EQ(qRed(image.pixel(60, 9)), 0);
}

TEST(Shape, ContinuousCornerMeetsTheDiagonalLikeAnArcButLeavesTheEdgeEarlier)
{
    const QRectF bounds(0, 0, 200, 200);
    const double r = 40;
    const QPainterPath continuous = Shape::rounded(r).path(bounds);
    const QPainterPath circular = Shape::rounded(r, false).path(bounds);
    // On the diagonal both corners pass at the same depth (r·(1 − 1/√2) from the corner point).
    const double depth = r * (1 - 1 / std::sqrt(2.0));
    // For r = 40 the depth is about 11.7, so the probes lie at about 12.3 and 11.1, just inside
    // and just outside both curves' common point.
    EXPECT_TRUE(continuous.contains(QPointF(depth + 0.6, depth + 0.6)));
    EXPECT_FALSE(continuous.contains(QPointF(depth - 0.6, depth - 0.6)));
    // Near the edge the continuous corner has already begun to curve where the arc has not.
    EXPECT_TRUE(circular.contains(QPointF(r + 2, 0.3)));
    EXPECT_FALSE(continuous.contains(QPointF(r + 2, 0.3)));
}

TEST(Shape, CapsuleEndsAreRound)
{
    const QPainterPath capsule = Shape::capsule().path(QRectF(0, 0, 100, 20));
    EXPECT_TRUE(capsule.contains(QPointF(10, 10)));
    // The end has radius 10 around (10, 10), and (1, 1) is about 12.7 away from that centre.
    EXPECT_FALSE(capsule.contains(QPointF(1, 1)));
    EXPECT_TRUE(capsule.contains(QPointF(50, 0.5)));
    EXPECT_NEAR(capsule.boundingRect().width(), 100, 0.01);
}

class Fixed : public QWidget {
public:
    explicit Fixed(int w) : w_(w) {}
    QSize sizeHint() const override { return {w_, 20}; }

private:
    int w_;
};

TEST(FirstThatFitsWidget, ShowsTheFirstCandidateThatFitsAtItsIdealSize)
{
    auto* wide = new Fixed(120);
    auto* mid = new Fixed(80);
    auto* narrow = new Fixed(40);
    FirstThatFits box({wide, mid, narrow});
    // The box asks for the size of its first candidate, so it gets the widest one when there is
    // room.
    EXPECT_EQ(box.sizeHint(), QSize(120, 20));
    // An exact fit at 120 counts. At 10 nothing fits, so the last candidate is shown and keeps its
    // own width of 40, wider than the box.
    const struct {
        int width;
        QWidget* shown;
    } cases[] = {{150, wide}, {120, wide}, {100, mid}, {40, narrow}, {10, narrow}};
    for (const auto& c : cases) {
        box.resize(c.width, 20);
        box.show();
        EXPECT_EQ(box.shown(), c.shown) << c.width;
        EXPECT_FALSE(c.shown->isHidden());
        EXPECT_EQ(c.shown->width(), c.shown->sizeHint().width());
    }
    // The last width shown was 10, so the widest candidate must have been put away again.
    EXPECT_TRUE(wide->isHidden());
}

}  // namespace
}  // namespace qc

namespace qc {
namespace {

TEST(Icons, EverySymbolTheKitNamesDrawsSomething)
{
    for (const char* name : {"questionmark.circle", "arrow.counterclockwise", "chevron.up.chevron.down"}) {
        ASSERT_TRUE(Icons::has(name)) << name;
        const QSizeF size = Icons::size(name, 12);
        EXPECT_GT(size.width(), 5) << name;
        const QImage image = draw([&](QPainter& p) { Icons::paint(p, QRectF(0, 0, 40, 40), name, 12, QFont::Medium, Qt::white); },
                                  QSize(40, 40));
        // Counting pixels brighter than half leaves out faint smoothed edges, so an empty or
        // barely visible symbol fails.
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) lit += qRed(image.pixel(x, y)) > 128;
        EXPECT_GT(lit, 15) << name;
    }
    EXPECT_FALSE(Icons::has("no.such.symbol"));
    // An unknown name takes no space.
    EXPECT_EQ(Icons::size("no.such.symbol", 12), QSizeF(0, 0));
}

}  // namespace
}  // namespace qc
