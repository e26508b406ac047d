/*
 * Checks a layout that converts between a fractional word position in the script and a vertical
 * place in the text, both ways. A line's words share its height evenly, and input outside the text
 * is held to its ends.
 */
#include "teleprompter/model/PrompterLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::teleprompter {
namespace {

TEST(PrompterLayout, EmptyLayoutGivesZero)
{
    const PrompterLayout empty;
    EXPECT_EQ(empty.y(3), 0);
    EXPECT_EQ(empty.wordPosition(50), 0);
}

TEST(PrompterLayout, OneLine)
{
    const PrompterLayout layout{{10}, {0}, 40, 10};
    EXPECT_DOUBLE_EQ(layout.y(5), 10 + 0.5 * 40);
    EXPECT_DOUBLE_EQ(layout.y(10), 50);
    EXPECT_DOUBLE_EQ(layout.wordPosition(30), 5);
    EXPECT_DOUBLE_EQ(layout.y(-3), 10);
    // NaN counts as the start of the text, so it never reaches the result.
    EXPECT_DOUBLE_EQ(layout.y(std::nan("")), 10);
    EXPECT_DOUBLE_EQ(layout.y(17), 50);
    EXPECT_DOUBLE_EQ(layout.wordPosition(-20), 0);
    EXPECT_DOUBLE_EQ(layout.wordPosition(500), 10);
}

TEST(PrompterLayout, TwoLines)
{
    // Words 4 and 5 share the second line, so position 5 is halfway down it: 46.4 + 23.2 = 69.6.
    const PrompterLayout layout{{0, 46.4}, {0, 4}, 46.4, 6};
    const struct {
        double position;
        double y;
    } cases[] = {{2, 23.2}, {5, 69.6}, {0, 0}, {4, 46.4}, {6, 92.8}};
    for (const auto& c : cases) {
        EXPECT_NEAR(layout.y(c.position), c.y, 1e-9) << c.position;
        EXPECT_NEAR(layout.wordPosition(c.y), c.position, 1e-9) << c.y;
    }
}

TEST(PrompterLayout, OneWordLineStaysOnItsLine)
{
    const PrompterLayout layout{{0, 30, 60}, {0, 1, 3}, 30, 5};
    EXPECT_DOUBLE_EQ(layout.y(0.5), 15);
    EXPECT_DOUBLE_EQ(layout.y(2), 45);
}

} // namespace
} // namespace qc::teleprompter
