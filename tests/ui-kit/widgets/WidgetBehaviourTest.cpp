/*
 * Drives the kit's widgets with synthetic pointer events, direct calls and resizes, then checks
 * both what they show and what they store. Most cases bind a widget to a local variable through
 * Binding::to: input on the widget must change the variable, and a variable changed directly is
 * picked up by refresh(). The variable is declared before its widget so that it outlives the
 * binding. Expected geometry is worked out from fixed sizes, and the two animation cases pump the
 * event loop until the end state arrives or a deadline passes.
 */
#include "Events.h"

#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/common/ValueText.h"
#include "ui-kit/common/SymbolButton.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/drawer/AnchorPad.h"
#include "ui-kit/drawer/CapWidth.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/DrawerToggle.h"
#include "ui-kit/drawer/DrawerFlow.h"
#include "ui-kit/drawer/DrawerGroup.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/panels/PanelSection.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/PixelField.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/theme/Theme.h"
#include "ui-kit/timeline/BlockLabel.h"
#include "ui-kit/timeline/BlockSurface.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qc {
namespace {

using test::click;

TEST(ChoiceTiles, ShorterLastRowHasWiderTilesAndClicksWriteTheSelection)
{
    int chosen = 2;
    std::vector<ChoiceOption<int>> options;
    // Five options in three columns make a row of three and a row of two, which is the uneven case
    // the widths below depend on.
    for (int i = 0; i < 5; ++i) options.push_back({i, QStringLiteral("Option %1").arg(i), std::nullopt});
    std::unique_ptr<ChoiceTiles> grid(ChoiceTiles::make(Binding<int>::to(chosen), options, 3));
    grid->resize(320, grid->sizeHint().height());
    grid->show();
    // Two rows of 34 with a gap of 8 between them: 76.
    EXPECT_EQ(grid->height(), 2 * 34 + 8);
    EXPECT_EQ(grid->tile(3)->y() - grid->tile(0)->y(), 34 + 8);
    EXPECT_GT(grid->tile(3)->width(), grid->tile(0)->width());
    EXPECT_EQ(grid->tile(3)->width(), grid->tile(4)->width());
    // QRect::right() is x + width - 1, so a tile that ends at the edge of a 320 wide grid reports
    // 319.
    EXPECT_EQ(grid->tile(4)->geometry().right(), 319);  // the last row spans the width too
    EXPECT_TRUE(grid->tile(2)->isSelected());

    click(grid->tile(4), QPointF(5, 5));
    EXPECT_EQ(chosen, 4);
    EXPECT_TRUE(grid->tile(4)->isSelected());
    EXPECT_FALSE(grid->tile(2)->isSelected());
    click(grid->tile(4), QPointF(5, 5));  // no deselection
    EXPECT_EQ(chosen, 4);
}

TEST(ChoiceTiles, EqualValuesAreSelectedTogetherAndEmptyGridHasNoHeight)
{
    int chosen = 1;
    std::unique_ptr<ChoiceTiles> grid(ChoiceTiles::make(
        Binding<int>::to(chosen), std::vector<ChoiceOption<int>>{{1, "A", {}}, {1, "B", {}}, {2, "C", {}}}, 4));
    // Selection goes by value and not by position, so both options holding 1 light up for the
    // single stored 1.
    EXPECT_TRUE(grid->tile(0)->isSelected());
    EXPECT_TRUE(grid->tile(1)->isSelected());
    EXPECT_FALSE(grid->tile(2)->isSelected());

    std::unique_ptr<ChoiceTiles> empty(ChoiceTiles::make(Binding<int>::to(chosen), std::vector<ChoiceOption<int>>{}, 3));
    EXPECT_EQ(empty->sizeHint().height(), 0);
}

TEST(ChoiceTiles, NewOptionsKeepTilesAndHoverByPosition)
{
    int chosen = 0;
    std::unique_ptr<ChoiceTiles> grid(
        ChoiceTiles::make(Binding<int>::to(chosen), std::vector<ChoiceOption<int>>{{0, "A", {}}, {1, "B", {}}}, 2));
    grid->resize(200, 34);
    grid->show();
    // The pointer is kept to prove that setOptions reuses the tile at this position. A rebuilt
    // tile would lose its hover state while the pointer still rests on it.
    ChoiceTile* second = grid->tile(1);
    test::hover(second, true);
    // The stored value stays 0, but 0 now belongs to the second option, so the selection moves
    // from the first tile to the second without a click.
    grid->setOptions(Binding<int>::to(chosen), std::vector<ChoiceOption<int>>{{5, "X", {}}, {0, "Y", {}}});
    EXPECT_EQ(grid->tile(1), second);
    EXPECT_TRUE(second->isHovering());
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(grid->tile(0)->isSelected());
    // A reused tile must write its new option's value: 5 here, not the 0 it stood for before.
    click(grid->tile(0), QPointF(3, 3));
    EXPECT_EQ(chosen, 5);
    // A third option in two columns opens a second row, so the height grows from 34 to 2 * 34 + 8
    // = 76.
    grid->setOptions(Binding<int>::to(chosen), std::vector<ChoiceOption<int>>{{5, "X", {}}, {0, "Y", {}}, {7, "Z", {}}});
    EXPECT_EQ(grid->count(), 3u);
    EXPECT_EQ(grid->sizeHint().height(), 2 * 34 + 8);
}

TEST(ChoiceTile, HoverTracksThePointer)
{
    ChoiceTile tile("Label", QString(), false);
    test::hover(&tile, true);
    EXPECT_TRUE(tile.isHovering());
    test::hover(&tile, false);
    EXPECT_FALSE(tile.isHovering());
}

TEST(PanelSection, GrowsWithAWrappingDescription)
{
    // Returns the height the section asks for at a width of 240. heightForWidth() gives -1 when
    // the height does not depend on the width, and the size hint stands in for it then.
    auto measure = [](std::optional<QString> description) {
        PanelSection section("Title", description, std::nullopt, new QWidget);
        section.resize(240, 10);
        return section.heightForWidth(240) > 0 ? section.heightForWidth(240) : section.sizeHint().height();
    };
    const int bare = measure(std::nullopt);
    // Each of the 40 characters is replaced by a five-character word, giving 200 characters that
    // cannot fit on one line at this width.
    const int wrapped = measure(QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")));
    // A loose bound: two lines of the default font less 8 pixels. It demands wrapping without
    // fixing the number of lines or the description's font.
    EXPECT_GT(wrapped, bare + 2 * int(QFontMetricsF(QFont()).height()) - 8);
}

TEST(ButtonStyles, HitAreasFollowTheShape)
{
    // cornerPresses tells whether the style accepts a press in the extreme corner of its
    // rectangle. Styles with a rounded hit area must let that press go.
    const struct {
        std::shared_ptr<const ButtonStyle> style;
        bool cornerPresses;
    } cases[] = {{std::make_shared<PrimaryButtonStyle>(Theme::accent(), 32), false},
                 {std::make_shared<AccentOutlineButtonStyle>(28), false},
                 {std::make_shared<GlassPillStyle>(false), false},
                 {std::make_shared<PanelButtonStyle>(), true},
                 {std::make_shared<LaneToolStyle>(false, Theme::zoom()), true}};
    for (const auto& c : cases) {
        StyledButton button({"Go", {}}, c.style);
        // The width is raised to at least 60 and the height left as hinted, so the short title
        // does not decide how wide the shape under test is.
        button.resize(button.sizeHint().expandedTo(QSize(60, 0)));
        int clicks = 0;
        QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
        // Half a pixel in from the corner lies inside the widget's rectangle but outside a rounded
        // outline, so the shape alone decides whether it counts.
        click(&button, QPointF(0.5, 0.5));
        EXPECT_EQ(clicks, c.cornerPresses ? 1 : 0);
        click(&button, QPointF(button.width() / 2.0, button.height() / 2.0));
        // The counter keeps running across both clicks: a style that takes the corner ends at 2,
        // one that refuses it at 1.
        EXPECT_EQ(clicks, c.cornerPresses ? 2 : 1);
    }
}

TEST(ButtonStyles, SizesAndLabelColours)
{
    // Qt point sizes are 1/72 inch and layout sizes are pixels at 96 per inch, hence the factor
    // 0.75: 12.5 becomes 9.375. The label steps up between the heights 30 and 31, so these two
    // cases pin both sides of the limit.
    EXPECT_DOUBLE_EQ(PrimaryButtonStyle(Theme::accent(), 30).labelFont().pointSizeF(), 12.5 * 0.75);
    EXPECT_DOUBLE_EQ(PrimaryButtonStyle(Theme::accent(), 31).labelFont().pointSizeF(), 13.5 * 0.75);
    EXPECT_EQ(PrimaryButtonStyle(Theme::accent(), 44).size({"Export", {}}).height(), 44);
    EXPECT_EQ(PanelButtonStyle(ButtonRole::Cancel).labelColour(), PanelButtonStyle().labelColour());
    EXPECT_EQ(PanelButtonStyle(ButtonRole::Destructive).labelColour(), Theme::danger());
    EXPECT_EQ(GlassPillStyle(true).labelColour(), Theme::danger());
    // The flag changes the colour and must leave the size alone, or a row of pills would shift
    // when one of them turns red.
    EXPECT_EQ(GlassPillStyle(true).size({"Delete", {}}), GlassPillStyle(false).size({"Delete", {}}));
    EXPECT_EQ(LaneToolStyle(true, Theme::zoom()).size({}), QSizeF(24, 24));

    ButtonState state;
    EXPECT_DOUBLE_EQ(AccentOutlineButtonStyle::fillOpacity(state), 0.08);
    state.hovering = true;
    EXPECT_DOUBLE_EQ(AccentOutlineButtonStyle::fillOpacity(state), 0.14);
    // hovering is still true here, so this also checks that the pressed opacity wins over the
    // hover one.
    state.pressed = true;
    EXPECT_DOUBLE_EQ(AccentOutlineButtonStyle::fillOpacity(state), 0.22);
}

TEST(ButtonStyles, PanelButtonsShareARowEqually)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* a = new StyledButton({"Short", {}}, std::make_shared<PanelButtonStyle>());
    auto* b = new StyledButton({"A much longer title", {}}, std::make_shared<PanelButtonStyle>());
    layout->addWidget(a);
    layout->addWidget(b);
    // 408 less the spacing of 8 leaves 400, so each button gets 200 although their titles differ
    // greatly in length.
    row.resize(408, 30);
    row.show();
    EXPECT_EQ(a->width(), 200);
    EXPECT_EQ(b->width(), 200);
}

TEST(SliderRow, DragsSnapAndResetWritesTheDefaultExactly)
{
    double value = 1.0;
    SliderRow row("Speed", Binding<double>::to(value), 0, 4, 0.5, [](double v) { return QString::number(v); }, 1.2);
    // Ties round up: 1.25 is 2.5 steps of 0.5, which becomes 3 steps, or 1.5. Below, 1.2 is 2.4
    // steps and falls back to 2, or 1.0.
    row.dragTo(1.25);
    EXPECT_DOUBLE_EQ(value, 1.5);
    row.dragTo(1.2);
    EXPECT_DOUBLE_EQ(value, 1.0);
    // The row has not been shown, so isVisible() would be false in any case. isHidden() reads the
    // button's own state, which follows whether the value differs from the default.
    EXPECT_FALSE(row.resetButton()->isHidden());
    EXPECT_EQ(row.valueText()->text(), "1");
    click(row.resetButton(), QPointF(2, 2));
    EXPECT_DOUBLE_EQ(value, 1.2);  // not a multiple of the step, written as it is
    EXPECT_TRUE(row.resetButton()->isHidden());
    EXPECT_EQ(row.valueText()->text(), "1.2");
    EXPECT_EQ(row.resetButton()->accessibleName(), "Reset");
    EXPECT_TRUE(row.resetButton()->toolTip().contains("Reset to 1.2"));

    double free = 0;
    // Without a step the value is stored as dragged, and without a default there is nothing to
    // return to, so the reset button stays hidden.
    SliderRow plain("Free", Binding<double>::to(free), 0, 4, std::nullopt, [](double v) { return QString::number(v); },
                    std::nullopt);
    plain.dragTo(1.2345);
    EXPECT_DOUBLE_EQ(free, 1.2345);
    EXPECT_TRUE(plain.resetButton()->isHidden());
}

TEST(SliderRow, SliderPositionMapsAcrossTheRange)
{
    double value = 0;
    SliderRow row("Level", Binding<double>::to(value), 0, 10, 1.0, [](double v) { return QString::number(v); }, 0.0);
    row.slider()->resize(214, 20);
    // The track of 200 pixels covers a range of 10, so 100 pixels along it is 5. The knob starts
    // at the left end, which makes this a press on the bare track, and there the value jumps to
    // the pointer.
    test::press(row.slider(), QPointF(7 + 100, 10));  // knob 14: track from 7 to 207
    EXPECT_DOUBLE_EQ(value, 5);
    // The pointer is far past the right end, and the value stops at the maximum.
    test::drag(row.slider(), QPointF(500, 10));
    EXPECT_DOUBLE_EQ(value, 10);
}

// A press on the knob, off its centre, takes hold of it without moving the value; dragging then
// moves it by as much as the pointer moves.
TEST(SliderRow, APressOnTheKnobDoesNotMoveIt)
{
    double value = 5;
    // No step is given, because snapping could hide a small jump at the press.
    SliderRow row("Level", Binding<double>::to(value), 0, 10, std::nullopt, [](double v) { return QString::number(v); },
                  std::nullopt);
    row.slider()->resize(214, 20);  // knob 14: track from 7 to 207, the knob's centre at 107
    // Taking the pointer's position as it is would give 105 / 20 = 5.25 here. The offset of 5
    // pixels from the knob's centre has to be remembered for the whole drag.
    test::press(row.slider(), QPointF(107 + 5, 10));
    EXPECT_DOUBLE_EQ(value, 5);
    // 20 pixels at 20 pixels per unit add exactly 1.
    test::drag(row.slider(), QPointF(107 + 5 + 20, 10));
    EXPECT_DOUBLE_EQ(value, 6);
}

TEST(MenuRow, ListsOptionsMarksTheCurrentOneAndShowsAnUnlistedSelection)
{
    QString fruit = "pear";
    std::unique_ptr<MenuRow> row(MenuRow::make<QString>("Fruit", Binding<QString>::to(fruit), {"apple", "pear", "fig & date"},
                                                         [](const QString& v) { return v.toUpper(); }));
    EXPECT_EQ(row->button()->labelText(), "PEAR");
    // buildMenu() hands over a new menu that the caller has to delete.
    std::unique_ptr<QMenu> menu(row->buildMenu());
    const auto items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->isChecked());
    // Qt reads a single ampersand in an action's text as a mnemonic mark, so it is doubled to
    // appear as a character.
    EXPECT_EQ(items[2]->text(), "FIG && DATE");
    // Triggering the item writes through the binding and updates the button as well, with no
    // refresh() from outside.
    items[0]->trigger();
    EXPECT_EQ(fruit, "apple");
    EXPECT_EQ(row->button()->labelText(), "APPLE");

