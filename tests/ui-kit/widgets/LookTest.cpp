// One dark look whatever the desktop's theme, disabled buttons that look disabled, values and
// titles that fit, and numbers a pixel field can hold.

#include "Events.h"
#include "Gallery.h"

#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/LimitedText.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/rows/PixelField.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/theme/AppLook.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolTip>
#include <gtest/gtest.h>

#include <limits>

namespace qc {
namespace {

// `control` drawn alone on the window colour inside a host whose palette is `palette`.
QImage drawnUnder(const QPalette& palette, QWidget* control)
{
    auto host = test::darkHost(QSize(160, 48));
    host->setPalette(palette);
    // Only the window colour is put back, so the text roles from the given palette still reach the
    // control while the background is the same in every picture.
    QPalette background = host->palette();
    background.setColor(QPalette::Window, Theme::window());
    host->setPalette(background);
    control->setParent(host.get());
    control->move(8, 8);
    control->resize(control->sizeHint());
    host->show();
    // Pending events are handled before the picture is taken, so that it shows the control as it
    // settles in its new host.
    QCoreApplication::processEvents();
    const QImage image = control->grab().toImage();
    // The callers keep their controls on the stack. Without this the host would delete the control
    // as its child when it goes out of scope.
    control->setParent(nullptr);
    return image;
}

TEST(Look, TextColoursDoNotComeFromTheDesktopPalette)
{
    // Black text stands for a light desktop and white for a dark one. If a control took its text
    // colour from either, the two pictures would differ.
    QPalette light;
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) light.setColor(role, Qt::black);
    QPalette dark;
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, Qt::white);

    StyledButton quiet({"Quiet"}, std::make_shared<QuietButtonStyle>());
    EXPECT_EQ(drawnUnder(light, &quiet), drawnUnder(dark, &quiet));
    MenuLabel menu("60 fps");
    EXPECT_EQ(drawnUnder(light, &menu), drawnUnder(dark, &menu));
}

TEST(Look, MenusAndTooltipsTakeTheKitPalette)
{
    // This changes the style and palettes of the whole application, so the effect outlasts this
    // test.
    applyKitLook(*qApp);
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), Theme::card());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Theme::window());

    QMenu menu;
    menu.addAction("30 fps");
    menu.addAction("60 fps")->setCheckable(true);
    const QImage image = menu.grab().toImage();
    // The sample lies near the right edge, away from the item text, so it reads the menu's
    // background.
    const QColor inside = test::pixelAt(image, QPointF(menu.width() - 6, menu.height() / 2.0));
    EXPECT_LT(inside.lightness(), 60) << "the menu must be dark, not the desktop's white";
    const QColor text = QApplication::palette().color(QPalette::Active, QPalette::Text);
    EXPECT_GT(text.lightness(), 200);
}

TEST(Look, DisabledButtonsAreFadedWithoutHoverOrGlow)
{
    // The glow and the fill differ from style to style, so each one goes through the same before
    // and after comparison.
    const std::vector<std::pair<const char*, std::shared_ptr<const ButtonStyle>>> styles = {
        {"panel", std::make_shared<PanelButtonStyle>()},
        {"primary", std::make_shared<PrimaryButtonStyle>(Theme::accent(), 30)},
        {"outline", std::make_shared<AccentOutlineButtonStyle>(28)},
        {"pill", std::make_shared<GlassPillStyle>(false)},
        {"lane tool", std::make_shared<LaneToolStyle>(true, Theme::typing())}};
    for (const auto& [name, style] : styles) {
        auto host = test::darkHost(QSize(200, 60));
        auto* button = new StyledButton({"Go", "scissors"}, style, host.get());
        // A button narrower than 60 is widened, and the host leaves room around it so that a glow
        // would be visible.
        button->setGeometry(40, 14, std::max(60, button->sizeHint().width()), button->sizeHint().height());
        const QRectF around = QRectF(button->geometry()).adjusted(-5, -5, 5, 5);
        // The enabled picture must be taken first, since it is the measure for the disabled one.
        const QImage enabled = test::shoot(*host, QStringLiteral("disabled-%1-before").arg(name));
        button->setEnabled(false);
        // The pointer arrives after the button is disabled, which shows that a disabled button
        // ignores it and does not merely lose an earlier hover.
        test::hover(button, true);
        EXPECT_FALSE(button->state().hovering) << name;
        const QImage disabled = test::shoot(*host, QStringLiteral("disabled-%1").arg(name));
        EXPECT_LT(test::inkIn(disabled, QRectF(button->geometry()), Theme::window()),
                  test::inkIn(enabled, QRectF(button->geometry()), Theme::window()) + 1)
            << name;
        // Nothing glows around a disabled button: just outside it lies the bare window.
        test::expectColour(disabled, around.topLeft() + QPointF(around.width() / 2, 1), Theme::window(), 2);
        // Fading is judged by how far the red channel at the centre lies from the window colour;
        // disabling must not increase that distance.
        const QColor centre = test::pixelAt(disabled, QRectF(button->geometry()).center());
        const QColor before = test::pixelAt(enabled, QRectF(button->geometry()).center());
        EXPECT_LT(std::abs(centre.red() - Theme::window().red()), std::abs(before.red() - Theme::window().red()) + 1)
            << name << ": the disabled fill must be fainter";
    }
}

