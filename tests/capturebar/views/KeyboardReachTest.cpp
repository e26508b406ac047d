// The idle capture bar as a keyboard and screen-reader user meets it: what a Tab walk reaches
// and what is named.
#include "BarFixture.h"

#include "support/KeyboardReach.h"

#include <QAbstractButton>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>

#include <cstdio>

namespace qc::test {
namespace {

using BarKeyboardTest = BarFixture;

// Runs in stages on one bar: the Tab walk, the focus ring, the menu keys, the Window menu and
// Return. Each later stage sets the focus it needs and closes the menus it opened, so that the
// next one does not start with a popup in the way.
TEST_F(BarKeyboardTest, TheTabWalkReachesAndNamesTheBarsControls)
{
    auto& bar = captureBar();
    bar.show();
    bar.activateWindow();
    // Focus only takes effect in the active window, and this settles it on Qt's side without
    // waiting for a window manager to agree.
    QApplication::setActiveWindow(&bar);
    QCoreApplication::processEvents();
    const KeyboardReach reach = measureKeyboardReach(&bar);
    std::printf("%s\n", reach.line("capture bar (idle)").c_str());
    // The misses are printed before the checks, because the counts alone would not tell which
    // control failed.
    for (const auto& miss : reach.unreached)
        std::printf("  not reached: %s\n", miss.c_str());
    for (const auto& miss : reach.unnamed)
        std::printf("  no name: %s\n", miss.c_str());
    // With no controls found at all, the two equalities below would hold as 0 == 0.
    EXPECT_GT(reach.controls, 5);
    EXPECT_EQ(reach.reached, reach.controls);
    EXPECT_EQ(reach.named, reach.controls);

    // A control the keyboard reached wears the kit's accent ring, not a white one: focused, it
    // shows more of the accent than it does without the focus.
    const auto accentOf = [](QWidget* widget) {
        const QImage shot = widget->grab().toImage();
        int accent = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Adds 1 for an orange or yellow pixel: (230, 150, 60) counts, while white does
                // not, as its red and blue are equal.
                accent += c.red() > 150 && c.red() - c.blue() > 90 && c.green() > 80 && c.green() < c.red();
            }
        return accent;
    };
    int ringed = 0;
    for (QWidget* widget : bar.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus) || widget->width() < 12)
            continue;
        // The same widget is measured without and then with the focus, so accent it wears anyway,
        // as a lit toggle does, cancels out.
        widget->clearFocus();
        QCoreApplication::processEvents();
        const int without = accentOf(widget);
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (!widget->hasFocus())
            continue;
        ++ringed;
        // The margin of 8 keeps a few stray pixels from passing as a ring: from 40 without the
        // focus, at least 49 are needed with it.
        EXPECT_GT(accentOf(widget), without + 8) << describeControl(widget) << " shows no accent ring";
    }
    // The loop skips widgets that do not take the focus, so this makes sure that some were really
    // compared.
    EXPECT_GT(ringed, 3);

    // The menus a right click opens come from the keyboard too.
    struct MenuKey {
        int key;
        Qt::KeyboardModifiers held;
    };
    for (const MenuKey& press : {MenuKey{Qt::Key_Menu, Qt::NoModifier}, MenuKey{Qt::Key_F10, Qt::ShiftModifier},
                                 MenuKey{Qt::Key_Down, Qt::AltModifier}}) {
        for (const char* name : {"Microphone", "Area"}) {
            SCOPED_TRACE(testing::Message() << name << " key " << press.key);
            QWidget* control = nullptr;
            for (QWidget* widget : bar.findChildren<QWidget*>())
                if (widget->isVisible() && widget->accessibleName() == QString::fromUtf8(name))
                    control = widget;
            ASSERT_TRUE(control);
            control->setFocus(Qt::TabFocusReason);
            // Sent straight to the control, which has to answer the key itself; six rounds cover
            // three keys on two controls.
            QKeyEvent key(QEvent::KeyPress, press.key, press.held);
            QApplication::sendEvent(control, &key);
            QCoreApplication::processEvents();
            QWidget* menu = QApplication::activePopupWidget();
            EXPECT_TRUE(menu) << "no menu opened";
            // A popup left open would be found again in the next round and hide a key that opened
            // nothing.
            if (menu)
                menu->close();
            QCoreApplication::processEvents();
        }
    }

    // A window that opened after the bar: the Window menu opened from the keyboard, with no
    // pointer passing over it, lists it.
    x11::WindowInfo sketch;
    sketch.id = 4242;
    sketch.title = "Sketch";
    sketch.appName = "Sketch";
    sketch.onScreen = true;
    sketch.frame = {100, 100, 600, 400};
    // The window list is swapped without telling the bar, so the menu shows the new window only if
    // opening it reads the list again.
    desk.content->content.windows = {sketch};
    QWidget* window = nullptr;
    for (QWidget* widget : bar.findChildren<QWidget*>())
        if (widget->isVisible() && widget->accessibleName() == QStringLiteral("Window"))
            window = widget;
    ASSERT_TRUE(window);
    window->setFocus(Qt::TabFocusReason);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(window, &space);
    // A Qt button is clicked when Space is released, so the press alone would not do.
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(window, &spaceUp);
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "Space on Window opened no menu";
    QStringList items;
    // The titles are copied before the menu is closed, as closing may delete its actions.
    for (QAction* action : menu->actions())
        items << action->text();
    menu->close();
    EXPECT_FALSE(items.contains(QStringLiteral("No windows"))) << items.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const QString& item) { return item.contains("Sketch"); }))
        << items.join(", ").toStdString();

    // Return presses the button the keyboard is on; with Ctrl it is the take's shortcut, not
    // the button's.
    {
        QAbstractButton* microphone = nullptr;
        for (auto* button : bar.findChildren<QAbstractButton*>())
            if (button->isVisible() && button->accessibleName() == QStringLiteral("Microphone"))
                microphone = button;
        ASSERT_TRUE(microphone);
        microphone->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Return toggles, so the check is against the state found here, and that state is put back
        // at the end.
        const bool before = model().recordMicrophone();
        QKeyEvent ctrlReturn(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        QApplication::sendEvent(microphone, &ctrlReturn);
        EXPECT_EQ(model().recordMicrophone(), before) << "Ctrl+Return pressed the focused button";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(microphone, &press);
        QCoreApplication::processEvents();
        EXPECT_NE(model().recordMicrophone(), before) << "Return did not press the focused Microphone";
        model().setRecordMicrophone(before);
    }
}

} // namespace
} // namespace qc::test
