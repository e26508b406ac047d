#include "ScreenTextFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc {
namespace {

using testing::sampleText;
constexpr double inf = std::numeric_limits<double>::infinity();

void expectRect(const QRectF& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

TEST(ImageTextTest, NearestWord)
{
    const ImageText text = sampleText();
    struct Case {
        const char* what;
        QPointF point;
        double aspect;
        double reach;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"inside a box, reach 0", {0.25, 0.12}, 1, 0, 1},
        {"on the left edge", {0.20, 0.10}, 1, 0, 1},
        // 0.1 above word 0 is 0.05 of the width on a picture twice as wide as high.
        {"above, aspect 2, just in reach", {0.12, 0.0}, 2, 0.05 + 1e-12, 0},
        {"above, aspect 2, just out of reach", {0.12, 0.0}, 2, 0.0499, std::nullopt},
        {"aspect 0 counts as 0.01", {0.12, 0.099}, 0, 0.1 + 1e-9, 0},
        {"aspect below 0 too", {0.12, 0.099}, -3, 0.099, std::nullopt},
        {"between two words, the nearer", {0.33, 0.12}, 1, 0.03, 2},
        {"far away, unlimited reach", {5, 5}, 1, inf, 6},
        {"far away, limited reach", {5, 5}, 1, 0.03, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.wordNear(c.point, c.aspect, c.reach), c.expected) << c.what;

    ImageText overlapping = sampleText();
    overlapping.words[1].x = 0.10; // now over word 0
    EXPECT_EQ(overlapping.wordNear({0.12, 0.12}, 1, 0), 0);

    const ImageText empty;
    EXPECT_EQ(empty.wordNear({0.5, 0.5}, 1, inf), std::nullopt);
}

TEST(ImageTextTest, CharactersAreGraphemes)
{
    struct Case {
        const char* text;
        int graphemes;
    };
    const Case cases[] = {
        {"", 0},
        {"ab", 2},
        {"caf\u00e9", 4},                       // precomposed accent
        {"cafe\u0301", 4},                      // combining accent
        {"\U0001F44D\U0001F3FD", 1},            // emoji with a skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1}, // a family joined with zero-width joiners
        {"\U0001F1E9\U0001F1EA!", 2},           // a flag and a mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageText::graphemeCount(c.text), c.graphemes) << c.text;

    const ImageText text = sampleText();
    EXPECT_EQ(text.characterCount(0, 2), 8);
    EXPECT_EQ(text.string(0, 2), "a bc def");
    EXPECT_EQ(text.characterCount(4, 6), 2 + 2 + 0 + 2);
    for (auto [first, last] : {std::pair{2, 1}, {-1, 0}, {0, 8}, {8, 8}}) {
        EXPECT_EQ(text.characterCount(first, last), 0);
        EXPECT_EQ(text.string(first, last), "");
        EXPECT_TRUE(text.selectionRects(first, last).empty());
        EXPECT_TRUE(text.selectionRects(first, last, QPointF(0.5, 0.5)).empty());
    }
}

TEST(ImageTextTest, WholeSelections)
{
    const ImageText text = sampleText();
    // One word: its own width over its line plus 12 % above and below.
    auto one = text.selectionRects(1, 1);
    ASSERT_EQ(one.size(), 1u);
    expectRect(one[0], 0.20, 0.10 - 0.006, 0.10, 0.05 * 1.24);

    // Touching lines: the rectangles meet exactly.
    auto two = text.selectionRects(2, 3);
    ASSERT_EQ(two.size(), 2u);
    expectRect(two[0], 0.35, 0.10 - 0.006, 0.15, 0.05 + 0.006);
    expectRect(two[1], 0.10, 0.15, 0.25, 0.05 + 0.006);
    EXPECT_DOUBLE_EQ(two[0].bottom(), two[1].top());

    // Lines 2 and 4 with nothing of the range on line 3: two rectangles, the far gaps get the
    // fixed margin.
    auto gap = text.selectionRects(5, 7);
    ASSERT_EQ(gap.size(), 2u);
    expectRect(gap[0], 0.40, 0.30 - 0.006, 0.40, 0.05 * 1.24);
    expectRect(gap[1], 0.10, 0.50 - 0.006, 0.15, 0.05 * 1.24);
}

TEST(ImageTextTest, SelectionUpToTheCursor)
{
    const ImageText text = sampleText();
    auto rightEdge = [&](int first, int last, QPointF cursor) -> std::optional<double> {
        auto rects = text.selectionRects(first, last, cursor);
        if (rects.empty())
            return std::nullopt;
        return rects.back().right();
    };
    // "hello" is 0.25 wide: its stops fall every 0.05.
    EXPECT_EQ(rightEdge(3, 3, {0.10, 0.17}), std::nullopt) << "still at the first word's left edge";
    EXPECT_EQ(rightEdge(3, 3, {0.12, 0.17}), std::nullopt) << "nearer the left edge than the first stop";
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(*rightEdge(3, 3, {0.10 + 0.05 * k - 0.01, 0.17}), 0.10 + 0.05 * k, 1e-12) << k;

    struct Case {
        const char* what;
        int first, last;
        QPointF cursor;
        std::optional<double> right;
    };
    const Case cases[] = {
        // Two graphemes of four code points each: stops at halves, never quarters.
        {"emoji", 4, 4, {0.10 + 0.26 * 0.20, 0.32}, 0.20},
        {"combining marks", 4, 5, {0.40 + 0.26 * 0.20, 0.32}, 0.50},
        // An empty word still has its two edges.
        {"empty word", 4, 6, {0.78, 0.32}, 0.80},
        // Below every line of the range: the line whose centre is nearest.
        {"below the range", 0, 3, {0.22, 0.90}, 0.20},
        {"above the range", 3, 7, {0.50, 0.0}, 0.35},
        // On line 3, which holds no word of the range: that line gives no rectangle.
        {"on an empty line", 5, 7, {0.50, 0.42}, 0.80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rightEdge(c.first, c.last, c.cursor).has_value(), c.right.has_value()) << c.what;
    for (const Case& c : cases)
        if (c.right)
            EXPECT_NEAR(*rightEdge(c.first, c.last, c.cursor), *c.right, 1e-12) << c.what;

    // Dragged down a line: the first line is covered whole, the second up to the cursor.
    auto down = text.selectionRects(0, 3, QPointF(0.21, 0.16));
    ASSERT_EQ(down.size(), 2u);
    EXPECT_NEAR(down[0].left(), 0.10, 1e-12);
    EXPECT_NEAR(down[0].right(), 0.50, 1e-12);
    EXPECT_NEAR(down[1].right(), 0.20, 1e-12);
}

} // namespace
} // namespace qc
