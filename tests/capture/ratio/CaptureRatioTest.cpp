/*
 * Checks the geometry and naming rules of CaptureRatio against tables of inputs and exact expected
 * results, from raw values and menu labels to snapping, reshaping, placing and fitting rectangles.
 * The tests share no state: each builds its rows, runs them through one or more CaptureRatio calls
 * and tags a failure with the row it came from. The expected numbers are worked out by hand
 * instead of with the code's own formulas, so a change of rounding or limits shows up as a failing
 * row.
 */
#include "capture/ratio/CaptureRatio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads have to live in the
// namespace of the Qt types, which these macros open when Qt is built with one. Without them a
// failed comparison would print raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSizeF& s, std::ostream* os)
{
    *os << s.width() << " x " << s.height();
}
QT_END_NAMESPACE

namespace qc {

namespace {
// The multiplication sign, written as an escape so the expected names don't depend on the encoding
// of this source file.
const char* const times = "\u00d7";
}

TEST(CaptureRatio, ShapesHaveTheirRawValueLabelAndAspectInMenuOrder)
{
    struct Row {
        CaptureRatio ratio;
        const char* raw;
        const char* label;
        // Width divided by height, so upright shapes fall below 1: 9 / 16 = 0.5625. The free shape
        // has none.
        std::optional<double> aspect;
    };
    const Row rows[] = {
        {CaptureRatio::free, "free", "Free", std::nullopt},
        {CaptureRatio::r16x9, "r16x9", "16:9  Widescreen", 1.7777777777777777},
        {CaptureRatio::r16x10, "r16x10", "16:10  Laptop screen", 1.6},
        {CaptureRatio::r4x3, "r4x3", "4:3", 1.3333333333333333},
        {CaptureRatio::r1x1, "r1x1", "1:1  Square", 1.0},
        {CaptureRatio::r9x16, "r9x16", "9:16  Vertical", 0.5625},
        {CaptureRatio::r3x4, "r3x4", "3:4", 0.75},
    };
    // Fatal, because the loop indexes allCases() with the row number and would run past its end if
    // it were shorter.
    ASSERT_EQ(CaptureRatio::allCases().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(CaptureRatio::allCases()[i], row.ratio) << row.raw;
        EXPECT_EQ(row.ratio.rawValue(), row.raw);
        EXPECT_EQ(row.ratio.id(), row.raw);
        EXPECT_EQ(row.ratio.label(), row.label);
        // Optionals of double compare exactly here, with no tolerance.
        EXPECT_EQ(row.ratio.aspect(), row.aspect) << row.raw;
        EXPECT_EQ(CaptureRatio::fromRawValue(row.raw), row.ratio);
    }
    // Near misses: a label in place of a raw value, another case, a trailing space, a ratio that
    // isn't offered. The lookup must take exact raw values only.
    for (const char* bad : {"", "4:3", "R16X9", "Free", "16:9  Widescreen", "r16x9 ", "r2x1"})
        EXPECT_FALSE(CaptureRatio::fromRawValue(bad)) << bad;
}

TEST(CaptureRatio, StandardSizesComeFromTheShortSideTables)
{
    // Two spaces part the base name from the size, as in 720p followed by 1280 by 720. The 16:10
    // names have no base and are therefore spelled out below.
    const auto name = [](const char* base, int w, int h) {
        return std::string(base) + "  " + std::to_string(w) + " " + times + " " + std::to_string(h);
    };
    using Sizes = std::vector<CaptureRatio::StandardSize>;
    // The named height is always the shorter side, and the ratio gives the other: 1080p in 4:3 is
    // 1080 * 4 / 3 = 1440 wide, while in 9:16 the 1080 becomes the width and 1920 the height.
    // 16:10 has short sides of its own: 800, 1200 and 1600.
    const std::pair<CaptureRatio, Sizes> expected[] = {
        {CaptureRatio::free, {}},
        {CaptureRatio::r16x9,
         {{name("720p", 1280, 720), {1280, 720}}, {name("1080p", 1920, 1080), {1920, 1080}},
          {name("1440p", 2560, 1440), {2560, 1440}}, {name("4K", 3840, 2160), {3840, 2160}}}},
        {CaptureRatio::r16x10,
         {{std::string("1280 ") + times + " 800", {1280, 800}},
          {std::string("1920 ") + times + " 1200", {1920, 1200}},
          {std::string("2560 ") + times + " 1600", {2560, 1600}}}},
        {CaptureRatio::r4x3,
         {{name("720p", 960, 720), {960, 720}}, {name("1080p", 1440, 1080), {1440, 1080}},
          {name("1440p", 1920, 1440), {1920, 1440}}, {name("4K", 2880, 2160), {2880, 2160}}}},
        {CaptureRatio::r1x1,
         {{name("720p", 720, 720), {720, 720}}, {name("1080p", 1080, 1080), {1080, 1080}},
          {name("1440p", 1440, 1440), {1440, 1440}}, {name("4K", 2160, 2160), {2160, 2160}}}},
        {CaptureRatio::r9x16,
         {{name("720p", 720, 1280), {720, 1280}}, {name("1080p", 1080, 1920), {1080, 1920}},
          {name("1440p", 1440, 2560), {1440, 2560}}, {name("4K", 2160, 3840), {2160, 3840}}}},
        {CaptureRatio::r3x4,
         {{name("720p", 720, 960), {720, 960}}, {name("1080p", 1080, 1440), {1080, 1440}},
          {name("1440p", 1440, 1920), {1440, 1920}}, {name("4K", 2160, 2880), {2160, 2880}}}},
    };
    for (const auto& [ratio, sizes] : expected) {
        const auto actual = ratio.standardSizes();
        ASSERT_EQ(actual.size(), sizes.size()) << ratio.rawValue();
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(actual[i].name, sizes[i].name);
            EXPECT_EQ(actual[i].pixels, sizes[i].pixels) << sizes[i].name;
        }
    }
}

