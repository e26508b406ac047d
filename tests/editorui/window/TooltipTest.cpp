// A tooltip in the editor window as the pointer raises it, on a desktop whose platform theme
// draws tooltips light: it keeps the application's dark look and font. Run once on the
// desktop's own theme, once with the GTK theme, and at twice the scale.
#include "RealInput.h"

#include "editorui/window/EditorToolbar.h"
#include "ui-kit/theme/AppLook.h"
#include "ui-kit/theme/KitFont.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QToolTip>

namespace qc::editorui::test {
namespace {

class EditorTooltips : public EditorWindowTest {};

QWidget* shownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

TEST_F(EditorTooltips, ATooltipKeepsTheDarkLookOnALightDesktopTheme)
{
    applyKitLook(*qApp);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));
    // What Qt does with the desktop theme's tooltip colours whenever that theme changes, as the
    // GTK theme does when the desktop's settings load or change: a light tooltip palette.
    QPalette light;
    light.setColor(QPalette::ToolTipBase, QColor(255, 255, 255));
    light.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    light.setColor(QPalette::Window, QColor(255, 255, 255));
    light.setColor(QPalette::WindowText, QColor(0, 0, 0));
    QToolTip::setPalette(light);
    QToolTip::setFont(QFont(QStringLiteral("DejaVu Serif"), 16));

    QAbstractButton* button = window->toolbar()->newRecording();
    ASSERT_FALSE(button->toolTip().isEmpty());
    const QPoint pixel = screenPixel(button, button->rect().center());
    // In from one side, as a person moves the pointer onto a button.
    ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(pixel.x() - 8) + " " + std::to_string(pixel.y())));
    ASSERT_TRUE(letTakeIn());
    ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(pixel.x()) + " " + std::to_string(pixel.y())));
    ASSERT_TRUE(spinUntil([] { return shownTip() != nullptr; })) << "no tooltip came up over New Recording";
    QWidget* tip = shownTip();
    ASSERT_TRUE(tip);

    // Read from the screen, as drawn: the inside of the tip is the kit's tooltip colour, and its
    // text is light on it. The screen has the tip's picture some turns after it is shown: read
    // until it shows a tip with text, then checked.
    const QColor expected = kitPalette().color(QPalette::ToolTipBase);
    QImage shot;
    const auto inTip = [&] { return shot.pixelColor(shot.width() / 2, int(3 * shot.devicePixelRatio())); };
    spinUntil([&] {
        tip = shownTip();
        if (!tip)
            return false;
        shot = tip->screen()->grabWindow(0, tip->x(), tip->y(), tip->width(), tip->height()).toImage();
        return !shot.isNull() && std::abs(inTip().lightness() - expected.lightness()) < 12 && brightest(shot) > 170;
    });
    ASSERT_TRUE(tip) << "the tooltip went before it was read";
    ASSERT_FALSE(shot.isNull());
    const QColor inside = inTip();
    EXPECT_LT(inside.lightness(), 80) << "the tooltip is drawn light: " << inside.name().toStdString();
    EXPECT_LT(std::abs(inside.lightness() - expected.lightness()), 12) << inside.name().toStdString();
    EXPECT_GT(brightest(shot), 170) << "no light text on the tooltip";
    // The kit's own font, not the one the theme gave tooltips.
    EXPECT_EQ(tip->font().family(), kitFont(12).family());
    EXPECT_DOUBLE_EQ(tip->font().pointSizeF(), kitFont(12).pointSizeF());

    const QRect around = tip->geometry().united(button->geometry().translated(button->mapToGlobal(QPoint(0, 0)) - button->pos()))
                             .adjusted(-40, -20, 40, 20);
    const QString scale = QString::fromLocal8Bit(qgetenv("QT_SCALE_FACTOR"));
    const QString theme = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORMTHEME"));
    keepScreenshot(tip->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height()).toImage(),
                   QStringLiteral("tooltip") + (theme.isEmpty() ? QString() : QStringLiteral("-") + theme) +
                       (scale.isEmpty() ? QString() : QStringLiteral("-scale") + scale));
    QToolTip::hideText();
}

} // namespace
} // namespace qc::editorui::test
