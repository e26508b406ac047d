// Every control takes the keyboard focus, shows an accent ring for keyboard focus only and
// answers the keys a user expects.

#include "Events.h"
#include "Gallery.h"

#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Readout.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/drawer/AnchorPad.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/rows/PixelField.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/theme/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace qc {
namespace {

// Hands the pair straight to `w` whether or not it has the focus, so a test can press keys on a
// control that was never shown. Both events carry no text and no modifiers; only the key code
// tells them apart.
void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // Qt's buttons go down on the press of Space and click on its release, so a press alone would
    // leave them down and unclicked.
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Gives `w` the focus as if it came by `reason`, which is what decides whether a ring is due. The
// window is shown and activated first, because a widget in an inactive window does not get the
// focus until that window becomes active.
void focus(QWidget* w, Qt::FocusReason reason)
{
    w->window()->show();
    w->window()->activateWindow();
    QApplication::setActiveWindow(w->window());
    QCoreApplication::processEvents();
    // A window that comes up hands the focus to its first control; start from none.
    if (QWidget* current = QApplication::focusWidget()) current->clearFocus();
    // Clearing first also matters when `w` itself held the focus: Qt sends no new focus event to
    // the widget that already has it, so a change from the mouse reason to the tab reason would go
    // unnoticed.
    w->setFocus(reason);
    QCoreApplication::processEvents();
}

// Pixels of the accent's hue in `area`: the ring is the only accent there.
int accentIn(const QImage& image, QRectF area)
{
    // White and grey fail on red minus blue, which is about 0 for them, and a strong red such as
    // (220, 40, 40) fails on green. A pixel of (230, 150, 50) passes all three conditions.
    return test::pixelsIn(image, area,
                          [](const QColor& c) { return c.red() > 140 && c.red() - c.blue() > 80 && c.green() > 90; });
}

// Takes each control through mouse focus, tab focus and no focus, and counts accent pixels within
// its own geometry each time. The mouse picture is the baseline, so accent the control paints
// anyway cancels out.
TEST(Focus, KeyboardFocusShowsARingAndAClickDoesNot)
{
    auto host = test::darkHost(QSize(520, 150));
    int mode = 0;
    bool on = false;
    double level = 1, x = 0.5, y = 0.5, width = 1920;
    QString fps = "60";
    std::vector<std::pair<const char*, QWidget*>> controls = {
        {"panel button", new StyledButton({"Panel"}, std::make_shared<PanelButtonStyle>())},
        {"quiet button", new StyledButton({"Quiet"}, std::make_shared<QuietButtonStyle>())},
        {"lane tool", new StyledButton({QString(), "scissors", "Cut"}, std::make_shared<LaneToolStyle>(false, Theme::typing()))},
        {"switch", new Switch(Binding<bool>::to(on), ControlSize::Small, Theme::typing())},
        {"segmented", GlassSegmented::make(Binding<int>::to(mode),
                                           std::vector<ChoiceOption<int>>{{0, "One", std::nullopt}, {1, "Two", std::nullopt}},
                                           Theme::typing())},
        {"slider", new Slider(0, 4, ControlSize::Small, Theme::typing(), [&] { return level; }, [&](double v) { level = v; })},
        {"anchor pad", new AnchorPad(Binding<double>::to(x), Binding<double>::to(y), Theme::typing())},
        {"menu", new MenuLabel("60 fps")},
        {"tile", new ChoiceTile("Tile", QString(), false)},
        {"pixel field", new PixelField(Binding<double>::to(width), "Width")}};
    int col = 0;
    for (auto& [name, w] : controls) {
        // The controls are parented before the host is shown, so one show() brings them all up; a
        // child added to a visible window would stay hidden.
        w->setParent(host.get());
        // Size hints are held between 40 by 24 and 100 by 60: a hint of 150 by 20 becomes 100 by
        // 24. With columns 125 apart, neighbours in a row stay at least 25 apart.
        const QSize s = w->sizeHint().expandedTo(QSize(40, 24)).boundedTo(QSize(100, 60));
        // Four controls to a row. The one at index 5 lands in column 1 of row 1, at x 135 and y
        // 56.
        w->setGeometry(10 + (col % 4) * 125, 10 + (col / 4) * 46, s.width(), s.height());
        ++col;
    }
    host->show();
    for (auto& [name, w] : controls) {
        // The geometry is in the host's coordinates, the same as the grabbed picture's layout
        // coordinates, so it serves as the area to count in. Accent drawn outside it is not
        // counted.
        const QRectF area = QRectF(w->geometry());
        focus(w, Qt::MouseFocusReason);
        // Without the focus the pictures would say nothing about the ring, so the test stops here
        // instead of comparing them.
        ASSERT_TRUE(w->hasFocus()) << name;
        const QImage clicked = host->grab().toImage();
        focus(w, Qt::TabFocusReason);
        const QImage tabbed = host->grab().toImage();
        EXPECT_GT(accentIn(tabbed, area), accentIn(clicked, area) + 10) << name << " shows no ring for keyboard focus";
        w->clearFocus();
        QCoreApplication::processEvents();
        // The count has to return to exactly the mouse baseline. This catches a ring that stays
        // after the focus has gone, and also a control that looks different in accent when a click
        // focused it.
        EXPECT_EQ(accentIn(host->grab().toImage(), area), accentIn(clicked, area)) << name;
    }
}

// A readout's ring lies round its text and covers none of it, at either scale: the capture
// bar's clock, at its size and in its font, shows its whole time with the keyboard on it.
TEST(Focus, AReadoutsRingLeavesItsTextWhole)
{
    auto host = test::darkHost(QSize(200, 60));
    auto* clock = new Readout("Recorded time", host.get());
    clock->setText("0:15");
    const QFont font = kitFont(16, QFont::DemiBold);
    clock->setFont(font);
    // The light text colour is what lets the lightness filter below find the digits.
    QPalette light = clock->palette();
    light.setColor(QPalette::WindowText, Theme::text1());
    clock->setPalette(light);
    // Room is kept for "00:00" plus the margins although the text is the shorter "0:15".
    clock->setMinimumWidth(QFontMetrics(font).horizontalAdvance("00:00") + clock->contentsMargins().left() +
                           clock->contentsMargins().right());
    clock->move(10, 10);
    clock->resize(clock->sizeHint().expandedTo(clock->minimumSize()));
    // The text's own pixels: light and grey, where the ring is the accent.
    const QRectF whole(QPointF(0, 0), QSizeF(clock->size()));
    // No pixel can count for both filters: this one wants red and blue less than 40 apart, while
    // accentIn wants red more than 80 above blue.
    const auto textPixels = [&](const QImage& image) {
        return test::pixelsIn(image, whole, [](const QColor& c) {
            return c.lightness() > 150 && std::abs(c.red() - c.blue()) < 40;
        });
    };
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Renders into an image of its own instead of grabbing, so both scales are tested whatever
        // the screen's is. At scale 2 a clock of 60 by 20 gives 120 by 40 pixels, and the device
        // pixel ratio keeps the painting in layout units. The fill is needed because a new QImage
        // starts with undefined pixels.
        const auto picture = [&] {
            QImage image(clock->size() * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Theme::window());
            clock->render(&image);
            return image;
        };
        focus(clock, Qt::MouseFocusReason);
        const QImage plain = picture();
        focus(clock, Qt::TabFocusReason);
        ASSERT_TRUE(showsFocusRing(clock));
        const QImage ringed = picture();
        // The least count for the ring grows with the scale and that for the text with its square:
        // 20 and 20 at scale 1, 40 and 80 at scale 2.
        EXPECT_GT(accentIn(ringed, whole), int(20 * scale)) << "no ring";
        EXPECT_GT(textPixels(plain), int(20 * scale * scale));
        // The counts must match exactly, so a single text pixel lost under the ring is enough to
        // fail.
        EXPECT_EQ(textPixels(ringed), textPixels(plain)) << "the ring covers part of the time";
    }
}

