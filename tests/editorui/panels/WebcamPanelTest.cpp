/*
 * Clicks through the webcam panel on a real editor model and compares the texts and rows it shows
 * with the settings stored. The first test gives a new editor per case a fixed face position,
 * waits until the model has it, then takes the position over by hand and gives it back. The second
 * changes settings both by click and through the model and expects the two sides to agree.
 */
#include "PanelFixture.h"

#include "editorui/panels/ValueTexts.h"
#include "editorui/panels/WebcamPanel.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/SymbolButton.h"
#include "ui-kit/rows/SliderRow.h"

#include <QTest>

namespace qc::editorui {
namespace {

using namespace std::chrono_literals;
using test::control;
using test::hasVisible;
using test::showsText;

// Ignores the project and gives the same answer on each call, so the position the model detects is
// known beforehand; nullopt plays footage without a face.
struct FixedFace final : editor::FaceFinding {
    std::optional<double> x;
    explicit FixedFace(std::optional<double> x) : x(x) {}
    std::optional<double> faceX(const RecordingProject&) override { return x; }
};

fixtures::FixtureSpec withWebcam()
{
    auto spec = test::PanelEditor::small();
    spec.webcam = std::pair(64, 48);
    return spec;
}

TEST(WebcamPanelTest, TakingOverTheFacePositionStartsFromTheOneInUse)
{
    struct Case {
        std::optional<double> found;
        bool mirror;
        double stored;
        const char* before;
    };
    // The stored position is the one in the picture as shown: mirrored, a face found at 0.3 lies
    // at 1 - 0.3 = 0.7; unmirrored it stays at 0.3. With no face the middle, 0.5, is taken.
    const Case cases[] = {
        {0.3, true, 0.7, "Found in the webcam footage. Off: place it yourself."},
        {0.3, false, 0.3, "Found in the webcam footage. Off: place it yourself."},
        {std::nullopt, true, 0.5, "No face found in the webcam footage: centred."},
    };
    for (const Case& c : cases) {
        test::PanelEditor editor(withWebcam(), false, std::make_shared<FixedFace>(c.found));
        ASSERT_TRUE(editor.model);
        auto& m = *editor.model;
        ASSERT_TRUE(qc::test::waitUntil([&] { return m.detectedFaceX() == c.found; }));
        CameraSettings camera = m.camera();
        camera.mirror = c.mirror;
        m.setCamera(camera);
        editor.clock->advance(500ms);
        std::unique_ptr<QWidget> panel(makeWebcamPanel(editor.model, nullptr));
        panel->show();
        EXPECT_TRUE(showsText(*panel, c.before));
        EXPECT_FALSE(hasVisible(*panel, QString::fromUtf8("Face position \u2194")));

        QTest::mouseClick(control<QAbstractButton>(*panel, "Centre on my face"), Qt::LeftButton);
        ASSERT_TRUE(m.camera().faceX);
        EXPECT_NEAR(*m.camera().faceX, c.stored, 1e-9);
        EXPECT_TRUE(showsText(*panel, "Found in the webcam footage. Off: place it yourself."));
        EXPECT_TRUE(hasVisible(*panel, QString::fromUtf8("Face position \u2194")));
        EXPECT_TRUE(showsText(*panel, percentText(c.stored)));

        // The row was made anew for its new description and still works.
        editor.clock->advance(500ms);
        // Looked up again because a pointer kept from the first click could belong to the replaced
        // row. Switching back empties faceX.
        QTest::mouseClick(control<QAbstractButton>(*panel, "Centre on my face"), Qt::LeftButton);
        EXPECT_FALSE(m.camera().faceX);
        EXPECT_FALSE(hasVisible(*panel, QString::fromUtf8("Face position \u2194")));
        editor.clock->advance(500ms);
        // The clock moved on between the clicks, so one undo takes back the second click alone and
        // faceX is set again.
        m.undo();
        EXPECT_TRUE(m.camera().faceX) << "each switch is an undo step";
    }
}

TEST(WebcamPanelTest, ShapeSizeAndContinuousVoiceRows)
{
    test::PanelEditor editor(withWebcam(), false);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    std::unique_ptr<QWidget> panel(makeWebcamPanel(editor.model, nullptr));
    panel->resize(320, 1400);
    panel->show();

    // Circle hides "Rounded corners" and keeps its value.
    CameraSettings camera = m.camera();
    camera.shape = CameraSettings::Shape::square;
    // Off before the row is hidden, so the return to Square can show that the value survived.
    camera.roundedCorners = false;
    m.setCamera(camera);
    EXPECT_TRUE(hasVisible(*panel, "Rounded corners"));
    QTest::mouseClick(control<QAbstractButton>(*panel, "Circle"), Qt::LeftButton);
    EXPECT_EQ(m.camera().shape, CameraSettings::Shape::circle);
    EXPECT_FALSE(hasVisible(*panel, "Rounded corners"));
    QTest::mouseClick(control<QAbstractButton>(*panel, "Square"), Qt::LeftButton);
    EXPECT_TRUE(hasVisible(*panel, "Rounded corners"));
    EXPECT_FALSE(m.camera().roundedCorners);

    // "Size" has no step: the value stays as set and reads as a whole percent.
    camera = m.camera();
    // 26.34 % lies between whole percents: a slider that snapped would store 0.26, which the exact
    // comparison below would catch.
    camera.size = 0.2634;
    m.setCamera(camera);
    EXPECT_TRUE(showsText(*panel, "26%"));
    EXPECT_EQ(m.camera().size, 0.2634);
    auto* reset = test::findControl<SymbolButton>(*panel, "Reset");
    EXPECT_TRUE(reset) << "the size differs from its default";

    QTest::mouseClick(control<QAbstractButton>(*panel, "Keep voice and webcam continuous"), Qt::LeftButton);
    EXPECT_FALSE(m.audio().continuousVoice);
    EXPECT_TRUE(showsText(*panel, "Sections"));
    test::keepScreenshot(*panel, "webcam");
}

} // namespace
} // namespace qc::editorui
