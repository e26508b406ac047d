/*
 * Checks the colours and fonts that Theme hands out, together with digitTextWidth and withOpacity,
 * which measure text and scale opacity from them. Colour channels are compared as floats with
 * small tolerances, since QColor stores them at limited precision. Family and pixel size go
 * through QFontInfo, so those checks depend on Inter being installed where the tests run.
 */
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPalette>
#include <gtest/gtest.h>

namespace qc {
namespace {

TEST(Theme, ZoomIsTheAccentAndWindowTwinMatchesWindow)
{
    EXPECT_EQ(Theme::zoom(), Theme::accent());
    EXPECT_EQ(Theme::windowNS(), Theme::window());
    EXPECT_NEAR(Theme::window().redF(), 0.059, 1e-4);
    EXPECT_NEAR(Theme::window().greenF(), 0.055, 1e-4);
    EXPECT_NEAR(Theme::window().blueF(), 0.047, 1e-4);
    EXPECT_EQ(Theme::window().alpha(), 255);
    EXPECT_EQ(Theme::windowNS().alpha(), 255);
    // Each read hands out the one stored value.
    EXPECT_EQ(&Theme::accent(), &Theme::accent());
}

TEST(Theme, TranslucentWhitesCarryTheirOpacity)
{
    const struct {
        const QColor& colour;
        float opacity;
    } cases[] = {{Theme::raised(), 0.055f}, {Theme::raisedHover(), 0.09f}, {Theme::stroke(), 0.08f},
                 {Theme::hairline(), 0.07f}, {Theme::rim(), 0.18f},        {Theme::text1(), 0.92f},
                 {Theme::text2(), 0.62f},   {Theme::text3(), 0.40f},       {Theme::selRing(), 0.85f}};
    for (const auto& c : cases) {
        // rgb() reports an opaque value with 0xff in its top byte, so the mask leaves just red,
        // green and blue. Opacity is compared on its own below.
        EXPECT_EQ(c.colour.rgb() & 0xffffff, 0xffffffu);
        // The tolerance admits rounding to 8 bits: 0.055 becomes 14/255, about 0.0549.
        EXPECT_NEAR(c.colour.alphaF(), c.opacity, 0.003);
    }
}

TEST(Theme, FontsUseTheInterfaceFaceAtTheirWeights)
{
    // QFontInfo names the face that was matched, while QFont::family() would merely echo the
    // request and hide a substitute.
    EXPECT_EQ(QFontInfo(Theme::fLabel()).family(), "Inter") << "the Inter face must be installed (fonts-inter)";
    EXPECT_EQ(Theme::fLabel().weight(), QFont::Normal);
    EXPECT_EQ(Theme::fCaption().weight(), QFont::Normal);
    EXPECT_EQ(Theme::fTitle().weight(), QFont::DemiBold);
    EXPECT_EQ(Theme::fBlock().weight(), QFont::DemiBold);
    // Sizes are layout points: a 12 pt label is 12 device-independent pixels tall in em.
    EXPECT_NEAR(QFontInfo(Theme::fLabel()).pixelSize(), 12, 0.5);
    EXPECT_NEAR(QFontInfo(Theme::fTitle()).pixelSize(), 15, 0.5);
}

TEST(Theme, ValueDigitsAreInterMediumInCellsOfEqualWidth)
{
    EXPECT_EQ(QFontInfo(Theme::fValue()).family(), "Inter");
    EXPECT_EQ(Theme::fValue().weight(), QFont::Medium);
    const QFontMetricsF m(Theme::fValue());
    // This is the premise of the loop below: with digits of equal advance it would pass even
    // without cells.
    ASSERT_NE(m.horizontalAdvance('1'), m.horizontalAdvance('8')) << "Inter's own digits are proportional";
    // Laid in cells, every run of digits of one length takes one width.
    for (const char* digits : {"0000", "1111", "4711", "8888"})
        EXPECT_DOUBLE_EQ(digitTextWidth(Theme::fValue(), digits), digitTextWidth(Theme::fValue(), "1234")) << digits;
    EXPECT_GT(digitTextWidth(Theme::fValue(), "1.5×"), digitTextWidth(Theme::fValue(), "1×"));
}

TEST(Theme, OpacityGivenToATranslucentColourMultiplies)
{
    // The factor may exceed 1: 0.07 * 1.4 = 0.098.
    EXPECT_NEAR(withOpacity(Theme::hairline(), 1.4).alphaF(), 0.098, 0.003);
    EXPECT_NEAR(withOpacity(Theme::accent(), 0.24).alphaF(), 0.24, 0.003);
}

}  // namespace
}  // namespace qc
