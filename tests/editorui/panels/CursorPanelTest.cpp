#include "PanelFixture.h"

#include "editorui/panels/ColourWell.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/TabOrder.h"

#include <QMenu>
#include <QTest>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qc::editorui {
namespace {

using test::control;
using test::hasVisible;
using test::showsText;

// Pixels of the frame that are not the grey screen picture: the pointer and its shadow.
int pointerPixels(const QImage& frame)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixelColor(x, y) != QColor(128, 128, 128)) ++count;
    return count;
}

TEST(CursorPanelTest, TheSizeSliderIsOneUndoStepAndTheNextFrameDrawsTheBiggerPointer)
{
    auto spec = test::PanelEditor::small();
    spec.width = 320;
    spec.height = 180;
    test::PanelEditor editor(spec);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    std::unique_ptr<QWidget> panel(makeLookPanel(LookPanel::cursor, editor.model, nullptr));
    panel->resize(320, 1400);
    panel->show();

    auto* size = control<Slider>(*panel, "Cursor size");
    size->setFocus();
    for (int i = 0; i < 4; ++i) QTest::keyClick(size, Qt::Key_Left);
    EXPECT_EQ(m.settings().size, 1);
    auto small = editor.settle();
    ASSERT_TRUE(small);
    QTest::keyClick(size, Qt::Key_PageUp);
    QTest::keyClick(size, Qt::Key_PageUp);
    EXPECT_EQ(m.settings().size, 4) << "held at the top of its range";
    EXPECT_TRUE(showsText(*panel, QString::fromUtf8("4\u00d7")));
    auto big = editor.settle();
    ASSERT_TRUE(big);
    const int before = pointerPixels(test::renderedFrame(*small, m.videoSize(), 1.0));
    const int after = pointerPixels(test::renderedFrame(*big, m.videoSize(), 1.0));
    EXPECT_GT(before, 0);
    EXPECT_GT(after, before * 4) << "four times as wide and high";
    test::keepScreenshot(*panel, "cursor");

    m.undo();
    EXPECT_EQ(m.settings().size, 1);
    m.undo();
    EXPECT_EQ(m.settings().size, 2);
}

TEST(CursorPanelTest, RowsFollowTheirConditionsAndThePathButtonsWorkTheEditingMode)
{
    test::PanelEditor editor(test::PanelEditor::small(), false);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    std::unique_ptr<QWidget> panel(makeLookPanel(LookPanel::cursor, editor.model, nullptr));
    panel->resize(320, 1400);
    panel->show();

    // A natural path hides "Ignore moves under" and keeps its value.
    EXPECT_TRUE(showsText(*panel, "10 pt"));
    CursorSettings s = m.settings();
    s.ignoreUnder = 14;
    m.setSettings(s);
    s.pathStyle = PathStyle::natural;
    m.setSettings(s);
    EXPECT_FALSE(hasVisible(*panel, "Ignore moves under"));
    s.pathStyle = PathStyle::straight;
    m.setSettings(s);
    EXPECT_TRUE(hasVisible(*panel, "Ignore moves under"));
    EXPECT_TRUE(showsText(*panel, "14 pt"));

    // "Click animation" off hides the pressed size and keeps it.
    QTest::mouseClick(control<QAbstractButton>(*panel, "Click animation"), Qt::LeftButton);
    EXPECT_FALSE(m.settings().clickEffect);
    EXPECT_FALSE(hasVisible(*panel, "Pressed size"));
    EXPECT_EQ(m.settings().pressedScale, 0.8);

    // The ripple colour keeps the alpha picked; the row shows only with the ripple on.
    EXPECT_FALSE(hasVisible(*panel, "Ripple color"));
    QTest::mouseClick(control<QAbstractButton>(*panel, "Click ripple"), Qt::LeftButton);
    control<ColourWell>(*panel, "Ripple color")->pick(QColor::fromRgbF(0, 1, 0, 0.5f));
    EXPECT_NEAR(m.settings().rippleColor.a, 0.5, 1.0 / 255);

    // Edit Cursor Path enters the mode with a path of its own; outside it, Reset drops it.
    const QString note = "This recording uses an edited cursor path. Path and Ignore settings don't apply.";
    EXPECT_FALSE(showsText(*panel, note));
    QTest::mouseClick(control<QAbstractButton>(*panel, "Edit Cursor Path"), Qt::LeftButton);
    EXPECT_TRUE(m.isKeyframeMode());
    EXPECT_TRUE(m.cursorKeyframes().has_value());
    EXPECT_TRUE(showsText(*panel, note));
    QTest::mouseClick(control<QAbstractButton>(*panel, "Done Editing Path"), Qt::LeftButton);
    EXPECT_FALSE(m.isKeyframeMode());
    EXPECT_TRUE(hasVisible(*panel, "Reset to Recorded Path"));
    QTest::mouseClick(control<QAbstractButton>(*panel, "Reset to Recorded Path"), Qt::LeftButton);
    EXPECT_FALSE(m.cursorKeyframes().has_value());
    EXPECT_FALSE(showsText(*panel, note));
    EXPECT_FALSE(hasVisible(*panel, "Reset to Recorded Path"));
}

// Tab goes through the panel as it is laid out: top to bottom, and left to right along a row.
// The panel is put in the Tab order after the button that shows it before it is first laid out,
// as the editor window does.
TEST(CursorPanelTest, TabGoesThroughThePanelInTheOrderItIsShown)
{
    test::PanelEditor editor(test::PanelEditor::small(), false);
    ASSERT_TRUE(editor.model);
    CursorSettings s = editor.model->settings();
    s.clickRipple = true;  // every row shown
    editor.model->setSettings(s);
    // An edited path shows its note and Reset button above Edit Cursor Path.
    editor.model->toggleKeyframeMode();
    editor.model->toggleKeyframeMode();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton("Cursor", &window);
    column->addWidget(before);
    window.resize(320, 1400);
    window.show();
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    QWidget* panel = makeLookPanel(LookPanel::cursor, editor.model, nullptr, holder);
    holderColumn->addWidget(panel);
    column->addWidget(holder, 1);
    placeTabStopsAfter(before, holder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasVisible(*panel, "Reset to Recorded Path"); }, 10000));

    std::vector<QWidget*> stops;
    for (QWidget* w = before->nextInFocusChain(); w != before; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && holder->isAncestorOf(w))
            stops.push_back(w);
    ASSERT_GT(stops.size(), 8u);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const QRect a(stops[i - 1]->mapTo(holder, QPoint()), stops[i - 1]->size());
        const QRect b(stops[i]->mapTo(holder, QPoint()), stops[i]->size());
        const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
        EXPECT_TRUE(sameRow ? b.left() >= a.right() : b.top() >= a.bottom())
            << stops[i - 1]->accessibleName().toStdString() << " at " << a.y() << " is followed by "
            << stops[i]->accessibleName().toStdString() << " at " << b.y();
    }
}

} // namespace
} // namespace qc::editorui
