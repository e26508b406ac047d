// The keyboard shortcuts window: it opens over the editor, its actions line up in one column
// across the sections, it lists the timeline's keys, and Esc closes it.
#include "RealInput.h"

#include "editorui/window/ShortcutsWindow.h"

#include <QLabel>
#include <QScrollArea>
#include <QWindow>

namespace qc::editorui::test {
namespace {

TEST_F(EditorWindowTest, TheShortcutsWindowOpensOverTheEditorListsEveryKeyAndClosesWithEsc)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));
    ASSERT_TRUE(letTakeIn());
    // Another window of the program has come forward, far from the editor, when the editor asks:
    // the shortcuts open over the editor all the same.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.setGeometry(window->frameGeometry().right() - 300, window->frameGeometry().bottom() - 200, 300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(spinUntil([&] { return other.isActiveWindow(); }));
    ASSERT_TRUE(letTakeIn());
    ShortcutsWindow shortcuts;
    shortcuts.openOver(window.get());
    ASSERT_TRUE(spinUntil([&] { return shortcuts.isActiveWindow(); }));
    // Where the window manager has put it, once this program has heard: the frames' places come
    // from the window manager's answers, on later turns of the event loop. A widget's own
    // frameGeometry() keeps the frame it read first, on a busy machine one from before the
    // window manager framed it.
    const auto frame = [](const QWidget& window) { return window.windowHandle()->frameGeometry(); };
    const auto apart = [&](const QWidget& from) { return (frame(shortcuts).center() - frame(from).center()).manhattanLength(); };
    spinUntil([&] { return letTakeIn() && apart(*window) < 40; });
    EXPECT_LT(apart(*window), 40) << "it opened away from the editor";
    EXPECT_GT(apart(other), 200) << "it opened over the window that was active, not the one that asked";

    // Every action starts at the same x; the key column fits the longest keys.
    std::set<int> lefts;
    QStringList keys;
    for (auto* label : shortcuts.findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            lefts.insert(label->mapTo(&shortcuts, QPoint(0, 0)).x());
        } else if (!label->accessibleName().isEmpty()) {
            keys << label->text();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        }
    }
    EXPECT_EQ(lefts.size(), 1u) << "the sections' actions start at " << lefts.size() << " different places";
    for (const char* wanted : {"Ctrl+\u2190 / Ctrl+\u2192", "Alt+\u2190 / Alt+\u2192", "Ctrl+, / Ctrl+.",
                               "Ctrl+Shift+\u2190 / \u2192", "I / O", "Space", "F2", "Ctrl+/", "Ctrl+Return"})
        EXPECT_TRUE(keys.contains(QString::fromUtf8(wanted))) << wanted;
    // Ctrl+Alt with the arrows is the window manager's on many desktops: the editor lists none.
    for (const QString& key : keys)
        EXPECT_FALSE(key.startsWith(QStringLiteral("Ctrl+Alt+\u2190"))) << key.toStdString();
    keepScreenshot(shortcuts.grab().toImage(), "shortcuts");

    ASSERT_TRUE(typeByHand("Escape"));
    EXPECT_TRUE(spinUntil([&] { return !shortcuts.isVisible(); })) << "Esc did not close it";
}

} // namespace
} // namespace qc::editorui::test
