#include "WindowFixture.h"

#include "editorui/model/LookRail.h"
#include "editorui/panels/TextPickOverlay.h"
#include "editorui/window/LookColumn.h"

#include <QAbstractButton>
#include <QTest>

#include <fstream>

namespace qc::editorui::test {
namespace {

// Two words on one line across the middle of the picture.
void writeWords(const RecordingProject& project)
{
    std::ofstream(project.url(RecordingProject::DataFile::image)) << R"({
        "lines": [{"x": 0.1, "y": 0.45, "w": 0.8, "h": 0.1}],
        "words": [{"text": "Hello", "line": 0, "x": 0.1, "w": 0.35}, {"text": "world", "line": 0, "x": 0.55, "w": 0.35}]})";
}

TextPickOverlay* pickOverlay(EditorWindow& window)
{
    // The overlay has no meta-object of its own: the type is checked with dynamic_cast.
    for (QWidget* child : window.preview()->findChildren<QWidget*>())
        if (auto* overlay = dynamic_cast<TextPickOverlay*>(child); overlay && overlay->isVisible())
            return overlay;
    return nullptr;
}

TEST_F(EditorWindowTest, AStillPictureOpensOnTheTextPanelAndWordsArePickedOnThePreview)
{
    setShowsLookPanels(true);
    fixtures::FixtureSpec spec;
    spec.duration = 1;
    spec.systemSound = false;
    ASSERT_NO_FATAL_FAILURE(open(spec, writeWords));
    LookColumn* look = window->look();
    EXPECT_EQ(look->panel(), LookPanel::text);
    EXPECT_TRUE(editor().isTextPickMode());
    TextPickOverlay* overlay = pickOverlay(*window);
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(spinUntil([&] { return overlay->pick().isActive(); }));

    // A drag from the first word to the second on the real display.
    const QRectF picture = overlay->pick().pictureRect();
    auto onWord = [&](double x) { return QPointF(picture.left() + x * picture.width(), picture.top() + 0.5 * picture.height()).toPoint(); };
    QTest::mousePress(overlay, Qt::LeftButton, {}, onWord(0.2));
    QTest::mouseMove(overlay, onWord(0.5));
    QTest::mouseMove(overlay, onWord(0.7));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, onWord(0.7));
    ASSERT_EQ(editor().highlights().size(), 1u);
    EXPECT_EQ(editor().highlights()[0].first, 0);
    EXPECT_EQ(editor().highlights()[0].last, 1);
    ASSERT_TRUE(editor().script());
    EXPECT_DOUBLE_EQ(editor().duration(), editor().script()->duration);
    spinFor(0.5);
    keepScreenshot(window->grab().toImage(), "text-pick");

    // Another panel ends the picking and takes the overlay away.
    QTest::mouseClick(look->button(LookPanel::canvas), Qt::LeftButton);
    EXPECT_FALSE(editor().isTextPickMode());
    EXPECT_EQ(pickOverlay(*window), nullptr);
}

} // namespace
} // namespace qc::editorui::test