    // A plain assignment tells the row nothing, so refresh() has to read the value again. A value
    // outside the options is still formatted and shown.
    fruit = "kiwi";
    row->refresh();
    EXPECT_EQ(row->button()->labelText(), "KIWI");
    // The check marks are set while a menu is being built, so a second menu is needed to see the
    // effect of the new value.
    std::unique_ptr<QMenu> again(row->buildMenu());
    for (QAction* item : again->actions()) EXPECT_FALSE(item->isChecked());
}

TEST(PixelField, ShowsNoGroupingAndIgnoresTextThatIsNotANumber)
{
    double width = 1280;
    PixelField field(Binding<double>::to(width), "Width");
    EXPECT_EQ(field.text(), "1280");
    EXPECT_EQ(field.size(), QSize(64, 26));
    // German groups thousands with a point and uses a decimal comma. The grouping must go while
    // the comma stays.
    EXPECT_EQ(PixelField::format(1920, QLocale(QLocale::German)), "1920");
    EXPECT_EQ(PixelField::format(1920.5, QLocale(QLocale::German)), "1920,5");

    field.setText("abc");
    // The test raises editingFinished itself, as the end of typing would. Text that does not parse
    // leaves the number alone, and the field returns to showing it.
    emit field.editingFinished();
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(field.text(), "1280");
    field.setText("1440");
    emit field.editingFinished();
    EXPECT_EQ(width, 1440);
}

