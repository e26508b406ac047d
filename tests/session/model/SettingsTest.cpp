/*
 * Checks how capture choices travel between the settings store and the model. A model reads the
 * store when it is built and its setters write back, so the tests store values before building a
 * model, or build a second one to play the next launch. The text form of the chosen area is
 * checked on its own.
 */
#include "TakeFixture.h"

#include "session/model/CaptureSettings.h"

namespace qc::test {
namespace {

using Settings = TakeFixture;

// What is in the store and what a new model must make of it. An empty region means that no area is
// chosen.
struct StoredCase {
    const char* name;
    nlohmann::json stored;
    CaptureMode mode;
    std::optional<QRectF> region;
    CaptureRatio ratio;
    bool systemAudio;
    bool mirror;
    bool frame;
};

TEST_F(Settings, ReadsEveryStoredChoiceWithTheDefaultForWhatIsMissingOrMisshapen)
{
    // Stored names must match exactly: "Window" and "16:9" fall back to the defaults, while "area"
    // and "r4x3" are taken. An area without width counts as none, and a switch that is not stored
    // as a boolean keeps its default, so "no" does not turn sound off.
    const std::vector<StoredCase> cases{
        {"nothing stored", nlohmann::json::object(), CaptureMode::display, std::nullopt, CaptureRatio::free, true,
         true, true},
        {"values in other letter case", {{"captureMode", "Window"}, {"captureRatio", "16:9"}}, CaptureMode::display,
         std::nullopt, CaptureRatio::free, true, true, true},
        {"stored choices", {{"captureMode", "area"}, {"captureRegion", "{{10, 20}, {300, 200.5}}"},
                            {"captureRatio", "r4x3"}, {"recordSystemAudio", false}, {"mirrorCamera", false},
                            {"showRecordingFrame", false}},
         CaptureMode::area, QRectF(10, 20, 300, 200.5), CaptureRatio::r4x3, false, false, false},
        {"area that does not parse", {{"captureRegion", "10 20 300 200"}}, CaptureMode::display, std::nullopt,
         CaptureRatio::free, true, true, true},
        {"area without width", {{"captureRegion", "{{10, 20}, {0, 200}}"}}, CaptureMode::display, std::nullopt,
         CaptureRatio::free, true, true, true},
        {"true-by-default switches stored as text", {{"recordSystemAudio", "no"}, {"mirrorCamera", "no"},
                                                     {"showRecordingFrame", 0}},
         CaptureMode::display, std::nullopt, CaptureRatio::free, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeSettings(c.stored);
        // Built only after storing, and apart from the fixture's model, so that no earlier case
        // carries over.
        AppModel fresh(desk.engines(), desk.windows);
        EXPECT_EQ(fresh.captureMode(), c.mode);
        EXPECT_EQ(fresh.region(), c.region);
        EXPECT_EQ(fresh.captureRatio(), c.ratio);
        EXPECT_EQ(fresh.recordSystemAudio(), c.systemAudio);
        EXPECT_EQ(fresh.mirrorCamera(), c.mirror);
        EXPECT_EQ(fresh.showRecordingFrame(), c.frame);
        EXPECT_FALSE(fresh.recordMicrophone());
        EXPECT_FALSE(fresh.recordCamera());
        EXPECT_FALSE(fresh.areaWindowOnly());
        EXPECT_FALSE(fresh.dimOutsideArea());
        EXPECT_FALSE(fresh.cameraDeviceID());
        EXPECT_FALSE(fresh.microphoneDeviceID());
    }
}

TEST_F(Settings, ChoicesAreKeptForTheNextLaunchAndAClearedAreaLeavesNoKey)
{
    model().setCaptureMode(CaptureMode::area);
    model().setRegion(QRectF(100, 50, 640, 360));
    model().setRecordSystemAudio(false);
    {
        AppModel next(desk.engines(), desk.windows);
        EXPECT_EQ(next.captureMode(), CaptureMode::area);
        EXPECT_EQ(next.region(), QRectF(100, 50, 640, 360));
        EXPECT_FALSE(next.recordSystemAudio());
    }
    // Clearing removes the key instead of storing an empty text, so the next launch finds nothing
    // to parse.
    model().setRegion(std::nullopt);
    EXPECT_FALSE(SettingsStore::application().value("captureRegion"));
}

// The 800 by 800 area must come out at about 1.78 to 1, with a tolerance that leaves room for
// rounded edges. Choosing the same ratio again must not shrink or move it a second time.
TEST_F(Settings, ANewRatioReshapesTheAreaOnItsScreenAndTheSameRatioLeavesItAlone)
{
    model().setRegion(QRectF(100, 100, 800, 800));
    model().setCaptureRatio(CaptureRatio::r16x9);
    ASSERT_TRUE(model().region());
    EXPECT_NEAR(model().region()->width() / model().region()->height(), 16.0 / 9.0, 0.01);
    EXPECT_EQ(desk.overlays->pickerRatio, "r16x9");
    const auto reshaped = model().region();
    model().setCaptureRatio(CaptureRatio::r16x9);
    EXPECT_EQ(model().region(), reshaped);

    // With no area there is nothing to reshape, and choosing a ratio must not invent one.
    model().setRegion(std::nullopt);
    model().setCaptureRatio(CaptureRatio::r1x1);
    EXPECT_FALSE(model().region());
}

TEST_F(Settings, RegionTextRoundTripsWhateverTheLocale)
{
    // A negative origin and fractions together test the sign and the decimal point. A comma as
    // decimal mark would clash with the commas between the numbers.
    const QRectF area(12.5, -30, 1280, 720.25);
    EXPECT_EQ(capture_settings::regionText(area), "{{12.5, -30}, {1280, 720.25}}");
    EXPECT_EQ(capture_settings::regionFromText(capture_settings::regionText(area)), area);
}

} // namespace
} // namespace qc::test
