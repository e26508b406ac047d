/*
 * Checks how pointer and canvas settings are read from JSON and written back, and how the canvas
 * works out its geometry. Reading returns an optional: a strict key with a bad value makes the
 * whole read fail, while a lenient one falls back to its default and lets the other keys through.
 * Pointer keys are strict in the cases here, and canvas keys are mixed. The geometry tests go from
 * the canvas size, which depends on the size mode and the screen, to the rectangle the screen
 * fills inside a given canvas.
 */
#include "model/look/CanvasSettings.h"
#include "model/look/CursorSettings.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

using nlohmann::json;

TEST(CursorSettingsTest, EmptyObjectIsTheDefaultAndTheDefaultWritesEveryKey)
{
    auto read = CursorSettings::fromJson(json::object());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, CursorSettings());

    const json written = CursorSettings().toJson();
    // The count catches a key that is added to or dropped from the written form, which the checks
    // on single keys would not notice.
    EXPECT_EQ(written.size(), 13u);
    EXPECT_EQ(written["rippleColor"], json::parse(R"({"r":0.25,"g":0.55,"b":1,"a":0.8})"));
    EXPECT_EQ(written["smoothing"], "Smooth");
    EXPECT_EQ(written["pathStyle"], "Straight");
    EXPECT_EQ(written["shutterAngle"], 360);
}

