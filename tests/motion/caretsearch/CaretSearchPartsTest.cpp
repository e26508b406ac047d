// The image and chain pieces of the video caret search on grids and patches made in the test.

#include "motion/caretsearch/CaretSearchParts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qc::VisualCarets {
namespace {

Gray blank(int width, int height, double cell, double t = 0)
{
    Gray g;
    g.width = width;
    g.height = height;
    g.cell = cell;
    g.t = t;
    g.pixels.assign(std::size_t(width) * height, 255);
    return g;
}

void paint(Gray& g, int x0, int y0, int x1, int y1, std::uint8_t v) // inclusive
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            g.pixels[std::size_t(y) * g.width + x] = v;
}

TEST(CaretSearchParts, TheGridIsTwoPixelsACellAndAboutTwoPointsOrLess)
{
    // A HiDPI caret is one or two pixels wide still: two pixels a cell keep it clear, a cell then
    // being a point.
    struct Case {
        int pixels;
        double points;
        int columns;
        double cell;
    };
    for (const Case& c : {Case{1920, 1920, 960, 2.0}, Case{3840, 1920, 1920, 1.0}, Case{2880, 1920, 1440, 4.0 / 3},
                          Case{1000, 2000, 1000, 2.0}}) {
        const auto g = Gray::sized(c.pixels, 100, c.points);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->width, c.columns) << c.pixels;
        EXPECT_DOUBLE_EQ(g->cell, c.cell) << c.pixels;
    }
    EXPECT_FALSE(Gray::sized(0, 100, 100));
    EXPECT_FALSE(Gray::sized(100, 100, 0));
}

