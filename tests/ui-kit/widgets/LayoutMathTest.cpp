/*
 * Checks the arithmetic behind layout, snapping, labels, opacity and motion by calling plain
 * functions with numbers and comparing what they return. No widget is created and the tests share
 * no state, so each stands alone and can run in any order. Where several rules meet, a table of
 * cases gives inputs beside results, and a failure prints the input that caused it. Exact
 * comparison is used where the result is a whole number or simple fraction, and a small tolerance
 * where rounding may enter.
 */
#include "ui-kit/common/FirstThatFits.h"
#include "ui-kit/common/Snap.h"
#include "ui-kit/common/Spring.h"
#include "ui-kit/drawer/AnchorPad.h"
#include "ui-kit/drawer/CapWidth.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/DrawerToggle.h"
#include "ui-kit/drawer/DrawerFlow.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/timeline/BlockLabel.h"
#include "ui-kit/timeline/BlockSurface.h"

#include <gtest/gtest.h>

#include <limits>

namespace qc {
namespace {

using Rows = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(ChoiceTileRows, CutsOptionsIntoRunsOfPerRow)
{
    // Each pair is a half-open range of option indexes, so {3, 5} holds options 3 and 4 and the
    // last row may be short.
    EXPECT_EQ(choiceTileRows(5, 3), (Rows{{0, 3}, {3, 5}}));
    EXPECT_EQ(choiceTileRows(6, 3), (Rows{{0, 3}, {3, 6}}));
    EXPECT_EQ(choiceTileRows(2, 4), (Rows{{0, 2}}));
    EXPECT_EQ(choiceTileRows(0, 3), Rows{});
    // Zero per row acts as one per row, so every option still gets a place.
    EXPECT_EQ(choiceTileRows(3, 0), (Rows{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(TileFit, FallsBackToTheLabelThenShrinksThenElides)
{
    // icon 15, label 40, gap 6: both need 61.
    const struct {
        // A width of 0 means the tile has no such part. The scale is offered / label down to a
        // floor of 0.8: 36 / 40 gives 0.9, while 30 / 40 would give 0.75, so it stops at 0.8,
        // where the label still needs 32 of the 30 offered. An icon alone is neither shrunk nor
        // elided, even when 15 is offered only 10.
        double icon, label, offered;
        bool showIcon, showLabel;
        double scale;
        bool elide;
    } cases[] = {
        {15, 40, 61, true, true, 1.0, false},   // exactly fits side by side
        {15, 40, 60, false, true, 1.0, false},  // label alone, not the icon alone
        {15, 40, 36, false, true, 0.9, false},  // shrinks to fit
        {15, 40, 30, false, true, 0.8, true},   // at 80 % and still too wide: ellipsis
        {15, 0, 10, true, false, 1.0, false},   // no label: the icon alone
        {0, 40, 50, false, true, 1.0, false},   // no icon: the label alone
    };
    for (const auto& c : cases) {
        const TileFit f = TileFit::choose(c.icon, c.label, c.offered);
        EXPECT_EQ(f.icon, c.showIcon) << c.offered;
        EXPECT_EQ(f.label, c.showLabel) << c.offered;
        EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.offered;
        EXPECT_EQ(f.elide, c.elide) << c.offered;
    }
}

TEST(DrawerFlow, WrapsRowsAtTheWidth)
{
    // Every child is 20 high, with 8 between neighbours and 6 between rows.
    const auto at = [](std::vector<double> widths, double maxWidth) {
        std::vector<QSizeF> sizes;
        for (double w : widths) sizes.emplace_back(w, 20);
        return DrawerFlow::rows(sizes, maxWidth, 8, 6);
    };
    // 60 + 8 + 40 = 108 passes 100, so the second child starts a row at y = 20 + 6. The third sits
    // at 40 + 8 = 48 and ends at 78, which makes the second row the widest.
    auto r = at({60, 40, 30}, 100);
    EXPECT_EQ(r.origins, (std::vector<QPointF>{{0, 0}, {0, 26}, {48, 26}}));
    EXPECT_EQ(r.size, QSizeF(78, 46));

    r = at({60, 32}, 100);  // 68 + 32 = 100 exactly fills the row
    EXPECT_EQ(r.origins, (std::vector<QPointF>{{0, 0}, {68, 0}}));

    r = at({150, 20}, 100);  // too wide alone: stays first on its row and overflows
    EXPECT_EQ(r.origins, (std::vector<QPointF>{{0, 0}, {0, 26}}));
    EXPECT_EQ(r.size, QSizeF(150, 46));

    // With no limit all stay on one row: 60 + 8 + 40 + 8 + 30 = 146.
    r = at({60, 40, 30}, std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.size, QSizeF(146, 20));

    EXPECT_EQ(at({}, 100).size, QSizeF(0, 0));
}

TEST(DrawerFlow, RowsTakeTheTallestChild)
{
    // Two children take 50 + 4 + 50 = 104 of 110 and the third wraps. The first row is as high as
    // its tallest child, so the next begins at 30 + 5 = 35 and the total is 35 + 12 = 47.
    const auto r = DrawerFlow::rows({{50, 10}, {50, 30}, {50, 12}}, 110, 4, 5);
    EXPECT_EQ(r.origins[2], QPointF(0, 35));
    EXPECT_EQ(r.size, QSizeF(104, 47));
}

TEST(CapWidth, OffersAtMostItsWidth)
{
    EXPECT_EQ(CapWidth::offered(300, 500.0), 300);
    EXPECT_EQ(CapWidth::offered(300, 200.0), 200);
    // No offer at all means the cap itself is used.
    EXPECT_EQ(CapWidth::offered(300, std::nullopt), 300);
}

TEST(FirstThatFits, PicksTheFirstFittingElseTheLast)
{
    EXPECT_EQ(firstThatFits({120, 80, 40}, 100), 1u);
    // A candidate exactly as wide as the space counts as fitting.
    EXPECT_EQ(firstThatFits({120, 80, 40}, 120), 0u);
    EXPECT_EQ(firstThatFits({120, 80, 40}, 10), 2u);
}

TEST(Snap, RoundsToTheStepFromZeroWithHalvesAwayFromZero)
{
    // The value is divided by the step, rounded and multiplied back: 7.6 / 5 = 1.52 rounds to 2
    // and gives 10. A missing step and a step of 0 both leave the value as it is.
    const struct {
        double in;
        std::optional<double> step;
        double out;
    } cases[] = {{1.2, 0.5, 1.0}, {1.25, 0.5, 1.5}, {-1.25, 0.5, -1.5}, {1.2, std::nullopt, 1.2},
                 {7, 5, 5},       {7.6, 5, 10},     {0.3, 0.0, 0.3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(snapToStep(c.in, c.step), c.out) << c.in;
}

TEST(SliderRow, ResetShowsFromATenThousandthApart)
{
    EXPECT_FALSE(SliderRow::showsReset(1.00005, 1.0));
    EXPECT_TRUE(SliderRow::showsReset(1.0002, 1.0));
    EXPECT_FALSE(SliderRow::showsReset(1.0001, 1.0));  // the computed difference is just under
    // Without a default there is nothing to reset to, so the button stays away whatever the value.
    EXPECT_FALSE(SliderRow::showsReset(5.0, std::nullopt));
    EXPECT_TRUE(SliderRow::showsReset(0.9998, 1.0));
}

TEST(AnchorPad, PositionsAreRelativeAndKeptInsideTheMargins)
{
    const QSizeF pad(100, 60);
    // The point is divided by the pad's size and each axis is held between 0.1 and 0.9: 5 / 100 =
    // 0.05 becomes 0.1, while 30 / 60 = 0.5 is kept.
    EXPECT_EQ(AnchorPad::positionFor({5, 30}, pad), QPointF(0.1, 0.5));
    EXPECT_EQ(AnchorPad::positionFor({150, -20}, pad), QPointF(0.9, 0.1));
    EXPECT_EQ(AnchorPad::positionFor({25, 45}, pad), QPointF(0.25, 0.75));
    // A degenerate pad uses the raw coordinate.
    EXPECT_EQ(AnchorPad::positionFor({0.3, 0.7}, QSizeF(1, 0)), QPointF(0.3, 0.7));
}

TEST(BlockLabel, CandidatesDropEmptiesAndRepeats)
{
    // The first appearance decides the order. The tooltip below instead takes the first entry as
    // it stands, so an empty first entry gives no tooltip even when a later one has text.
    EXPECT_EQ(BlockLabel::candidates({"A", "", "A", "B"}), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(BlockLabel::toolTipText({"A", "", "A", "B"}), "A");
    EXPECT_EQ(BlockLabel::toolTipText({"", "B"}), "");
    EXPECT_EQ(BlockLabel::toolTipText({}), "");
}

TEST(BlockSurface, FillOpacityByState)
{
    // Selection wins over hovering, and faint multiplies the result by 0.6: 0.78 becomes 0.468.
    const struct {
        bool selected, hovering, faint;
        double top;
    } cases[] = {{true, false, false, 0.78}, {true, true, false, 0.78},  {false, true, false, 0.64},
                 {false, false, false, 0.56}, {true, false, true, 0.468}, {false, true, true, 0.384},
                 {false, false, true, 0.336}};
    for (const auto& c : cases)
        EXPECT_NEAR(BlockSurface::fillOpacity(c.selected, c.hovering, c.faint), c.top, 1e-9)
            << c.selected << c.hovering << c.faint;
}

TEST(GlassSegmented, ToolTipAddsTheExplanation)
{
    EXPECT_EQ(GlassSegmented::toolTipFor("Smooth", ""), "Smooth");
    EXPECT_EQ(GlassSegmented::toolTipFor("Smooth", "Eases in and out"), "Smooth: Eases in and out");
}

TEST(Spring, CriticallyDampedSettlesWithoutOvershoot)
{
    const Spring s = Spring::standard();
    double last = 0;
    for (double t = 0; t <= 0.5; t += 0.005) {
        const double p = s.progress(t);
        // Progress may never fall from one 5 ms step to the next; the tiny slack only absorbs
        // rounding.
        EXPECT_GE(p, last - 1e-12);
        EXPECT_LE(p, 1.0);
        last = p;
    }
    EXPECT_NEAR(s.settleTime(), 0.2, 0.1);
    EXPECT_EQ(s.progress(0), 0);
}

TEST(Spring, UnderdampedOvershootsThenSettles)
{
    const Spring s{0.28, 0.85};
    double peak = 0;
    // Sampling every 2 ms is fine enough to catch the stretch where the spring is past its target.
    for (double t = 0; t <= 1; t += 0.002) peak = std::max(peak, s.progress(t));
    EXPECT_GT(peak, 1.0);
    EXPECT_NEAR(s.progress(s.settleTime() + 0.1), 1.0, 0.001);
}

}  // namespace
}  // namespace qc
