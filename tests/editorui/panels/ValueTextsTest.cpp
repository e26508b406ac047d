/*
 * Table tests for the functions that turn editor values into the texts shown beside controls, and
 * for converting a picked colour. They need no panel or editor: each row is passed straight to a
 * function and the result compared.
 */
#include "editorui/panels/ColourWell.h"
#include "editorui/panels/ValueTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace qc::editorui {
namespace {

TEST(ValueTextsTest, SliderTextsRoundAndFormatAsShown)
{
    struct Case {
        std::function<QString(double)> text;
        double value;
        const char* shown;
    };
    // Percentages round to the nearest whole, halves away from zero: 0.005 is 0.5 % and shows as
    // 1%, -0.005 as -1%. Pixels and characters a second drop the fraction instead, so 12.9 is "12
    // px". "Fit" is for a padding of exactly 0; 0.0001 already reads "0%". A zero nudge still
    // carries its plus sign.
    const Case cases[] = {
        {percentText, 0.5, "50%"},       {percentText, 1.5, "150%"},      {percentText, 0.005, "1%"},
        {percentText, -0.005, "-1%"},    {percentText, 0.2634, "26%"},    {paddingText, 0, "Fit"},
        {paddingText, 0.0001, "0%"},     {paddingText, 0.05, "5%"},       {paddingText, 0.25, "25%"},
        {zoomText, 1, "1.00\u00d7"},     {zoomText, 1.5, "1.50\u00d7"},   {scaleText, 2, "2\u00d7"},
        {scaleText, 1.5, "1.5\u00d7"},   {scaleText, 4, "4\u00d7"},       {scaleText, 1.25, "1.2\u00d7"},
        {pixelText, 12.9, "12 px"},      {pointText, 10, "10 pt"},        {tenthsText, 1, "1.0 s"},
        {hundredthsText, 0.2, "0.20 s"}, {charsPerSecondText, 30, "30 chars/s"},
        {charsPerSecondText, 5.9, "5 chars/s"}, {nudgeText, -0.02, "-20 ms"}, {nudgeText, 0, "+0 ms"},
        {nudgeText, 0.25, "+250 ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text(c.value), QString::fromUtf8(c.shown)) << c.value;
}

TEST(ValueTextsTest, OutputFrameIsTheScreenUntilTheCanvasAddsSomethingThenClampedAndEven)
{
    struct Case {
        std::function<void(CanvasSettings&)> change;
        const char* shown;
    };
    // An untouched canvas keeps the odd 1511 × 981. A padding, zoom or corner radius makes it even
    // by rounding down, to 1510 × 980. Custom sides are held between 320 and 7680 first: 100
    // becomes 320, 9000 becomes 7680, and 1001 drops to 1000.
    const Case cases[] = {
        {[](CanvasSettings&) {}, "Output frame: 1511 \u00d7 981 px."},
        {[](CanvasSettings& c) { c.padding = 0.05; }, "Output frame: 1510 \u00d7 980 px."},
        {[](CanvasSettings& c) { c.zoom = 1.05; }, "Output frame: 1510 \u00d7 980 px."},
        {[](CanvasSettings& c) { c.cornerRadius = 4; }, "Output frame: 1510 \u00d7 980 px."},
        {[](CanvasSettings& c) { c.size = CanvasSettings::Size::vertical; }, "Output frame: 1080 \u00d7 1920 px."},
        {[](CanvasSettings& c) { c.size = CanvasSettings::Size::custom, c.customWidth = 100, c.customHeight = 100; },
         "Output frame: 320 \u00d7 320 px."},
        {[](CanvasSettings& c) { c.size = CanvasSettings::Size::custom, c.customWidth = 1001, c.customHeight = 9000; },
         "Output frame: 1000 \u00d7 7680 px."},
    };
    for (const Case& c : cases) {
        CanvasSettings canvas;
        c.change(canvas);
        const PixelSize frame = outputFrame(canvas, QSize(1511, 981));
        EXPECT_EQ(sizeDescription(frame.width, frame.height), QString::fromUtf8(c.shown));
    }
}

TEST(ValueTextsTest, ExternalAudioStatusLines)
{
    struct Case {
        double offset, nudge;
        std::optional<double> match;
        bool syncing;
        const char* shown;
    };
    // The time shown is offset plus nudge: 0.5 - 0.02 = 0.480. Its sign picks "into" or "before",
    // with exactly 0 counting as "into". A match of 1.2 is weak, 1.5 and 2 are likely, and 3 is
    // clear. Matching in progress takes precedence over a match already there.
    const Case cases[] = {
        {0.5, -0.02, 3.2, false, "Lined up: starts 0.480 s into the recording (clear match)."},
        {-1.25, 0, 1.2, false, "Lined up: starts 1.250 s before the recording (weak match)."},
        {1, 0, 1.5, false, "Lined up: starts 1.000 s into the recording (likely match)."},
        {1, 0, 3, false, "Lined up: starts 1.000 s into the recording (clear match)."},
        {0.25, -0.25, 2, false, "Lined up: starts 0.000 s into the recording (likely match)."},
        {0, 0, std::nullopt, false, "Not lined up yet."},
        {0, 0, 3, true, "Matching the waveforms\u2026"},
    };
    for (const Case& c : cases) {
        ExternalAudio external;
        external.file = "external-audio-12345678.wav";
        external.offset = c.offset;
        external.nudge = c.nudge;
        external.match = c.match;
        EXPECT_EQ(externalAudioStatus(external, c.syncing), QString::fromUtf8(c.shown));
    }
}

TEST(ValueTextsTest, PickedColoursKeepOrDropTheirAlphaAndACancelledPickStoresNothing)
{
    const QColor halfRed = QColor::fromRgbF(1, 0, 0, 0.5);
    const auto kept = pickedColour(halfRed, true);
    ASSERT_TRUE(kept);
    EXPECT_DOUBLE_EQ(kept->r, 1);
    // Allows one step of an 8-bit channel, as a colour may not hold 0.5 exactly; a dropped alpha
    // must be exactly 1.
    EXPECT_NEAR(kept->a, 0.5, 1.0 / 255);
    const auto opaque = pickedColour(halfRed, false);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->a, 1);
    // A colour given in another model is stored as its sRGB components.
    const auto fromHsv = pickedColour(QColor::fromHsvF(1.0f / 3, 1, 1), false);
    ASSERT_TRUE(fromHsv);
    EXPECT_NEAR(fromHsv->g, 1, 1e-4);
    EXPECT_NEAR(fromHsv->r, 0, 1e-4);
    // An invalid QColor is what Qt's colour dialog returns when it is cancelled.
    EXPECT_FALSE(pickedColour(QColor(), true));
}

} // namespace
} // namespace qc::editorui