TEST(CaretSearchParts, NewBarsAreTallThinAndAwayFromTheEdges)
{
    // Two points a cell: bars run 5 to 48 cells (10 to 96 points).
    struct Case {
        const char* name;
        int column;
        int top, bottom;                 // rows of the bar
        std::vector<int> gapRows;        // rows left white inside it
        std::vector<double> heights;     // of the bars found, points
    };
    const std::vector<Case> cases{
        {"middle", 20, 5, 14, {}, {20}},
        {"second column", 1, 5, 14, {}, {}},
        {"second last column", 38, 5, 14, {}, {}},
        {"too short", 20, 5, 8, {}, {}},
        {"a large font's caret", 20, 2, 33, {}, {64}},
        {"too tall", 20, 2, 52, {}, {}},
        {"one-cell gap", 20, 5, 24, {14}, {40}},
        {"two-cell gap", 20, 5, 24, {14, 15}, {18, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Gray before = blank(40, 60, 2);
        Gray after = blank(40, 60, 2);
        paint(after, c.column, c.top, c.column, c.bottom, 0);
        for (int row : c.gapRows)
            paint(after, c.column, row, c.column, row, 255);
        const auto bars = after.newBars(before, 60);
        ASSERT_EQ(bars.size(), c.heights.size());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_DOUBLE_EQ(bars[i].height(), c.heights[i]);
            EXPECT_DOUBLE_EQ(*bars[i].bar, 2 * (c.column + 0.5));
            EXPECT_DOUBLE_EQ(bars[i].width(), bars[i].height() / 2);
        }
        EXPECT_TRUE(before.newBars(after, 60).empty()) << "a bar that vanished is not new";
    }
}

TEST(CaretSearchParts, ABarsEndsInsideCellsAreMeasuredByHowMuchTheyChanged)
{
    // A black bar that covers a share of its first and last cell reads lighter there: it is
    // still one even bar, as tall as it is to a fraction of a cell, its brightness that of its
    // covered cells. Two points a cell.
    struct Case {
        const char* name;
        double top, bottom; // shares of the cells above and below ten full cells (rows 5...14)
        std::uint8_t endAbove, endBelow;
    };
    const std::vector<Case> cases{
        {"whole cells", 0, 0, 255, 255},
        {"a quarter above and below", 0.25, 0.25, 191, 191},
        {"a quarter above, three quarters below", 0.25, 0.75, 191, 64},
        {"half above", 0.5, 0, 128, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Gray before = blank(40, 40, 2);
        Gray after = blank(40, 40, 2);
        paint(after, 20, 5, 20, 14, 0);
        paint(after, 20, 4, 20, 4, c.endAbove);
        paint(after, 20, 15, 20, 15, c.endBelow);
        const auto bars = after.newBars(before, 60);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_NEAR(bars[0].minY, 2 * (5 - c.top), 0.05);
        EXPECT_NEAR(bars[0].height(), 2 * (10 + c.top + c.bottom), 0.1);
        EXPECT_DOUBLE_EQ(*bars[0].luma, 0);
        EXPECT_DOUBLE_EQ(bars[0].contrast(), -255);
    }
}

TEST(CaretSearchParts, CellsBesideABarThatChangedTheOtherWayAreNotPartOfIt)
{
    // A caret two cells wide moved one cell right: the cell it left brightens, the two it
    // covers now darken. The new bar is the two dark columns only.
    Gray before = blank(40, 40, 2);
    Gray after = blank(40, 40, 2);
    paint(before, 19, 5, 20, 14, 0);
    paint(after, 20, 5, 21, 14, 0);
    const auto bars = after.newBars(before, 60);
    const auto dark = std::find_if(bars.begin(), bars.end(), [](const Patch& p) { return p.contrast() < 0; });
    ASSERT_NE(dark, bars.end());
    EXPECT_DOUBLE_EQ(*dark->bar, 2 * (21 + 0.5));
    EXPECT_DOUBLE_EQ(dark->contrast(), -255);
    for (const Patch& p : bars)
        EXPECT_TRUE(p.contrast() < 0 ? *p.bar == *dark->bar : *p.bar == 2 * (19 + 0.5)) << *p.bar;
}

TEST(CaretSearchParts, APictureThatScrolledUpIsToldFromOneThatChangedInPlace)
{
    // Lines of text: blocks of differing lengths every 12 rows.
    const auto text = [](int shift, int lines) {
        Gray g = blank(80, 120, 2);
        for (int line = 0; line < lines; ++line) {
            const int top = 4 + 12 * line - shift;
            if (top >= 0 && top + 6 < g.height)
                paint(g, 4, top, 10 + (line * 17) % 60, top + 6, 40);
        }
        return g;
    };
    const Gray before = text(0, 9);
    EXPECT_EQ(text(12, 10).scrolledUp(before), 12) << "one line";
    EXPECT_EQ(text(36, 12).scrolledUp(before), 36) << "three lines";
    EXPECT_EQ(before.scrolledUp(before), 0) << "no change";
    Gray typed = before;
    paint(typed, 60, 100, 64, 106, 40);
    EXPECT_EQ(typed.scrolledUp(before), 0) << "a glyph typed";
    EXPECT_EQ(blank(80, 120, 2).scrolledUp(before), 0) << "the text cleared";

    // Moved up as far, the earlier picture matches the later one but for what is new.
    const Gray moved = before.movedUp(12);
    const Gray after = text(12, 9);
    EXPECT_EQ(moved.pixels, after.pixels);
}

void expectSameBars(const std::vector<Patch>& found, const std::vector<Patch>& expected)
{
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(found[i].minX, expected[i].minX);
        EXPECT_DOUBLE_EQ(found[i].minY, expected[i].minY);
        EXPECT_DOUBLE_EQ(found[i].maxY, expected[i].maxY);
        EXPECT_DOUBLE_EQ(*found[i].bar, *expected[i].bar);
        EXPECT_DOUBLE_EQ(*found[i].luma, *expected[i].luma);
        EXPECT_DOUBLE_EQ(*found[i].under, *expected[i].under);
    }
}

TEST(CaretSearchParts, BarsThatCameAndWentInOnePassAreEachFramesNewBars)
{
    // 70 columns: rows of more than one block and not whole blocks. Bars at the edges, two
    // cells wide, with gaps, moved by a row, and on a shade that is not white.
    Gray earlier = blank(70, 40, 2, 0);
    Gray later = blank(70, 40, 2, 0.5);
    paint(earlier, 0, 25, 69, 39, 120);
    paint(later, 0, 25, 69, 39, 120);
    paint(earlier, 2, 5, 2, 16, 0);
    paint(earlier, 40, 5, 41, 16, 20);
    paint(later, 44, 6, 45, 17, 20);
    paint(later, 10, 3, 10, 22, 0);
    paint(later, 10, 12, 10, 12, 255);
    paint(later, 67, 8, 67, 19, 60);
    paint(later, 31, 20, 31, 33, 250);
    std::vector<std::uint8_t> earlierSides, laterSides;
    earlier.sides(earlierSides);
    later.sides(laterSides);
    const Toggled toggled = toggledBars(earlier, earlierSides, later, laterSides, 60);
    const auto appeared = later.newBars(earlier, 60);
    const auto vanished = earlier.newBars(later, 60);
    ASSERT_EQ(appeared.size(), 4u);
    ASSERT_EQ(vanished.size(), 2u);
    {
        SCOPED_TRACE("appeared");
        expectSameBars(toggled.appeared, appeared);
    }
    {
        SCOPED_TRACE("vanished");
        expectSameBars(toggled.vanished, vanished);
    }
    const Toggled limited = toggledBars(earlier, earlierSides, later, laterSides, 1);
    expectSameBars(limited.appeared, later.newBars(earlier, 1));
}

TEST(CaretSearchParts, ChangedRegionsOfTextSizeOnly)
{
    struct Case {
        const char* name;
        double cell;
        int columns, rows; // of the changed block
        bool kept;
    };
    for (const Case& c : {Case{"5 points tall", 1, 20, 5, false}, Case{"6 points tall", 1, 20, 6, true},
                          Case{"400 points wide", 5, 80, 4, true}, Case{"500 points wide", 5, 100, 4, false}}) {
        SCOPED_TRACE(c.name);
        const Gray before = blank(120, 40, c.cell);
        Gray after = blank(120, 40, c.cell);
        paint(after, 10, 10, 10 + c.columns - 1, 10 + c.rows - 1, 30);
        const auto regions = before.changedPatches(after);
        ASSERT_EQ(regions.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_DOUBLE_EQ(regions[0].minX, 10 * c.cell);
            EXPECT_DOUBLE_EQ(regions[0].height(), c.rows * c.cell);
            EXPECT_FALSE(regions[0].bar);
        }
    }
}

TEST(CaretSearchParts, BlinksAtCaretSpacingAreBeatsFasterTogglesAreNot)
{
    for (const double spacing : {0.5, 0.2}) {
        std::vector<Gray> frames;
        for (int i = 0; i <= int(2.0 / spacing); ++i) {
            Gray g = blank(40, 40, 2, i * spacing);
            if (i % 2 == 0)
                paint(g, 20, 5, 20, 14, 0);
            frames.push_back(g);
        }
        const auto spots = blinkingSpots(frames);
        ASSERT_EQ(spots.size(), 1u) << spacing;
        EXPECT_EQ(spots[0].toggles, int(frames.size()) - 1);
        EXPECT_EQ(spots[0].beats, spacing == 0.5 ? spots[0].toggles - 1 : 0) << spacing;
    }
}

Patch barOf(double x, double top, double height, double luma, double under)
{
    Patch p;
    p.bar = x;
    p.minX = x - height / 4;
    p.maxX = x + height / 4;
    p.minY = top;
    p.maxY = top + height;
    p.luma = luma;
    p.under = under;
    return p;
}

TEST(CaretSearchParts, TheCaretsBrightnessIsMatchedAsAChangeInLevelsForDarkAndLightCaretsAlike)
{
    struct Case {
        const char* name;
        double learnedLuma, learnedUnder; // the caret seen blinking
        double luma, under;               // a bar seen with a key
        bool matches;
    };
    const std::vector<Case> cases{
        {"a black caret on white, 3 in its blinks and 0 after a key", 3, 255, 0, 255, true},
        {"a black caret on white, 0.9 after a key", 3, 255, 0.9, 255, true},
        {"the same caret halved across two cells", 0, 255, 128, 255, true},
        {"a black caret beside a glyph's stem", 128, 255, 69, 255, true},
        {"the bright gap a dark caret leaves", 128, 255, 255, 128, false},
        {"a faint line where the caret was black", 0, 255, 240, 255, false},
        {"a light caret on a dark theme", 130, 30, 120, 30, true},
        {"a dark line on a dark theme", 130, 30, 10, 30, false},
        {"a light-grey caret on white", 212, 255, 190, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Patch learned = barOf(100, 100, 20, c.learnedLuma, c.learnedUnder);
        const Look look{20, c.learnedLuma, learned.contrast()};
        EXPECT_EQ(matchesLook(barOf(200, 100, 20, c.luma, c.under), look), c.matches);
        EXPECT_FALSE(matchesLook(barOf(200, 100, 12, c.luma, c.under), look)) << "too short";
    }
}

TEST(CaretSearchParts, OfLooksThatBlinkEquallyTheOneSeenAfterTheKeysIsTheCaret)
{
    // A dark caret 20 points tall touching a glyph, and the bright 14-point gap it leaves
    // beside the glyph's stem when it blinks off: both blink three times in each pause.
    const Patch caret = barOf(150, 100, 20, 128, 255);
    const Patch gap = barOf(150, 103, 14, 255, 128);
    std::vector<SeenPause> pauses(2);
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        pauses[i].window = {1.0 + 3 * double(i), 3.0 + 3 * double(i), std::nullopt};
        pauses[i].spots = {Spot{gap, 4, 3}, Spot{caret, 4, 3}};
    }
    // Without the keys' bars the shorter look wins the tie.
    ASSERT_TRUE(blinkAnchors(pauses).look);
    EXPECT_DOUBLE_EQ(blinkAnchors(pauses).look->height, 15);

    const std::vector<std::vector<Patch>> keyBars{{barOf(157, 100, 20, 128, 255)}, {barOf(164, 100, 20, 0, 255)}, {}};
    const auto found = blinkAnchors(pauses, keyBars);
    ASSERT_TRUE(found.look);
    EXPECT_DOUBLE_EQ(found.look->height, 21);
    EXPECT_LT(found.look->contrast, 0);
    ASSERT_EQ(found.anchors.size(), 2u);
    EXPECT_DOUBLE_EQ(found.anchors[0].bar.height(), 20);
}

TEST(CaretSearchParts, PausesOpenOnlyBetweenKeysFarEnoughApart)
{
    const std::vector<double> close{5.0, 5.5};
    const auto a = pauseWindows(close, {}, 0, 1e9);
    // Before the first key, then after the last: nothing between keys 0.5 s apart.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_DOUBLE_EQ(a[0].from, 2.4);
    EXPECT_DOUBLE_EQ(a[1].from, 5.65);

    const std::vector<double> apart{5.0, 6.0};
    const auto b = pauseWindows(apart, {}, 0, 1e9);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[1].from, 5.15);
    EXPECT_DOUBLE_EQ(b[1].to, 5.95);
}