// The tolerance is a share of the standard size's shorter side. For 1080 it is 32.4, so 1070 snaps
// and 1030, which is 50 away, doesn't; for 720 the lower edge lies at 720 - 21.6 = 698.4, between
// the two rows with 698.5 and 698.3. The longer side is ignored, which is why a width of 5000
// still snaps.
TEST(CaptureRatio, SnapsOnTheShorterSideWithinThreePercent)
{
    struct Row {
        CaptureRatio ratio;
        QSizeF dragged;
        std::optional<QSizeF> snapped;
    };
    const Row rows[] = {
        {CaptureRatio::r16x9, {1900, 1070}, QSizeF(1920, 1080)},
        {CaptureRatio::r16x9, {1900, 1030}, std::nullopt},
        {CaptureRatio::r16x9, {1080, 1900}, QSizeF(1920, 1080)},  // orientation plays no part
        {CaptureRatio::r16x9, {5000, 698.5}, QSizeF(1280, 720)},  // just within 3 % (21.6)
        {CaptureRatio::r16x9, {5000, 698.3}, std::nullopt},
        {CaptureRatio::r9x16, {1400, 2000}, QSizeF(1440, 2560)},
        {CaptureRatio::r16x10, {1250, 790}, QSizeF(1280, 800)},
        {CaptureRatio::r16x10, {1280, 720}, std::nullopt},  // the 720p row is not offered for 16:10
        {CaptureRatio::free, {1920, 1080}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.ratio.snapped(row.dragged), row.snapped)
            << row.ratio.rawValue() << " " << row.dragged.width() << " x " << row.dragged.height();
}

TEST(CaptureRatio, ReshapesKeepingTheAreaAndCentreWithinTheBounds)
{
    struct Row {
        CaptureRatio ratio;
        QRectF rect;
        QRectF bounds;
        QRectF expected;
    };
    // The size is rounded before the origin is worked out from the centre. In the last row 533.3
    // becomes 533 first, so x = 1200 - 266.5 = 933.5; with the unrounded width it would be 933.3
    // and round down to 933.
    const Row rows[] = {
        // Same area would be 1440 x 1440; the bounds cut it to 900 x 900, centred as far as they allow.
        {CaptureRatio::r1x1, {0, 0, 1920, 1080}, {0, 0, 1440, 900}, {510, 0, 900, 900}},
        // An empty area counts as 10,000 square points: 133.3 x 75 around its point.
        {CaptureRatio::r16x9, {500, 500, 0, 0}, {0, 0, 1920, 1080}, {434, 463, 133, 75}},
        // 900 x 1600 is too tall: scaled to 607.5 x 1080, then whole points.
        {CaptureRatio::r9x16, {100, 100, 1600, 900}, {0, 0, 1920, 1080}, {596, 0, 608, 1080}},
        // 533.3 x 300 around (1200, 400): x = 933.5 rounds up.
        {CaptureRatio::r16x9, {1000, 200, 400, 400}, {0, 0, 1920, 1080}, {934, 250, 533, 300}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.ratio.reshaped(row.rect, row.bounds), row.expected) << row.ratio.rawValue();

    const QRectF odd(10.3, 20.7, 5.5, 3.3);
    // The bounds lie wholly apart from the rectangle, so moving or cutting it to fit would show.
    const QRectF same = CaptureRatio(CaptureRatio::free).reshaped(odd, {0, 0, 1, 1});
    // Compared as bytes because QRectF's == tolerates tiny differences, which would hide a
    // needless round trip through the arithmetic.
    EXPECT_EQ(std::memcmp(&same, &odd, sizeof odd), 0) << "free returns its input untouched";
}

TEST(CaptureRatio, PlacesASizeAroundAPointInsideTheBounds)
{
    struct Row {
        const char* what;
        QSizeF size;
        QPointF centre;
        QRectF bounds;
        QRectF expected;
    };
    // Size is cut to the bounds and rounded, then the origin is rounded and pushed inside. A width
    // of 100.5 becomes 101, so x = 960 - 50.5 = 909.5, giving 910. For the negative centre,
    // -1000.5 - 50 = -1050.5 goes to -1051, not -1050. A centre far to the right ends at 1920 -
    // 200 = 1720.
    const Row rows[] = {
        {"centred", {200, 100}, {500, 500}, {0, 0, 1920, 1080}, {400, 450, 200, 100}},
        {"wider than the bounds", {3000, 100}, {500, 500}, {100, 50, 1000, 800}, {100, 450, 1000, 100}},
        {"centre outside", {200, 100}, {5000, -300}, {0, 0, 1920, 1080}, {1720, 0, 200, 100}},
        {"halves round away from zero", {100, 100}, {-1000.5, 500.5}, {-1920, 0, 1920, 1080},
         {-1051, 451, 100, 100}},
        {"size rounded", {100.5, 99.4}, {960, 540}, {0, 0, 1920, 1080}, {910, 491, 101, 99}},
    };
    for (const Row& row : rows) {
        const QRectF placed = CaptureRatio::placed(row.size, row.centre, row.bounds);
        EXPECT_EQ(placed, row.expected) << row.what;
        EXPECT_TRUE(row.bounds.contains(placed)) << row.what;
    }
}

TEST(CaptureRatio, FitsByShrinkingTowardsTheAnchor)
{
    struct Row {
        const char* what;
        QRectF rect;
        QPointF anchor;
        QRectF bounds;
        QRectF expected;
    };
    const QRectF square(0, 0, 150, 150);
    // One factor scales both sides about the anchor: the room from anchor to bounds divided by the
    // distance from anchor to edge, taking the smallest. The first row has 150 / 200 = 0.75, hence
    // 150 x 75. In the third the left edge is 100 from the anchor with room for 50, so everything
    // halves and the top moves to 45 - 25 / 2 = 32.5. An anchor already outside the bounds leaves
    // no room, and the rectangle collapses onto it.
    const Row rows[] = {
        {"sticks out on the right", {0, 0, 200, 100}, {0, 0}, square, {0, 0, 150, 75}},
        {"sticks out right and bottom", {100, 100, 100, 100}, {100, 100}, square, {100, 100, 50, 50}},
        {"sticks out on the left, anchored right", {-50, 20, 100, 50}, {50, 45}, square, {0, 32.5, 50, 25}},
        {"edge at the anchor never shrinks", {0, 0, 200, 100}, {200.0005, 0}, square, {0, 0, 200, 100}},
        {"anchor between the edge and the bounds", {-100, 0, 150, 100}, {-50, 50}, square, {-50, 50, 0, 0}},
        {"anchor beyond the rectangle's own edge", {-100, 0, 150, 100}, {-200, 50}, square, {-100, 0, 150, 100}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CaptureRatio::fit(row.rect, row.anchor, row.bounds), row.expected) << row.what;

    const QRectF inside(10.25, 20.125, 30.5, 40.75);
    const QRectF fitted = CaptureRatio::fit(inside, {0, 0}, square);
    EXPECT_EQ(std::memcmp(&fitted, &inside, sizeof inside), 0) << "a rectangle inside comes back bit for bit";
}

} // namespace qc