TEST(ToggleRow, SwitchStaysAtTheTopWhenTheDescriptionWraps)
{
    bool on = false;
    ToggleRow row("Show the pointer", QStringLiteral("A description long enough to wrap onto several lines when the row is "
                                                     "narrow, which it is here, so it takes three lines or more."),
                  Binding<bool>::to(on));
    row.resize(220, row.heightForWidth(220));
    row.show();
    // More than three lines of 14 proves that the text wrapped. With a one-line description the
    // switch would sit at the top under centring too, and the next check would prove little.
    EXPECT_GT(row.height(), 3 * 14);
    EXPECT_EQ(row.toggle()->y(), 0);
    click(row.toggle(), QPointF(5, 5));
    EXPECT_TRUE(on);
}

TEST(BlockLabel, ShowsTheLongestFormThatFits)
{
    BlockLabel label(std::nullopt, {"Zoom 2.0x", "2x"}, Theme::zoom());
    const auto widths = label.candidateWidths();
    // One width for each text, longest first, and a last one for showing nothing.
    ASSERT_EQ(widths.size(), 3u);
    const double longW = widths[0], shortW = widths[1];
    // A text candidate is as wide as the text itself plus 16 of padding in total.
    EXPECT_NEAR(longW, QFontMetricsF(Theme::fBlock()).horizontalAdvance("Zoom 2.0x") + 16, 0.01);
    // A form that fits exactly is still shown, and one pixel less moves on to the next: from the
    // long text to the short one, then to no text.
    EXPECT_EQ(label.shownFor(longW).text, "Zoom 2.0x");
    EXPECT_EQ(label.shownFor(longW - 1).text, "2x");
    EXPECT_EQ(label.shownFor(shortW).text, "2x");
    EXPECT_EQ(label.shownFor(shortW - 1).text, "");
    // The label must let the mouse through, or it would swallow presses meant for the block
    // beneath it.
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));

    BlockLabel withIcon(QStringLiteral("questionmark.circle"), {"A long label"}, Theme::zoom());
    const auto iconWidths = withIcon.candidateWidths();
    // With an icon and one text the order is icon with text, icon alone, nothing.
    ASSERT_EQ(iconWidths.size(), 3u);
    const BlockLabel::Shown alone = withIcon.shownFor(iconWidths[1]);
    EXPECT_TRUE(alone.icon);
    EXPECT_EQ(alone.text, "");
    EXPECT_FALSE(withIcon.shownFor(iconWidths[1] - 1).icon);

    BlockLabel nothing(std::nullopt, {}, Theme::zoom());
    // With no icon and no texts, the empty form of width 0 is all that remains, so there is still
    // a candidate to choose.
    EXPECT_EQ(nothing.candidateWidths(), std::vector<double>{0});
    EXPECT_TRUE(nothing.toolTip().isEmpty());
}