TEST(CursorSettingsTest, ReadsEachKeyStrictly)
{
    struct Case {
        const char* text;
        bool readable;
    };
    // Null reads like an absent key, and unknown keys are ignored. Names must match in case, so
    // "smooth" fails. A shutter angle may be written 360.0, but 270 fails because it is not one of
    // the known angles.
    const Case cases[] = {
        {R"({"size": null})", true},
        {R"({"size": "3"})", false},
        {R"({"smoothing": "smooth"})", false},
        {R"({"smoothing": "Slow", "pathStyle": "Natural"})", true},
        {R"({"shutterAngle": 360.0})", true},
        {R"({"shutterAngle": 270})", false},
        {R"({"shutterAngle": "360"})", false},
        {R"({"rippleColor": {"r": 1, "g": 0, "b": 0}})", false},
        {R"({"clickRipple": 1})", false},
        {R"({"unknownKey": [1, 2]})", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bool(CursorSettings::fromJson(json::parse(c.text))), c.readable) << c.text;

    EXPECT_EQ(CursorSettings::fromJson(json::parse(R"({"size": null})"))->size, 2);
    EXPECT_EQ(CursorSettings::fromJson(json::parse(R"({"shutterAngle": 45})"))->shutterAngle, ShutterAngle::deg45);
}

TEST(CursorSettingsTest, RoundTripsAndComparesEveryField)
{
    CursorSettings s;
    s.size = 3.5;
    s.smoothing = SmoothingPreset::off;
    s.pathStyle = PathStyle::natural;
    s.shutterAngle = ShutterAngle::deg720;
    s.rippleColor = {1, 0, 0.5, 0.25};
    s.clickWhereTextStarts = true;
    EXPECT_EQ(*CursorSettings::fromJson(s.toJson()), s);

    // Only the alpha differs, by 0.05, so equality has to reach into the nested colour.
    CursorSettings t = s;
    t.rippleColor.a = 0.3;
    EXPECT_NE(s, t);
}

TEST(CursorSettingsTest, ShutterAngleLabels)
{
    EXPECT_EQ(label(ShutterAngle::deg180), "180°");
    EXPECT_EQ(label(ShutterAngle::deg720), "720° (stylized)");
    // A quarter turn exposes for a quarter of the frame: 90 / 360 = 0.25.
    EXPECT_EQ(exposure(ShutterAngle::deg90), 0.25);
}

TEST(CanvasSettingsTest, LenientAndStrictKeys)
{
    auto read = [](const char* text) { return CanvasSettings::fromJson(json::parse(text)); };
    // An unknown background, a colour with parts missing and a size of the wrong type each fall
    // back without failing the read.
    EXPECT_EQ(read(R"({"background": "image"})")->background, CanvasSettings::Background::gradient);
    EXPECT_EQ(read(R"({"color": {"r": 1}})")->color, CanvasSettings().color);
    EXPECT_EQ(read(R"({"size": 4})")->size, CanvasSettings::Size::original);
    EXPECT_EQ(read(R"({"size": "uhd4k"})")->size, CanvasSettings::Size::uhd4k);
    // An index outside the list still yields a preset, so gradientPreset() can be called on
    // whatever was read.
    EXPECT_EQ(read(R"({"gradient": 12})")->gradientPreset().name, "silver");
    EXPECT_EQ(read(R"({"gradient": -3})")->gradientPreset().name, "violet");
    // The frame rate must be a whole number: 30.0 passes, while 29.97 fails the whole read rather
    // than being rounded.
    EXPECT_EQ(read(R"({"frameRate": 30.0})")->frameRate, 30);
    EXPECT_FALSE(read(R"({"frameRate": 29.97})"));
    EXPECT_FALSE(read(R"({"padding": "wide"})"));

    CanvasSettings c;
    c.size = CanvasSettings::Size::custom;
    c.background = CanvasSettings::Background::color;
    c.color = {0.1, 0.2, 0.3, 0.4};
    c.frameRate = 60;
    EXPECT_EQ(*CanvasSettings::fromJson(c.toJson()), c);
    EXPECT_EQ(c.toJson().size(), 13u);
}

TEST(CanvasSettingsTest, CanvasSizeIsWholeAndEven)
{
    struct Case {
        CanvasSettings::Size size;
        double customW, customH;
        PixelSize screen;
        PixelSize expected;
    };
    // Each side is rounded down to an even number: 1513 gives 1512 and 1080.6 gives 1080. Custom
    // sides are first held between 320 and 7680, so 100 by 9000 becomes 320 by 7680. The fixed
    // sizes ignore the screen.
    const Case cases[] = {
        {CanvasSettings::Size::original, 0, 0, {1513, 983}, {1512, 982}},
        {CanvasSettings::Size::original, 0, 0, {1080.6, 1920}, {1080, 1920}},
        {CanvasSettings::Size::custom, 100, 9000, {1, 1}, {320, 7680}},
        {CanvasSettings::Size::custom, 1001, 333, {1, 1}, {1000, 332}},
        {CanvasSettings::Size::vertical, 0, 0, {1, 1}, {1080, 1920}},
        {CanvasSettings::Size::uhd4k, 0, 0, {1, 1}, {3840, 2160}},
    };
    for (const auto& c : cases) {
        CanvasSettings s;
        s.size = c.size;
        s.customWidth = c.customW;
        s.customHeight = c.customH;
        EXPECT_EQ(s.canvasSize(c.screen), c.expected) << int(c.size) << " " << c.screen.width;
    }
}

TEST(CanvasSettingsTest, ScreenRectCentresFittingScreensAndKeepsOverflowCovering)
{
    struct Case {
        double zoom, padding, focusX;
        PixelRect expected;
    };
    // A 1920 by 1080 screen fits a canvas 1080 wide at scale 0.5625, so it is 607.5 high and
    // starts at (1920 - 607.5) / 2 = 656.25. At zoom 3 it is 3240 wide and overflows by 2160.
    // focusX shares out that overflow: 0 puts the left edge at 0, 0.5 at -1080 and 1 at -2160, so
    // no gap opens at the sides.
    const Case cases[] = {
        {1, 0, 0.5, {0, 656.25, 1080, 607.5}},
        {3, 0, 0.5, {-1080, 48.75, 3240, 1822.5}},
        {3, 0, 0, {0, 48.75, 3240, 1822.5}},
        {3, 0, 1, {-2160, 48.75, 3240, 1822.5}},
        {0.5, 0, 0.5, {0, 656.25, 1080, 607.5}},             // zoom below 1 acts as 1
    };
    for (const auto& c : cases) {
        CanvasSettings s;
        s.zoom = c.zoom;
        s.padding = c.padding;
        s.focusX = c.focusX;
        EXPECT_EQ(s.screenRect({1920, 1080}, {1080, 1920}), c.expected) << c.zoom << " " << c.focusX;
    }

    // Padding stops having more effect by 0.4 at the latest, so 0.5 gives the same rectangle.
    CanvasSettings wide, wider;
    wide.padding = 0.5;
    wider.padding = 0.4;
    EXPECT_EQ(wide.screenRect({1920, 1080}, {1920, 1080}), wider.screenRect({1920, 1080}, {1920, 1080}));
    // A screen without width has no aspect ratio to fit, so the whole canvas is returned.
    EXPECT_EQ(CanvasSettings().screenRect({0, 1080}, {640, 480}), (PixelRect{0, 0, 640, 480}));
}

TEST(CanvasSettingsTest, PlainCanvas)
{
    CanvasSettings s;
    // A strong shadow alone leaves the canvas plain, while even a slight zoom does not.
    s.shadow = 0.9;
    s.background = CanvasSettings::Background::color;
    EXPECT_TRUE(s.isPlain());
    s.zoom = 1.01;
    EXPECT_FALSE(s.isPlain());
}

} // namespace
} // namespace qc
