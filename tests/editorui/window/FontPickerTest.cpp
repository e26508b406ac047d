// The subtitle font list as a person opens it: clicked through the display server from the
// Subtitles panel of the editor window, it opens beside its button and wholly on the screen,
// whichever screen the window is on (run on a 1280 x 860 screen, where the button sits at the
// right edge, and at twice the scale). A picture of the screen is kept for a person to look at.
#include "RealInput.h"
#include "ScreenPlaces.h"

#include "editorui/window/LookColumn.h"
#include "support/EventLoop.h"
#include "ui-kit/theme/AppLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>

namespace qc::editorui::test {
namespace {

class EditorPopups : public EditorWindowTest {};

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

TEST_F(EditorPopups, TheFontListOpensBesideItsButtonAndWhollyOnTheScreen)
{
    // The look the application gives every window, the list's included.
    applyKitLook(*qApp);
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    ASSERT_NO_FATAL_FAILURE(open(spec));
    window->move(0, 0);
    window->raise();
    window->activateWindow();
    // The window manager moves and activates the window in its own time; a click sent before it
    // has would land where the window was.
    ASSERT_TRUE(qc::test::waitUntilSettled(
        [&] { return window->frameGeometry().topLeft() == QPoint(0, 0) && window->isActiveWindow(); }))
        << "the window did not come to the screen's corner, active";
    // Subtitles on, in a look of their own, so the panel shows its custom rows.
    CaptionSettings captions = editor().captions();
    captions.enabled = true;
    captions.underline = !captions.underline;
    editor().setCaptions(captions);
    LookColumn* look = window->look();
    if (look->panel() != LookPanel::subtitles || !look->cardOpen())
        look->button(LookPanel::subtitles)->click();
    ASSERT_TRUE(spinUntil([&] { return look->panel() == LookPanel::subtitles && look->cardOpen(); }));
    QAbstractButton* font = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (auto* button : look->findChildren<QAbstractButton*>())
            if (button->accessibleName() == QStringLiteral("Font") && button->isVisible())
                font = button;
        return font != nullptr;
    })) << "no Font row in the Subtitles panel";
    for (QWidget* up = font->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(font, 0, 40);
            break;
        }
    // The button where the scroll and the panel's layout leave it, the same over two settled looks.
    QPoint placed = font->mapToGlobal(QPoint(0, 0));
    ASSERT_TRUE(qc::test::waitUntilSettled([&] {
        const QPoint now = font->mapToGlobal(QPoint(0, 0));
        const bool same = now == placed;
        placed = now;
        return same && font->isVisible();
    }));

    const QRect button(placed, font->size());
    ASSERT_TRUE(clickByHand(font));
    QWidget* picker = nullptr;
    ASSERT_TRUE(qc::test::waitUntilSettled(
        [&] { return (picker = QApplication::activePopupWidget()) && picker->isVisible(); }))
        << "the click opened no font list";
    QScreen* screen = font->screen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    const QRect shown = picker->frameGeometry();
    EXPECT_TRUE(area.contains(shown)) << "the list " << describe(shown).toStdString() << " leaves the screen's "
                                      << describe(area).toStdString() << " (its button " << describe(button).toStdString()
                                      << ")";
    // Beside its button: just under it or just over it, overlapping it sideways.
    const bool under = std::abs(shown.top() - (button.bottom() + 1)) <= 8;
    const bool over = std::abs(shown.bottom() + 1 - button.top()) <= 8;
    EXPECT_TRUE(under || over) << describe(shown).toStdString() << " is not beside " << describe(button).toStdString();
    EXPECT_TRUE(shown.left() <= button.right() && shown.right() >= button.left()) << describe(shown).toStdString();
    EXPECT_EQ(shown.size(), QSize(280, 380)) << "the list gave up room though the screen has it";
    // It takes the keyboard as it opens, for the search.
    auto* search = picker->findChild<QLineEdit*>();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->hasFocus());

    // Its rows are told where the screen shows them, the same row whichever way a screen reader
    // reaches it: among the list's children or as its table's cell.
    auto* list = picker->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(listAccess && listAccess->tableInterface());
    const std::optional<QPoint> pickerPlace = placeOnScreen(picker->window()->winId());
    ASSERT_TRUE(pickerPlace);
    const int row = std::min(2, list->count() - 1);
    ASSERT_GE(row, 0);
    QAccessibleInterface* cell = listAccess->tableInterface()->cellAt(row, 0);
    ASSERT_TRUE(cell) << "no cell for row " << row;
    EXPECT_EQ(listAccess->child(listAccess->indexOfChild(cell)), cell) << "the row is two objects";
    const QRect rowOnScreen = onScreen(*pickerPlace, list->viewport(), list->visualItemRect(list->item(row)));
    EXPECT_TRUE(samePlace(cell->rect(), rowOnScreen)) << "row " << row << ": told " << boxText(cell->rect()) << ", on screen "
                                                      << boxText(rowOnScreen);
    const std::optional<QRect> overTheBus = placeOverTheBus(cell);
    ASSERT_TRUE(overTheBus) << "the bus told no place for the row";
    EXPECT_TRUE(samePlace(*overTheBus, rowOnScreen)) << "row " << row << " over the bus: " << boxText(*overTheBus);

    const QString name = QStringLiteral("font-picker-%1x%2%3")
                             .arg(screen->geometry().width())
                             .arg(screen->geometry().height())
                             .arg(window->devicePixelRatioF() > 1.5 ? QStringLiteral("-scale2") : QString());
    keepScreenshot(screen->grabWindow(0).toImage(), name);
    ASSERT_TRUE(typeByHand("Escape"));
    EXPECT_TRUE(spinUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
}

} // namespace
} // namespace qc::editorui::test
