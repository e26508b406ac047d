// The editor window driven from the keyboard and the mouse: Space plays, the arrows step,
// keys with Ctrl or Alt pass on, a key edit is undone, and typing in the title keeps its keys.
#include "WindowFixture.h"

#include "editorui/model/EditorKeys.h"
#include "editorui/window/EditorToolbar.h"
#include "editorui/window/ProjectTitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace qc::editorui::test {
namespace {

TEST_F(EditorWindowTest, SpacePlaysAndPausesAndTheArrowsStepFrames)
{
    ASSERT_NO_FATAL_FAILURE(open());
    keepScreenshot(window->grab().toImage(), "window");
    const double start = *shownTime();

    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(editor().isPlaying());
    ASSERT_TRUE(spinUntil([&] { return shownTime() && *shownTime() > start + 0.2; })) << "frames did not move";
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_FALSE(editor().isPlaying());

    editor().seekToOutput(1.0);
    ASSERT_TRUE(spinUntil([&] { return shownTime() && std::abs(*shownTime() - 1.0) < 0.02; }));
    const double frame = editor().preview()->renderer->frameDuration();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double moves; // in frames; 0: the key passes on
    };
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, 1},
        {Qt::Key_Right, Qt::ShiftModifier, 10},
        {Qt::Key_Left, Qt::ShiftModifier, -10},
        {Qt::Key_Left, Qt::NoModifier, -1},
        {Qt::Key_Right, Qt::KeypadModifier, 1},
        {Qt::Key_Right, Qt::AltModifier, 0},
        {Qt::Key_Right, Qt::ControlModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << int(c.modifiers));
        const double before = editor().currentOutputTime();
        QTest::keyClick(window.get(), c.key, c.modifiers);
        EXPECT_NEAR(editor().currentOutputTime() - before, c.moves * frame, 0.004);
    }
    ASSERT_TRUE(spinUntil([&] { return shownTime() && std::abs(*shownTime() - editor().currentOutputTime()) < 0.02; }));

    QTest::keyClick(window.get(), Qt::Key_End);
    EXPECT_NEAR(editor().currentOutputTime(), editor().timeMap()->outputDuration(), 0.05);
    QTest::keyClick(window.get(), Qt::Key_Home);
    EXPECT_NEAR(editor().currentOutputTime(), 0, 1e-6);

    // A click on the picture plays too, and a second pauses.
    QTest::mouseClick(window->preview(), Qt::LeftButton, {}, window->preview()->rect().center());
    EXPECT_TRUE(editor().isPlaying());
    QTest::mouseClick(window->preview(), Qt::LeftButton, {}, window->preview()->rect().center());
    EXPECT_FALSE(editor().isPlaying());
}

TEST_F(EditorWindowTest, KeysThatAreNotTheEditorsPassOn)
{
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const Case passing[] = {
        {Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" ")},
        {Qt::Key_K, Qt::ControlModifier, QStringLiteral("k")},
        {Qt::Key_W, Qt::ShiftModifier, QStringLiteral("W")},
        {Qt::Key_I, Qt::NoModifier, QStringLiteral("i")}, // only in path editing
        {Qt::Key_O, Qt::NoModifier, QStringLiteral("o")},
        {Qt::Key_Escape, Qt::NoModifier, QString()}, // nothing to close, deselect or leave
        {Qt::Key_Q, Qt::NoModifier, QStringLiteral("q")},
    };
    for (const Case& c : passing)
        EXPECT_FALSE(routeEditorKey({c.key, c.modifiers, c.text}, editor())) << c.key;
    EXPECT_FALSE(editor().isPlaying());
    EXPECT_TRUE(editor().splits().empty());
}

TEST_F(EditorWindowTest, AKeyEditIsUndoneAndTheTitleKeepsItsOwnKeys)
{
    ASSERT_NO_FATAL_FAILURE(open());
    editor().seekToOutput(2.0);
    // W with Caps Lock on arrives as "W" without Shift and splits all the same.
    QTest::keyClick(window.get(), Qt::Key_W, Qt::NoModifier);
    ASSERT_EQ(editor().splits().size(), 1u);
    ASSERT_TRUE(spinUntil([&] { return editor().canUndo(); }));
    EXPECT_TRUE(window->toolbar()->undo()->isEnabled());
    QTest::mouseClick(window->toolbar()->undo(), Qt::LeftButton);
    EXPECT_TRUE(editor().splits().empty());
    EXPECT_TRUE(window->toolbar()->redo()->isEnabled());

    // While the title is typed in, Space is a blank in it and plays nothing; a click elsewhere
    // ends the typing without renaming, and Space plays again.
    ProjectTitle* title = window->toolbar()->title();
    QTest::mouseDClick(title->label(), Qt::LeftButton);
    ASSERT_TRUE(title->editing());
    QTest::keyClick(title->field(), Qt::Key_End);
    QTest::keyClick(title->field(), Qt::Key_Space);
    EXPECT_FALSE(editor().isPlaying());
    EXPECT_EQ(title->field()->text(), QStringLiteral("Fixture "));
    // The click itself still reaches the preview, which plays.
    QTest::mouseClick(window->preview(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(title->editing());
    EXPECT_TRUE(host.renamed.empty());
    EXPECT_TRUE(editor().isPlaying());
    editor().togglePlay();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Space);
    EXPECT_TRUE(editor().isPlaying());
    editor().togglePlay();

    // Return renames once, with what was typed.
    QTest::mouseDClick(title->label(), Qt::LeftButton);
    title->field()->setText(QStringLiteral("Launch"));
    QTest::keyClick(title->field(), Qt::Key_Return);
    EXPECT_EQ(host.renamed, std::vector<std::string>{"Launch"});
    EXPECT_FALSE(title->editing());
}

} // namespace
} // namespace qc::editorui::test