TEST(BlockSurface, HoverBrightensAtOnceAndClicksOnTheLabelReachTheBlock)
{
    auto* label = new BlockLabel(std::nullopt, {"Typing"}, Theme::text1());
    BlockSurfaceWidget block(Shape::rounded(6), Theme::typing(), label);
    block.resize(120, 28);
    block.show();
    test::hover(&block, true);
    EXPECT_TRUE(block.isHovering());
    // childAt() passes over widgets that are transparent for mouse events, so a null result at the
    // block's centre means that a press there goes to the block itself.
    EXPECT_EQ(block.childAt(60, 14), nullptr);  // nothing in the block takes the pointer
    block.setSelected(true, false);
    EXPECT_TRUE(block.isSelected());
}

TEST(GlassSegmented, FallsBackFromBothToTextToIconStrips)
{
    int mode = 0;
    std::unique_ptr<GlassSegmented> picker(GlassSegmented::make<int>(
        Binding<int>::to(mode),
        {{0, "Auto", QStringLiteral("questionmark.circle")}, {1, "Manual", std::nullopt}, {2, "Off", std::nullopt}},
        Theme::accent(), [](const int& v) { return v == 1 ? QStringLiteral("You choose") : QString(); }));
    using S = GlassSegmented::Style;
    // One option with an icon is enough for the strip showing both to be offered. The styles run
    // from the preferred one to the last resort.
    ASSERT_EQ(picker->offeredStyles(), (std::vector<S>{S::Both, S::Text, S::Icon}));
    const double both = picker->stripSize(S::Both).width(), text = picker->stripSize(S::Text).width(),
                 icon = picker->stripSize(S::Icon).width();
    EXPECT_GT(both, text);
    // Strip widths are fractional and widget widths whole, so they are rounded up. Rounding down
    // could leave the strip a fraction short and select the next style.
    picker->resize(int(std::ceil(both)), 28);
    EXPECT_EQ(picker->shownStyle(), S::Both);
    picker->resize(int(std::ceil(text)), 28);
    EXPECT_EQ(picker->shownStyle(), S::Text);
    picker->resize(1, 28);
    EXPECT_EQ(picker->shownStyle(), S::Icon);  // overflows rather than vanish
    (void)icon;

    picker->resize(int(std::ceil(both)), 28);
    picker->chooseSegment(1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(picker->selectedIndex(), 1u);
}

TEST(GlassSegmented, LabelOnlySegmentsAreNarrowerInTheIconStrip)
{
    int mode = 0;
    std::unique_ptr<GlassSegmented> picker(
        GlassSegmented::make<int>(Binding<int>::to(mode), {{0, "One", {}}, {1, "Two", {}}, {2, "Three", {}}}, Theme::path()));
    using S = GlassSegmented::Style;
    // No option has an icon, so a strip with both would equal the text strip and is not offered.
    EXPECT_EQ(picker->offeredStyles(), (std::vector<S>{S::Text, S::Icon}));
    // Segments without an icon keep their label in the icon strip, each 4 narrower: 12 for the
    // three.
    EXPECT_DOUBLE_EQ(picker->stripSize(S::Text).width() - picker->stripSize(S::Icon).width(), 3 * 4.0);
}

TEST(GlassSegmented, PillGlidesToTheNewSegment)
{
    int mode = 0;
    std::unique_ptr<GlassSegmented> picker(
        GlassSegmented::make<int>(Binding<int>::to(mode), {{0, "Left", {}}, {1, "Right", {}}}, Theme::accent()));
    picker->resize(picker->sizeHint());
    const QRectF start = picker->pillRect();
    // The variable changes behind the picker's back, and refresh() both notices it and starts the
    // glide.
    mode = 1;
    picker->refresh();
    const QRectF target = picker->segmentRect(1, picker->shownStyle());
    EXPECT_EQ(picker->pillRect(), start);  // the glide starts where the pill was
    // The loop ends as soon as the pill arrives. The minute is only a limit, so that a glide that
    // never finishes fails the last check instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (picker->pillRect() != target && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(picker->pillRect(), target);
}

TEST(DrawerSlider, SnapsFromZeroAndTheReadoutResets)
{
    double value = 0;
    DrawerSlider slider("Zoom", Binding<double>::to(value), -4, 4, 0.5, Theme::zoom(),
                        [](double v) { return QString::number(v, 'f', 2); }, 2.0);
    // Steps are counted from zero and ties round away from it: -1.25 is -2.5 steps and becomes -3,
    // or -1.5. Counting from the lower bound of -4 would give 5.5 steps, rounded to 6, or -1.0.
    const struct {
        double at, stored;
    } cases[] = {{1.2, 1.0}, {1.25, 1.5}, {-1.25, -1.5}};
    for (const auto& c : cases) {
        slider.dragTo(c.at);
        EXPECT_DOUBLE_EQ(value, c.stored) << c.at;
    }
    click(slider.readout(), QPointF(1, 1));
    EXPECT_DOUBLE_EQ(value, 2.0);
    EXPECT_EQ(slider.readout()->accessibleName(), "2.00");
    EXPECT_TRUE(slider.readout()->toolTip().contains("Click to reset"));

    double other = 3;
    DrawerSlider noReset("Zoom", Binding<double>::to(other), 0, 4, 1, Theme::zoom(), [](double v) { return QString::number(v); },
                         std::nullopt);
    // Without a default the readout is plain text: a click changes nothing and no tooltip promises
    // a reset.
    click(noReset.readout(), QPointF(1, 1));
    EXPECT_EQ(other, 3);
    EXPECT_TRUE(noReset.readout()->toolTip().isEmpty());
}

TEST(AnchorPad, DragsClampAndDoubleClickCentres)
{
    double x = 0.3, y = 0.3;
    AnchorPad pad(Binding<double>::to(x), Binding<double>::to(y), Theme::typing());
    pad.resize(100, 60);
    // 5 / 100 = 0.05 is raised to the lower limit of 0.1, while 30 / 60 = 0.5 is kept.
    test::press(&pad, QPointF(5, 30));
    EXPECT_DOUBLE_EQ(x, 0.1);
    EXPECT_DOUBLE_EQ(y, 0.5);
    // Leaving the pad gives 1.5 across and a negative share down, which are held at 0.9 and 0.1.
    test::drag(&pad, QPointF(150, -20));
    EXPECT_DOUBLE_EQ(x, 0.9);
    EXPECT_DOUBLE_EQ(y, 0.1);
    test::release(&pad, QPointF(150, -20));
    // The double click lands away from the middle, so 0.5 on both axes can only come from the
    // centring and not from the pointer.
    test::doubleClick(&pad, QPointF(80, 10));
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
}

TEST(DrawerToggle, LongTitleWrapsAndTheSwitchStaysAtTheRightEnd)
{
    bool on = true;
    DrawerToggle toggle("A rather long title for a drawer switch that has to wrap", Binding<bool>::to(on), "Help text",
                        Theme::accent());
    toggle.resize(160, toggle.heightForWidth(160));
    toggle.show();
    // With a width of 160 the last pixel column is 159, so the switch touches the right edge even
    // though the title wraps.
    EXPECT_EQ(toggle.toggle()->geometry().right(), 159);
    EXPECT_GT(toggle.height(), 20);
    click(toggle.toggle(), QPointF(3, 3));
    EXPECT_FALSE(on);
}

TEST(DrawerFlowLayout, PlacesWidgetsInRowsOfTheGivenWidth)
{
    QWidget host;
    auto* flow = new DrawerFlow(8, 6, &host);
    std::vector<QWidget*> children;
    for (int w : {60, 40, 30}) {
        auto* child = new QWidget;
        child->setFixedSize(w, 20);
        flow->addWidget(child);
        children.push_back(child);
    }
    // The hint assumes a single row: 60 + 40 + 30 plus two gaps of 8 is 146.
    EXPECT_EQ(flow->sizeHint(), QSize(146, 20));
    // At 100 the second child no longer fits beside the first, as 60 + 8 + 40 = 108. It starts a
    // new row, where 40 + 8 + 30 = 78 fits, and the height is 20 + 6 + 20 = 46.
    EXPECT_EQ(flow->heightForWidth(100), 46);
    flow->setGeometry(QRect(0, 0, 100, 46));
    EXPECT_EQ(children[1]->pos(), QPoint(0, 26));
    // x is the second child's width plus the gap, 40 + 8. y is the first row plus the row gap, 20
    // + 6.
    EXPECT_EQ(children[2]->pos(), QPoint(48, 26));
}

TEST(DrawerGroup, HasAFixedWidthAndATooltipOnlyWithHelp)
{
    DrawerGroup plain("Zoom", 180, std::nullopt, new QWidget);
    EXPECT_TRUE(plain.column()->toolTip().isEmpty());
    EXPECT_EQ(plain.column()->minimumWidth(), 180);
    // The given width belongs to the column, and the leading padding is added outside it.
    EXPECT_EQ(plain.sizeHint().width(), 180 + DrawerGroup::kLeadingPadding);
    DrawerGroup helped("Zoom", 180, QStringLiteral("<b>not markup</b>"), new QWidget);
    // The help is plain text, so its angle brackets must arrive escaped, or the tooltip would
    // render them as formatting.
    EXPECT_TRUE(helped.column()->toolTip().contains("&lt;b&gt;"));
}

TEST(CapWidthLayout, CapsWhatTheChildIsOffered)
{
    QWidget host;
    auto* cap = new CapWidth(300, &host);
    auto* child = new QLabel("x");
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cap->addWidget(child);
    // The hint is the full cap although the label needs far less, because the child wants to
    // expand.
    EXPECT_EQ(cap->sizeHint().width(), 300);
    EXPECT_EQ(cap->maximumSize().width(), 300);
    cap->setGeometry(QRect(0, 0, 500, 20));
    EXPECT_EQ(child->width(), 300);
    // Below the cap the child simply gets what is offered.
    cap->setGeometry(QRect(0, 0, 200, 20));
    EXPECT_EQ(child->width(), 200);
    CapWidth none(300);
    // An empty layout asks for no room at all, not for its cap.
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
}

TEST(LaneTool, TurningOnAnimatesTheActiveLook)
{
    StyledButton tool({{}, QStringLiteral("questionmark.circle")}, std::make_shared<LaneToolStyle>(false, Theme::zoom()));
    EXPECT_EQ(tool.state().active, 0);
    tool.setStyle(std::make_shared<LaneToolStyle>(true, Theme::zoom()));
    // The style is on, but its look has only begun to fade in, so a jump straight to 1 would fail
    // here.
    EXPECT_LT(tool.state().active, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (tool.state().active < 1 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(tool.state().active, 1);
}

}  // namespace
}  // namespace qc