TEST(Focus, SlidersMoveByTheStepWithArrowsByTenWithPageKeysAndToTheEndsWithHomeAndEnd)
{
    double value = 1;
    SliderRow row("Speed", Binding<double>::to(value), 0, 4, 0.25, [](double v) { return QString::number(v); }, 2.0);
    Slider* s = row.slider();
    // Each row starts from the value the row before it left. From 1.0, Page Up adds ten steps of
    // 0.25 and gives 3.5; the next would give 6.0 and stops at the maximum, 4.0; Page Down then
    // takes 2.5 off and gives 1.5.
    const struct {
        int key;
        double expected;
    } keys[] = {{Qt::Key_Right, 1.25}, {Qt::Key_Up, 1.5}, {Qt::Key_Left, 1.25}, {Qt::Key_Down, 1.0},
                {Qt::Key_PageUp, 3.5},  {Qt::Key_PageUp, 4.0}, {Qt::Key_PageDown, 1.5}, {Qt::Key_Home, 0},
                {Qt::Key_End, 4.0},     {Qt::Key_PageDown, 1.5}, {Qt::Key_Left, 1.25}};
    for (const auto& k : keys) {
        key(s, k.key);
        // The check reads the bound variable and not the slider, so it also proves that the key
        // reached the binding.
        EXPECT_DOUBLE_EQ(value, k.expected) << "key " << k.key;
    }
    EXPECT_EQ(s->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(takesArrowKeys(s));

    // The drawer slider goes to its ends too, and snaps by its step.
    double level = 1;
    DrawerSlider drawer("Zoom", Binding<double>::to(level), 1, 4, 0.5, Theme::zoom(),
                        [](double v) { return QString::number(v); }, std::nullopt);
    key(drawer.slider(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(level, 1.5);
    key(drawer.slider(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(level, 4.0);
    key(drawer.slider(), Qt::Key_Home);
    EXPECT_DOUBLE_EQ(level, 1.0);
    // NoFocus keeps the drawer's readout out of the Tab order and out of reach of a click, so the
    // slider is the part that takes the keys.
    EXPECT_EQ(drawer.readout()->focusPolicy(), Qt::NoFocus);
}

TEST(Focus, ArrowsMoveTheSegmentAndTheAnchorAndKeysPressButtons)
{
    int mode = 1;
    std::unique_ptr<GlassSegmented> picker(GlassSegmented::make(
        Binding<int>::to(mode),
        std::vector<ChoiceOption<int>>{{0, "A", std::nullopt}, {1, "B", std::nullopt}, {2, "C", std::nullopt}}, Theme::zoom()));
    // The choice starts at 1 and does not wrap: the second Right stays at 2, and Left at 0 stays
    // at 0.
    const struct {
        int key;
        int expected;
    } moves[] = {{Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0}, {Qt::Key_End, 2}};
    for (const auto& m : moves) {
        key(picker.get(), m.key);
        EXPECT_EQ(mode, m.expected) << "key " << m.key;
    }

    double x = 0.5, y = 0.5;
    AnchorPad pad(Binding<double>::to(x), Binding<double>::to(y), Theme::typing());
    key(&pad, Qt::Key_Right);
    key(&pad, Qt::Key_Up);
    // One key moves the anchor by 0.05, and Up lowers y, so y grows downwards. 0.05 has no exact
    // binary form, hence the small tolerance.
    EXPECT_NEAR(x, 0.55, 1e-9);
    EXPECT_NEAR(y, 0.45, 1e-9);
    // Twenty steps would take x from 0.55 to -0.45; it has to stop at 0.1, the pad's lower limit.
    for (int i = 0; i < 20; ++i) key(&pad, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(x, 0.1);
    // Home puts both axes back to the middle, not just the one that was moved last.
    key(&pad, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);

    // Return presses a button the keyboard moved to, as Space does; after a click it is left
    // to the window's default action.
    auto host = test::darkHost(QSize(300, 120));
    bool on = false;
    auto* toggle = new Switch(Binding<bool>::to(on), ControlSize::Small, Theme::accent(), host.get());
    int presses = 0;
    auto* button = new StyledButton({"Go"}, std::make_shared<PrimaryButtonStyle>(Theme::accent(), 30), host.get());
    button->move(0, 40);
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++presses; });
    int chosen = 0;
    auto* tiles = ChoiceTiles::make(Binding<int>::to(chosen),
                                    std::vector<ChoiceOption<int>>{{0, "A", std::nullopt}, {1, "B", std::nullopt},
                                                                   {2, "C", std::nullopt}},
                                    3, host.get());
    // The host has no layout, so the switch, the button at y 40 and the tiles at y 80 are placed
    // by hand to keep them apart.
    tiles->setGeometry(0, 80, 300, tiles->sizeHint().height());

    focus(toggle, Qt::TabFocusReason);
    key(toggle, Qt::Key_Space);
    EXPECT_TRUE(on);
    key(toggle, Qt::Key_Return);
    EXPECT_FALSE(on);
    focus(button, Qt::TabFocusReason);
    // One press for each of the three keys, which is why the count below is 3.
    for (int k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) key(button, k);
    EXPECT_EQ(presses, 3);
    // The event is handed to the disabled button directly, and the count must still stay at 3.
    button->setEnabled(false);
    key(button, Qt::Key_Return);
    EXPECT_EQ(presses, 3);
    button->setEnabled(true);
    focus(tiles->tile(1), Qt::TabFocusReason);
    key(tiles->tile(1), Qt::Key_Return);
    EXPECT_EQ(chosen, 1);

    // A click gives no ring, and Return is not the button's.
    test::click(button, QPointF(5, 5));
    EXPECT_EQ(presses, 4);
    // The mouse reason is given explicitly, in place of the focus that a real click brings. Only
    // this reason differs from the Return that counted above.
    focus(button, Qt::MouseFocusReason);
    key(button, Qt::Key_Return);
    EXPECT_EQ(presses, 4);
    focus(toggle, Qt::MouseFocusReason);
    key(toggle, Qt::Key_Return);
    EXPECT_FALSE(on);

    // The arrows walk a group of tiles as a radio group: the focus follows the choice.
    EXPECT_TRUE(takesArrowKeys(tiles->tile(0)));
    focus(tiles->tile(1), Qt::TabFocusReason);
    const struct {
        int key;
        int expected;
    } walk[] = {{Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0}, {Qt::Key_End, 2}};
    for (const auto& w : walk) {
        // The key goes to whichever tile has the focus now, not to a fixed one. From tile 1, Right
        // moves choice and focus to tile 2, and the next key must start there; a focus left behind
        // on tile 1 would show up in the second check.
        key(QApplication::focusWidget(), w.key);
        EXPECT_EQ(chosen, w.expected) << "key " << w.key;
        EXPECT_EQ(QApplication::focusWidget(), tiles->tile(std::size_t(w.expected))) << "key " << w.key;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{picker.get(), &pad, tiles->tile(1)})
        EXPECT_TRUE(takesArrowKeys(w));
    EXPECT_FALSE(takesArrowKeys(button));
}

// A page of every control with keyboard focus, for a person to look at.
TEST(Focus, GalleryPageOfFocusedControls)
{
    // Twelve makers fill the 3 by 4 page exactly. A thirteenth needs another row, or its picture
    // falls outside the page.
    const int rows = 3, columns = 4;
    int mode = 0, chosen = 1;
    bool on = true;
    double level = 1.5, x = 0.6, y = 0.4, width = 1280;
    QString fps = "60";
    // Factories and not widgets, so that a control is built only when its own window is ready for
    // it.
    std::vector<std::function<QWidget*()>> makers = {
        [] { return new StyledButton({"Panel"}, std::make_shared<PanelButtonStyle>()); },
        [] { return new StyledButton({"Quiet"}, std::make_shared<QuietButtonStyle>()); },
        [] { return new StyledButton({"Export"}, std::make_shared<PrimaryButtonStyle>(Theme::accent(), 30)); },
        [] { return new StyledButton({"Outline"}, std::make_shared<AccentOutlineButtonStyle>(28)); },
        [] { return new StyledButton({"Split"}, std::make_shared<GlassPillStyle>(false)); },
        [] { return new StyledButton({QString(), "scissors", "Cut"}, std::make_shared<LaneToolStyle>(true, Theme::typing())); },
        [&] { return new Switch(Binding<bool>::to(on), ControlSize::Small, Theme::accent()); },
        [&] {
            return GlassSegmented::make(Binding<int>::to(mode),
                                        std::vector<ChoiceOption<int>>{{0, "Auto", QStringLiteral("sparkles")},
                                                                       {1, "Manual", QStringLiteral("viewfinder")}},
                                        Theme::zoom());
        },
        [&] { return new Slider(1, 4, ControlSize::Small, Theme::accent(), [&] { return level; }, [&](double v) { level = v; }); },
        [&] { return new AnchorPad(Binding<double>::to(x), Binding<double>::to(y), Theme::typing()); },
        [&] { return MenuRow::make<QString>("Frame rate", Binding<QString>::to(fps), {"30", "60"}, [](const QString& v) { return v + " fps"; })->button(); },
        [&] { return new PixelField(Binding<double>::to(width), "Width"); }};
    (void)chosen;
    const QSize cell(150, 80);
    auto host = test::darkHost(QSize(columns * cell.width(), rows * cell.height()));
    std::vector<QImage> shots;
    QImage page;
    for (int i = 0; i < int(makers.size()); ++i) {
        // Only one widget can hold the focus at a time, so each control is focused and grabbed in
        // a window of its own and the shots are put together on one page.
        auto single = test::darkHost(cell);
        QWidget* w = makers[size_t(i)]();
        // The menu button comes out of a MenuRow, its parent until the next line moves it. The row
        // is remembered here, before setParent() loses it, and deleted after the shot. A control
        // made without a parent gives null, which delete ignores.
        QWidget* owner = w->parentWidget();
        w->setParent(single.get());
        const QSize s = w->sizeHint().expandedTo(QSize(60, 24)).boundedTo(QSize(130, 60));
        w->setGeometry((cell.width() - s.width()) / 2, (cell.height() - s.height()) / 2, s.width(), s.height());
        focus(w, Qt::TabFocusReason);
        EXPECT_TRUE(w->hasFocus());
        const QImage shot = single->grab().toImage();
        // The page waits for the first shot because only that tells the scale. `host` just
        // supplies the size, 600 by 240, which at a ratio of 2 makes 1200 by 480 pixels.
        if (page.isNull()) {
            page = QImage(host->size() * shot.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
            page.setDevicePixelRatio(shot.devicePixelRatio());
            page.fill(Theme::window());
        }
        QPainter p(&page);
        // Positions are in layout units: index 6 is column 2 of row 1 and goes to (300, 80). The
        // painter ends with each turn of the loop, so none is active on the page when it is saved.
        p.drawImage(QPointF((i % columns) * cell.width(), (i / columns) * cell.height()), shot);
        delete owner;
    }
    EXPECT_TRUE(page.save(test::galleryDir(page.devicePixelRatio()).filePath("focused.png")));
}

}  // namespace
}  // namespace qc
