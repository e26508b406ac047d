/*
 * Works the canvas panel by mouse and keyboard and follows each change into the stored canvas
 * settings, the visible rows and, in the first test, the pixels of a rendered frame. That test
 * lets the editor settle between edits, which gives the undo steps it counts and the preview item
 * it draws from. The second test renders nothing: it checks that rows appear and vanish with their
 * conditions while the values behind them stay.
 */
#include "PanelFixture.h"

#include "editorui/panels/ColourWell.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/rows/PixelField.h"

#include <QTest>

namespace qc::editorui {
namespace {

using test::control;
using test::hasVisible;
using test::showsText;

TEST(CanvasPanelTest, ColourAndPaddingAreUndoneStepByStepAndShowInTheNextFrame)
{
    test::PanelEditor editor;
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    std::unique_ptr<QWidget> panel(makeLookPanel(LookPanel::canvas, editor.model, nullptr));
    panel->resize(320, 1600);
    panel->show();
    EXPECT_TRUE(showsText(*panel, QString::fromUtf8("Output frame: 160 \u00d7 90 px.")));
    EXPECT_TRUE(hasVisible(*panel, "Violet gradient"));

    QTest::mouseClick(control<QAbstractButton>(*panel, "Color"), Qt::LeftButton);
    EXPECT_FALSE(hasVisible(*panel, "Violet gradient"));
    // Picked with an alpha of 0.4 but stored with 1: the opacity is dropped and the red kept.
    control<ColourWell>(*panel, "Background color")->pick(QColor::fromRgbF(1, 0, 0, 0.4f));
    EXPECT_EQ(m.canvas().color, (RGBAColor{1, 0, 0, 1})) << "the canvas colour is always opaque";
    // Keeps the padding change below apart from the colour edits, so that it can be undone alone.
    editor.settle();

    auto* padding = control<Slider>(*panel, "Padding");
    padding->setFocus();
    QTest::keyClick(padding, Qt::Key_PageUp);
    EXPECT_NEAR(m.canvas().padding, 0.025, 1e-9);
    // The item returned here is the one made after the padding change, so the frame drawn from it
    // must show both edits.
    auto item = editor.settle();
    ASSERT_TRUE(item);
    const QImage frame = test::renderedFrame(*item, m.videoSize(), 0.5);
    ASSERT_EQ(frame.size(), QSize(160, 90));
    // Pixel (1, 1) lies in the border at the corner and (80, 45) in the middle of the 160 by 90
    // frame, where renderedFrame's grey picture stands in for the recording.
    EXPECT_TRUE(test::near(frame.pixelColor(1, 1), QColor(255, 0, 0))) << "the padding shows the canvas colour";
    EXPECT_FALSE(test::near(frame.pixelColor(80, 45), QColor(255, 0, 0), 60)) << "the recording lies over it";
    test::keepScreenshot(*panel, "canvas");

    m.undo();
    EXPECT_EQ(m.canvas().padding, 0);
    EXPECT_EQ(m.canvas().background, CanvasSettings::Background::color);
    // One undo brings back everything before the settle: the switch to a plain colour and the red
    // picked after it were a single step.
    m.undo();
    EXPECT_EQ(m.canvas(), CanvasSettings());
    EXPECT_TRUE(hasVisible(*panel, "Violet gradient")) << "the panel follows undo";
}

TEST(CanvasPanelTest, RowsComeAndGoWithTheirConditionsAndKeepTheirFields)
{
    test::PanelEditor editor(test::PanelEditor::small(), false);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    std::unique_ptr<QWidget> panel(makeLookPanel(LookPanel::canvas, editor.model, nullptr));
    panel->resize(320, 1600);
    panel->show();

    // Zoom: the position rows appear with the first step above 1, holding their values.
    EXPECT_FALSE(hasVisible(*panel, QString::fromUtf8("Position \u2194")));
    // One key press is a step of 0.05, so the zoom goes from 1 to 1.05, just enough to bring up
    // the position rows.
    auto* zoom = control<Slider>(*panel, "Zoom");
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Right);
    EXPECT_NEAR(m.canvas().zoom, 1.05, 1e-9);
    EXPECT_TRUE(hasVisible(*panel, QString::fromUtf8("Position \u2194")));
    EXPECT_TRUE(hasVisible(*panel, QString::fromUtf8("Position \u2195")));
    EXPECT_EQ(m.canvas().focusX, 0.5);

    // Custom size: the fields show the stored size; what is typed is stored as typed and the
    // description shows the clamped frame.
    EXPECT_FALSE(hasVisible(*panel, "Width in pixels"));
    QTest::mouseClick(control<QAbstractButton>(*panel, "Custom"), Qt::LeftButton);
    auto* width = control<PixelField>(*panel, "Width in pixels");
    auto* height = control<PixelField>(*panel, "Height in pixels");
    // Both fields are used through their pointers from here on, so a missing one has to end the
    // test.
    ASSERT_TRUE(width && height);
    EXPECT_EQ(width->text(), "1920");
    EXPECT_EQ(height->text(), "1080");
    for (auto* field : {width, height}) {
        field->setFocus();
        // Without the selection the typed digits would join the 1920 or 1080 already there instead
        // of replacing it.
        field->selectAll();
        QTest::keyClicks(field, "100");
        QTest::keyClick(field, Qt::Key_Return);
    }
    EXPECT_EQ(m.canvas().customWidth, 100);
    EXPECT_EQ(m.canvas().customHeight, 100);
    // The stored 100 by 100 is below the smallest frame, so each side is raised to 320 while the
    // settings keep what was typed.
    EXPECT_TRUE(showsText(*panel, QString::fromUtf8("Output frame: 320 \u00d7 320 px.")));

    // Motion blur off hides the shutter and keeps its angle.
    CursorSettings s = m.settings();
    s.shutterAngle = ShutterAngle::deg180;
    m.setSettings(s);
    EXPECT_TRUE(hasVisible(*panel, "Shutter"));
    // Motion blur is on at this point, as the visible Shutter row shows, so the click switches it
    // off.
    QTest::mouseClick(control<QAbstractButton>(*panel, "Motion blur"), Qt::LeftButton);
    EXPECT_FALSE(m.settings().motionBlur);
    EXPECT_FALSE(hasVisible(*panel, "Shutter"));
    EXPECT_EQ(m.settings().shutterAngle, ShutterAngle::deg180);

    // A gradient swatch chooses its index; the colour background keeps it.
    QTest::mouseClick(control<QAbstractButton>(*panel, "Lavender gradient"), Qt::LeftButton);
    EXPECT_EQ(m.canvas().gradient, 5);
    // Going to a plain colour and back must not reset the choice: index 5 is still stored and its
    // swatch is still the checked one.
    QTest::mouseClick(control<QAbstractButton>(*panel, "Color"), Qt::LeftButton);
    QTest::mouseClick(control<QAbstractButton>(*panel, "Gradient"), Qt::LeftButton);
    EXPECT_EQ(m.canvas().gradient, 5);
    EXPECT_TRUE(control<QAbstractButton>(*panel, "Lavender gradient")->isChecked());
}

} // namespace
} // namespace qc::editorui
