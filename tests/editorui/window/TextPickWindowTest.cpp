#include "WindowFixture.h"
#include "support/EventLoop.h"

#include "editorui/model/LookRail.h"
#include "editorui/panels/TextPickOverlay.h"
#include "editorui/panels/ZoomFocusPicker.h"
#include "editorui/window/EditorMenus.h"
#include "editorui/window/LookColumn.h"
#include "fixtures/FramePattern.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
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
    bool rebuilt = false;
    QObject::connect(window->editor().get(), &editor::EditorModel::previewRebuilt, window.get(), [&] { rebuilt = true; });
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
    // The picture for a person to look at, once the preview shows the highlight.
    EXPECT_TRUE(spinUntil([&] { return rebuilt; }));
    qc::test::waitUntilSettled([] { return true; });
    keepScreenshot(window->grab().toImage(), "text-pick");

    // Another panel ends the picking and takes the overlay away.
    QTest::mouseClick(look->button(LookPanel::canvas), Qt::LeftButton);
    EXPECT_FALSE(editor().isTextPickMode());
    EXPECT_EQ(pickOverlay(*window), nullptr);
}

// The visible widget whose accessible name is `name`, under `root`.
QWidget* namedVisible(QWidget& root, const QString& name)
{
    for (QWidget* w : root.findChildren<QWidget*>())
        if (w->isVisible() && w->accessibleName() == name)
            return w;
    return nullptr;
}

bool showsButton(QWidget& root, const QString& text)
{
    for (auto* button : root.findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == text)
            return true;
    return false;
}

TEST_F(EditorWindowTest, AStillPictureOffersNoPathWorkAndItsStillsComeFromTheFirstFrame)
{
    setShowsLookPanels(true);
    fixtures::FixtureSpec spec;
    spec.duration = 1;
    spec.systemSound = false;
    ASSERT_NO_FATAL_FAILURE(open(spec, writeWords));
    // A highlight makes the generated performance, with its press and release.
    editor().addHighlight(0, 1);
    ASSERT_TRUE(editor().script());
    ASSERT_TRUE(editor().zooms().empty());

    // The coach strip suggests zooms from the performance's clicks, never a polish.
    EXPECT_TRUE(qc::test::waitUntilSettled(
        [&] { return showsButton(*window, QStringLiteral("Auto zoom")) == !editor().track().clicks.empty(); }));
    EXPECT_FALSE(showsButton(*window, QStringLiteral("Polish")));

    // The Cursor panel, chosen from the keyboard, keeps only what applies to a generated pointer.
    QAbstractButton* cursor = window->look()->button(LookPanel::cursor);
    // The keyboard is in use (a Shift press stands for the Tab walk) when the focus arrives.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Shift);
    cursor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cursor, Qt::Key_Space);
    ASSERT_EQ(window->look()->panel(), LookPanel::cursor);
    EXPECT_TRUE(qc::test::waitUntilSettled([&] { return namedVisible(*window, QStringLiteral("Smoothing")); }));
    for (const char* name : {"Path", "Ignore moves under", "Edit Cursor Path"})
        EXPECT_FALSE(namedVisible(*window, QString::fromUtf8(name))) << name;
    // The Audio panel offers the highlight swipe.
    QAbstractButton* audio = window->look()->button(LookPanel::audio);
    QTest::keyClick(cursor, Qt::Key_Shift);
    audio->setFocus(Qt::TabFocusReason);
    QTest::keyClick(audio, Qt::Key_Space);
    EXPECT_TRUE(qc::test::waitUntilSettled([&] { return namedVisible(*window, QStringLiteral("Highlight sound")); }));

    // The Timeline menu neither polishes nor edits the path, from its items or the shortcut.
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("&File"));
    QMenu* edit = bar.addMenu(QStringLiteral("&Edit"));
    QMenu* help = bar.addMenu(QStringLiteral("&Help"));
    addEditorMenus(bar, *file, *edit, *help, [this] { return window.get(); }, [] {});
    QMenu* timeline = nullptr;
    for (QAction* action : bar.actions())
        if (action->menu() && action->text() == QStringLiteral("&Timeline")) timeline = action->menu();
    ASSERT_TRUE(timeline);
    emit timeline->aboutToShow();
    for (QAction* action : timeline->actions()) {
        if (action->text() == QStringLiteral("Polish Cursor") || action->text() == QStringLiteral("Edit Cursor Path")) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
            action->trigger();
        }
    }
    EXPECT_FALSE(editor().isKeyframeMode());
    EXPECT_FALSE(editor().cursorKeyframes());

    // A fixed zoom block fully in at a later frame of the movie shows its first frame in the
    // focus picker.
    ZoomSegment block;
    block.start = 0.1;
    block.end = 0.9;
    block.ease = 0.2;
    block.followCursor = false;
    editor().setZooms({block});
    editor().setSelection(editor::EditorSelection::zoom(block.id));
    ZoomFocusPicker* picker = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        picker = window->findChild<ZoomFocusPicker*>(QStringLiteral("zoom.focus"));
        return picker && !picker->still().isNull();
    }));
    EXPECT_EQ(picker->stillTime(), 0);
    EXPECT_EQ(fixtures::readFrameNumber(picker->still()), 0);
}

} // namespace
} // namespace qc::editorui::test