TEST(Look, SelectedTileGlowsBeyondTheGridEdges)
{
    auto host = test::darkHost(QSize(300, 100));
    // The binding reads this value, so 0 makes the first tile the selected one.
    int chosen = 0;
    auto* grid = ChoiceTiles::make(Binding<int>::to(chosen),
                                   std::vector<ChoiceOption<int>>{{0, "First", std::nullopt}, {1, "Second", std::nullopt}}, 2,
                                   host.get());
    // The grid keeps 30 pixels of host to its left, right and top, since the glow is looked for
    // outside the grid's own rectangle.
    grid->setGeometry(30, 30, 240, grid->sizeHint().height());
    const QImage image = test::shoot(*host, "tile-glow-at-grid-edge");
    // Tile geometry is relative to the grid but the picture is of the host, so the grid's position
    // is added.
    const QRectF tile = QRectF(grid->tile(0)->geometry()).translated(grid->pos());
    // Outside the grid, to the left of and above the selected first tile, the glow shows.
    EXPECT_GT(test::pixelAt(image, QPointF(tile.left() - 3, tile.center().y())).red(), Theme::window().red() + 4);
    EXPECT_GT(test::pixelAt(image, QPointF(tile.center().x(), tile.top() - 3)).red(), Theme::window().red() + 4);
    // The unselected tile casts none.
    const QRectF other = QRectF(grid->tile(1)->geometry()).translated(grid->pos());
    test::expectColour(image, QPointF(other.right() + 4, other.center().y()), Theme::window(), 1);
}

TEST(Look, TitlesKeepToTwoLinesAndEndInAnEllipsis)
{
    const QString title = "A title long enough that it needs three lines or more in a narrow settings row";
    LimitedText text(title, kitFont(12.5), Theme::text1(), 2);
    const QStringList lines = text.linesFor(120);
    // The test stops here on any other count, because the next check reads the second line by
    // index.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    // The first line is an unchanged piece of the title; only the last line carries the ellipsis.
    EXPECT_TRUE(title.startsWith(lines[0]));
    const QFontMetricsF metrics(kitFont(12.5));
    // Two lines need one full line spacing plus the height of the last line, rounded up to whole
    // pixels.
    EXPECT_LE(text.heightForWidth(120), int(std::ceil(metrics.lineSpacing() + metrics.height())));
    EXPECT_EQ(LimitedText("Short", kitFont(12.5), Theme::text1(), 2).linesFor(120), QStringList{"Short"});

    double value = 1;
    auto host = test::darkHost(QSize(220, 90));
    auto* row = new SliderRow(title, Binding<double>::to(value), 0, 4, 0.5, [](double v) { return QString::number(v); },
                              2.0, host.get());
    // A widget without a height that depends on its width returns -1 here, and then the size hint
    // is used.
    row->setGeometry(10, 10, 200, row->heightForWidth(200) > 0 ? row->heightForWidth(200) : row->sizeHint().height());
    const QImage image = test::shoot(*host, "slider-row-long-title");
    (void)image;
    auto* heading = row->findChild<LimitedText*>();
    ASSERT_NE(heading, nullptr);
    // One more pixel is allowed for rounding in the row's layout.
    EXPECT_LE(heading->height(), int(std::ceil(metrics.lineSpacing() + metrics.height())) + 1);
}

TEST(Look, PixelFieldRefusesNumbersItCannotHold)
{
    // The C locale keeps the results independent of the machine's number format.
    const QLocale c(QLocale::C);
    // Spaces around a number are ignored, but trailing text such as "px" refuses it.
    // 9007199254740992 is 2^53, up to which a double holds every whole number exactly, and it is
    // still accepted. "1e20" is a valid double yet refused for its size, while "1e400" does not
    // fit a double at all.
    const struct {
        const char* typed;
        std::optional<double> stored;
    } cases[] = {{"1920", 1920.0},
                 {" 1280 ", 1280.0},
                 {"-4", -4.0},
                 {"9007199254740992", 9007199254740992.0},
                 {"nan", std::nullopt},
                 {"NaN", std::nullopt},
                 {"inf", std::nullopt},
                 {"-infinity", std::nullopt},
                 {"99999999999999999999", std::nullopt},
                 {"1e20", std::nullopt},
                 {"1e400", std::nullopt},
                 {"12px", std::nullopt}};
    for (const auto& k : cases) EXPECT_EQ(PixelField::parse(k.typed, c), k.stored) << k.typed;

    double width = 1280;
    PixelField field(Binding<double>::to(width), "Width");
    for (const char* bad : {"nan", "inf", "99999999999999999999"}) {
        field.setText(bad);
        // Setting the text from code does not end an edit, so the signal is sent by hand, as Enter
        // or leaving the field would do.
        emit field.editingFinished();
        // A refused entry leaves the bound value alone and the field shows the stored number
        // again.
        EXPECT_EQ(width, 1280) << bad;
        EXPECT_EQ(field.text(), "1280");
    }
}

}  // namespace
}  // namespace qc