TEST(CaretSearchParts, AnEntryFarOffTheLineOfTwoAgreeingNeighboursIsDropped)
{
    auto bar = [](double x) {
        Patch p;
        p.bar = x;
        p.minX = x - 5;
        p.maxX = x + 5;
        p.minY = 100;
        p.maxY = 120;
        return p;
    };
    const std::vector<double> times{1, 2, 3};
    const std::vector<KeyKind> kinds(3, KeyKind::character);
    const std::vector<Chained> path{{0, bar(100)}, {1, bar(200)}, {2, bar(107)}};
    const auto samples = cleaned(path, times, kinds, 1000, 1000);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_DOUBLE_EQ(samples[0].x, 0.1);
    EXPECT_DOUBLE_EQ(samples[1].x, 0.107);
    EXPECT_DOUBLE_EQ(samples[0].t, 1.02);

    // Samples 40 points apart with 10-point heights are on different lines.
    std::vector<CaretSample> lines{{1, 0.1, 0.1, 0, 0.01, true}, {2, 0.1, 0.14, 0, 0.01, true},
                                   {3, 0.1, 0.18, 0, 0.01, true}};
    EXPECT_TRUE(withoutStrays(lines, 1000, 1000).empty());
}

TEST(CaretSearchParts, ThePathSkipsWhatDoesNotMoveLikeTyping)
{
    // Per key: the caret one glyph further right, and a decoy far off the line.
    auto bar = [](double x, double y) {
        Patch p;
        p.bar = x;
        p.minX = x - 5;
        p.maxX = x + 5;
        p.minY = y;
        p.maxY = y + 20;
        p.luma = 0;
        return p;
    };
    std::vector<double> times;
    std::vector<std::vector<Patch>> patches;
    for (int k = 0; k < 8; ++k) {
        times.push_back(1 + 0.2 * k);
        patches.push_back({bar(400, 700 - 50 * k), bar(100 + 8 * k, 100)});
    }
    const std::vector<KeyKind> kinds(times.size(), KeyKind::character);
    const std::vector<std::optional<std::pair<double, double>>> lines(times.size());
    const auto path = chain(times, kinds, patches, lines, {}, std::nullopt);
    ASSERT_EQ(path.size(), times.size());
    for (std::size_t k = 0; k < path.size(); ++k)
        EXPECT_DOUBLE_EQ(*path[k].patch.bar, 100 + 8.0 * k);
}

} // namespace
} // namespace qc::VisualCarets
