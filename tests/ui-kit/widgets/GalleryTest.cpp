// Renders every control of the kit in each of its states on the window background and writes the
// pictures to <build>/ui-kit-gallery/ for a person to look at; a few known pixels are checked.

#include "Events.h"
#include "Gallery.h"

#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/buttons/StyledButton.h"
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
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"
#include "ui-kit/timeline/BlockLabel.h"
#include "ui-kit/timeline/BlockSurface.h"
#include "ui-kit/timeline/LaneBandStart.h"
#include "ui-kit/timeline/LaneTrack.h"

#include <QBoxLayout>
#include <QDir>
#include <QGridLayout>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace qc {
namespace {

using test::darkHost;
using test::expectColour;
using test::over;
using test::pixelAt;
using test::shoot;

// Paints the theme's colours as captioned squares with the font samples below. The test finds the
// squares through the same colours() and centreOf(), so what is painted and what is checked cannot
// drift apart.
class Swatches : public QWidget {
public:
    static constexpr int kCell = 44;
    static const std::vector<std::pair<const char*, QColor>>& colours()
    {
        // Built on the first call and kept. The order is part of the contract, since the test
        // looks up two colours by their index.
        static const std::vector<std::pair<const char*, QColor>> all = {
            {"card", Theme::card()},         {"accent", Theme::accent()},       {"onAccent", Theme::onAccent()},
            {"record", Theme::record()},     {"clip", Theme::clip()},           {"zoom", Theme::zoom()},
            {"typing", Theme::typing()},     {"camera", Theme::camera()},       {"cameraFull", Theme::cameraFull()},
            {"path", Theme::path()},         {"cursorHide", Theme::cursorHide()}, {"well", Theme::well()},
            {"danger", Theme::danger()},     {"raised", Theme::raised()},       {"raisedHover", Theme::raisedHover()},
            {"stroke", Theme::stroke()},     {"hairline", Theme::hairline()},   {"rim", Theme::rim()},
            {"text1", Theme::text1()},       {"text2", Theme::text2()},         {"text3", Theme::text3()},
            {"selRing", Theme::selRing()}};
        return all;
    }
    // Eight squares to a row, 80 apart across and 72 down. Index 9 is column 1 of row 1, so its
    // centre is x 16 + 80 + 22 = 118 and y 16 + 72 + 22 = 110.
    static QPoint centreOf(int index) { return {16 + (index % 8) * 80 + kCell / 2, 16 + (index / 8) * 72 + kCell / 2}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const auto& all = colours();
        for (int i = 0; i < int(all.size()); ++i) {
            const QPoint c = centreOf(i);
            // fillRect blends a translucent colour with the window beneath it, so the test
            // compares with the mixed colour and not with the theme's own value.
            p.fillRect(QRect(c - QPoint(kCell / 2, kCell / 2), QSize(kCell, kCell)), all[size_t(i)].second);
            p.setPen(Theme::text2());
            p.setFont(Theme::fCaption());
            p.drawText(QRect(c.x() - 38, c.y() + kCell / 2 + 2, 76, 16), Qt::AlignCenter, all[size_t(i)].first);
        }
        const struct {
            QFont font;
            const char* name;
        } fonts[] = {{Theme::fTitle(), "fTitle 15 semibold"}, {Theme::fSection(), "fSection 12 semibold"},
                     {Theme::fLabel(), "fLabel 12 regular"},   {Theme::fValue(), "fValue 12 medium 0123456789 1111 8888"},
                     {Theme::fCaption(), "fCaption 11 regular"}, {Theme::fBlock(), "fBlock 11 semibold"}};
        // The 22 colours take three rows, whose captions end at y 222. The samples run from
        // baseline 250 to 370 in steps of 24, inside the host's 400. A fourth row of colours would
        // start at y 232 and run into them.
        int y = 250;
        for (const auto& f : fonts) {
            p.setFont(f.font);
            p.setPen(Theme::text1());
            p.drawText(QPoint(16, y), QString::fromLatin1(f.name));
            y += 24;
        }
    }
};

TEST(Gallery, PaletteAndFonts)
{
    auto host = darkHost(QSize(660, 400));
    auto* swatches = new Swatches;
    (new QVBoxLayout(host.get()))->addWidget(swatches);
    // With no margins the swatches start at the host's corner, so centreOf() can be used on the
    // picture of the host as it stands.
    host->layout()->setContentsMargins(0, 0, 0, 0);
    const QImage image = shoot(*host, "palette");
    // This point is right of the last square, which ends at x 620, and above the first row, so it
    // shows bare window. The host is filled from windowNS(), so the check also shows that it
    // agrees with window().
    expectColour(image, QPoint(650, 5), Theme::window(), 1);
    const auto& all = Swatches::colours();
    for (int i = 0; i < int(all.size()); ++i)
        expectColour(image, Swatches::centreOf(i), over(all[size_t(i)].second, Theme::window()), 2);
    // text3 and selRing over the window read as mid grey and near white.
    const QColor text3 = pixelAt(image, Swatches::centreOf(20));
    // 20 and 21 are the places of text3 and selRing in colours(). A colour inserted ahead of them
    // means changing both numbers.
    const QColor ring = pixelAt(image, Swatches::centreOf(21));
    EXPECT_NEAR(text3.red(), 111, 3);
    EXPECT_GT(ring.red(), 215);
}

// Every symbol at the sizes and weights the controls use, each above its name.
class SymbolSheet : public QWidget {
public:
    static constexpr int kColumns = 8, kCellWidth = 150, kCellHeight = 64;
    // The row count is rounded up: 17 symbols give (17 + 7) / 8 = 3 rows and a height of 3 * 64 +
    // 16 = 208. The 16 is the 8 above the first row and 8 below the last.
    static QSize sizeFor(int count) { return {kColumns * kCellWidth, (count + kColumns - 1) / kColumns * kCellHeight + 16}; }
    // Shared by the painting and the test, like centreOf() above. Index 9 gives the cell at (158,
    // 72).
    static QRect cell(int index)
    {
        return {8 + (index % kColumns) * kCellWidth, 8 + (index / kColumns) * kCellHeight, kCellWidth, kCellHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QStringList names = Icons::names();
        for (int i = 0; i < names.size(); ++i) {
            const QRect c = cell(i);
            // The two drawings sit side by side in boxes of 40 by 24. Together they fill the 80 by
            // 24 strip in which the test counts ink, so moving either means changing that strip
            // too.
            Icons::paint(p, QRectF(c.x(), c.y() + 4, 40, 24), names[i], 16, QFont::Normal, Theme::text1());
            Icons::paint(p, QRectF(c.x() + 40, c.y() + 4, 40, 24), names[i], 12, QFont::DemiBold, Theme::accent());
            p.setFont(Theme::fCaption());
            p.setPen(Theme::text2());
            // Eliding in the middle keeps both the start and the end of a long dotted name
            // readable.
            p.drawText(QRect(c.x() + 4, c.y() + 34, c.width() - 8, 20), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(names[i], Qt::ElideMiddle, c.width() - 8));
        }
    }
};

TEST(Gallery, EverySymbol)
{
    const int count = int(Icons::names().size());
    // The window grows with the number of symbols, so a new symbol is drawn and checked without a
    // change here.
    auto host = darkHost(SymbolSheet::sizeFor(count));
    auto* sheet = new SymbolSheet;
    (new QVBoxLayout(host.get()))->addWidget(sheet);
    host->layout()->setContentsMargins(0, 0, 0, 0);
    const QImage image = shoot(*host, "symbols");
    for (int i = 0; i < count; ++i) {
        const QRect c = SymbolSheet::cell(i);
        // A name that paints nothing leaves the strip in the window's colour and counts 0. The
        // strip stops at y + 28, above the caption at y + 34, so the name's own text cannot pass
        // for a symbol.
        EXPECT_GT(test::inkIn(image, QRectF(c.x(), c.y() + 4, 80, 24), Theme::window()), 20)
            << Icons::names()[i].toStdString();
    }
}

TEST(Gallery, ChoiceTilesInEveryState)
{
    auto host = darkHost(QSize(420, 260));
    int chosen = 1;
    auto* column = new QVBoxLayout(host.get());
    column->setContentsMargins(16, 16, 16, 16);
    // Five options in three columns make a row of three and a row of two. They cover a label
    // alone, an icon alone, both together and a label too long for its tile; tile 1 is the chosen
    // one.
    auto* grid = ChoiceTiles::make(Binding<int>::to(chosen),
                                   std::vector<ChoiceOption<int>>{{0, "Auto", QStringLiteral("questionmark.circle")},
                                                                  {1, "Smooth", std::nullopt},
                                                                  {2, "", QStringLiteral("arrow.counterclockwise")},
                                                                  {3, "Follow & zoom", std::nullopt},
                                                                  {4, "A label that is far too long for its tile", std::nullopt}},
                                   3);
    column->addWidget(grid);
    column->addWidget(new PanelSection("Pointer", QStringLiteral("How the pointer moves between clicks. This text wraps "
                                                                 "onto a second line."),
                                       QStringLiteral("Shown on hover"), new QWidget));
    column->addStretch(1);
    // Shown before the hover so that the layout has run and the tiles have their final places.
    // shoot() shows the host again, which changes nothing.
    host->show();
    test::hover(grid->tile(0), true);
    const QImage image = shoot(*host, "tiles");

    // The selected tile's ring is drawn in the accent; an unselected tile's edge is grey.
    const QRect selected = grid->tile(1)->geometry().translated(grid->pos());
    // A tile's geometry is relative to the grid, so the grid's own position is added to get the
    // window coordinates in which the picture is read.
    const QRect plain = grid->tile(2)->geometry().translated(grid->pos());
    // Half way down the left side the point lies on the straight part of the edge, away from the
    // corners.
    const QColor ring = pixelAt(image, QPointF(selected.left(), selected.center().y()));
    const QColor edge = pixelAt(image, QPointF(plain.left(), plain.center().y()));
    EXPECT_GT(ring.red() - ring.blue(), 50);
    EXPECT_GT(ring.red(), ring.green());
    // Red and blue within 8 of each other is what counts as grey here, against a gap of more than
    // 50 for the ring.
    EXPECT_LT(std::abs(edge.red() - edge.blue()), 8);
    // Its fill is the accent at 0.24 over the window, lifted a little by the glow beneath.
    const QColor fill = pixelAt(image, QPointF(selected.left() + 4, selected.top() + 4));
    // Each channel is 0.24 of the accent plus 0.76 of the window: an accent red of 200 over a
    // window red of 30 would give about 71. The tolerance of 25 on red leaves room for the glow,
    // and the next two checks hold the order of the channels.
    const QColor expected = over(withOpacity(Theme::accent(), 0.24), Theme::window());
    EXPECT_NEAR(fill.red(), expected.red(), 25);
    EXPECT_GT(fill.red(), fill.green());
    EXPECT_GT(fill.green(), fill.blue());
    // The glow reaches past the tile's edge; nothing glows beside an unselected tile.
    const QColor glow = pixelAt(image, QPointF(selected.left() - 3, selected.center().y()));
    // Three pixels outside the tile there is only window, so a red more than 4 above the window's
    // own must come from the glow.
    EXPECT_GT(glow.red(), Theme::window().red() + 4);
    // Tile 2 ends the first row, so the point to its right has no other tile beside it, and the
    // selected tile's glow is a whole tile away.
    expectColour(image, QPoint(plain.right() + 4, plain.center().y()), Theme::window(), 1);
}

TEST(Gallery, ButtonStylesInEveryState)
{
    auto host = darkHost(QSize(560, 260));
    auto* grid = new QGridLayout(host.get());
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    const std::vector<std::pair<const char*, std::shared_ptr<const ButtonStyle>>> styles = {
        {"Panel", std::make_shared<PanelButtonStyle>()},
        {"Delete", std::make_shared<PanelButtonStyle>(ButtonRole::Destructive)},
        {"Quiet", std::make_shared<QuietButtonStyle>()},
        {"Record", std::make_shared<PrimaryButtonStyle>(Theme::record(), 32)},
        {"Export", std::make_shared<PrimaryButtonStyle>(Theme::accent(), 28)},
        {"Outline", std::make_shared<AccentOutlineButtonStyle>(28)},
        {"Pill", std::make_shared<GlassPillStyle>(false)},
        {"Remove", std::make_shared<GlassPillStyle>(true)}};
    // Column 0 stays at rest. The others are collected here and get their state once the window is
    // up.
    std::vector<StyledButton*> hovered, pressed, disabled;
    for (int row = 0; row < int(styles.size()); ++row)
        for (int col = 0; col < 4; ++col) {
            auto* b = new StyledButton({styles[size_t(row)].first, {}}, styles[size_t(row)].second);
            // Two styles share a grid row, the second in columns 4 to 7. Style 5 in state 2 goes
            // to row 2, column 6. The eight styles fill rows 0 to 3, which leaves row 4 for the
            // lane tools; a ninth style would land on them.
            grid->addWidget(b, row / 2 * 1, (row % 2) * 4 + col, Qt::AlignCenter);
            if (col == 1) hovered.push_back(b);
            if (col == 2) pressed.push_back(b);
            if (col == 3) disabled.push_back(b);
        }
    for (int col = 0; col < 4; ++col) {
        // The style's flag is off for columns 0 and 1 and on for 2 and 3, and the odd columns are
        // held down, so the four tools show the four combinations.
        auto* tool = new StyledButton({{}, QStringLiteral("questionmark.circle")},
                                      std::make_shared<LaneToolStyle>(col >= 2, Theme::typing()));
        grid->addWidget(tool, 4, col, Qt::AlignCenter);
        if (col == 1 || col == 3) tool->setDown(true);
    }
    host->show();
    for (auto* b : hovered) test::hover(b, true);
    for (auto* b : pressed) b->setDown(true);
    for (auto* b : disabled) b->setEnabled(false);
    // No pixel is checked here. The test fails only if the picture cannot be saved.
    shoot(*host, "buttons");
}

TEST(Gallery, SettingsRows)
{
    auto host = darkHost(QSize(340, 330));
    auto* column = new QVBoxLayout(host.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    // Static, so that what the bindings refer to outlives the host and the rows in it, which are
    // destroyed at the end of the test.
    static bool on = true, off = false;
    static double speed = 1.5, width = 1920;
    static QString fps = "60";
    column->addWidget(new ToggleRow("Show clicks", QStringLiteral("Draws a ring where the pointer clicks, so viewers "
                                                                  "can follow along."),
                                    Binding<bool>::to(on)));
    column->addWidget(new ToggleRow("Hide the pointer when idle", std::nullopt, Binding<bool>::to(off)));
    // The value starts at 1.5 in a range of 1 to 4, and the formatter gives it one decimal:
    // "1.5×".
    column->addWidget(new SliderRow("Typing speed-up", Binding<double>::to(speed), 1, 4, 0.5,
                                    [](double v) { return QStringLiteral("%1×").arg(v, 0, 'f', 1); }, 2.0));
    column->addWidget(MenuRow::make<QString>("Frame rate", Binding<QString>::to(fps), {"30", "60"},
                                             [](const QString& v) { return v + " fps"; }));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new PixelField(Binding<double>::to(width), "Width"));
    // Kept in a variable because the hover is sent only after the window is shown.
    auto* hoveredMenu = new MenuLabel("Hovered");
    fieldRow->addWidget(hoveredMenu);
    fieldRow->addStretch(1);
    column->addLayout(fieldRow);
    column->addStretch(1);
    host->show();
    test::hover(hoveredMenu, true);
    shoot(*host, "rows");
}

TEST(Gallery, TimelineBlocksAndLanes)
{
    auto host = darkHost(QSize(620, 220));
    // The x positions are window coordinates, and the tracks start at x 96. The lane is not
    // listed: it follows from the colour, so a block's colour also decides its height on the page.
    const struct {
        const char* label;
        QColor colour;
        bool selected, faint, hovered;
        int x, w;
    } blocks[] = {{"At rest", Theme::zoom(), false, false, false, 120, 110},
                  {"Hovered", Theme::zoom(), false, false, true, 240, 110},
                  {"Selected", Theme::zoom(), true, false, false, 360, 110},
                  {"Faint", Theme::typing(), false, true, false, 120, 110},
                  {"Selected faint", Theme::typing(), true, true, false, 240, 130},
                  {"Narrow block label", Theme::clip(), false, false, false, 390, 44},
                  {"Gone", Theme::camera(), false, false, false, 450, 10}};
    const QColor lanes[] = {Theme::zoom(), Theme::typing(), Theme::clip()};
    // Lanes are 56 apart and 44 high. A band start covers x 16 to 96 and its track carries on from
    // 96 to 596.
    for (int i = 0; i < 3; ++i) {
        auto* band = new LaneBandStart(lanes[i], 20, i == 0, host.get());
        band->setGeometry(16, 20 + i * 56, 80, 44);
        auto* track = new LaneTrack(lanes[i], host.get());
        track->setGeometry(96, 20 + i * 56, 500, 44);
        // Puts the track below its siblings. The blocks are created later and so stack above the
        // tracks they lie on.
        track->lower();
    }
    for (const auto& b : blocks) {
        // Zoom is lane 0, typing lane 1 and anything else lane 2, so the clip block and the camera
        // block share the third lane.
        const int lane = b.colour == Theme::zoom() ? 0 : b.colour == Theme::typing() ? 1 : 2;
        // Two texts are handed over, the full one and its first four characters: "Selected" comes
        // with "Sele".
        auto* label = new BlockLabel(std::nullopt, {b.label, QString(b.label).left(4)}, Theme::text1());
        auto* block = new BlockSurfaceWidget(Shape::rounded(7), b.colour, label, host.get());
        // A block of 32 in a lane of 44 leaves 6 above and below. In lane 1 it starts at 26 + 56 =
        // 82, where the lane starts at 76.
        block->setGeometry(b.x, 26 + lane * 56, b.w, 32);
        block->setSelected(b.selected, false);
        block->setFaint(b.faint);
        if (b.hovered) test::hover(block, true);
    }
    // A track without a colour, placed at y 188, clear of the third lane, which ends at 176.
    auto* neutral = new LaneTrack(std::nullopt, host.get());
    neutral->setGeometry(96, 188, 500, 20);
    const QImage image = shoot(*host, "timeline");
    // The selected block's border is the selection ring: near white at its edge.
    const QColor edge = pixelAt(image, QPointF(360, 26 + 16));
    // The sampled point is the left edge of the block at x 360, half way down its height. Moving
    // that block in the table means moving the point as well.
    EXPECT_GT(edge.red(), 180);
    EXPECT_GT(edge.blue(), 150);
}

TEST(Gallery, DrawerControls)
{
    auto host = darkHost(QSize(640, 300));
    auto* outer = new QHBoxLayout(host.get());
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(16);

    // The three pickers start on options 0, 1 and 2, so each shows a different segment chosen.
    // Static for the same reason as in the settings rows: the bindings refer to them until the
    // host is gone.
    static int mode = 0, narrowMode = 1, tinyMode = 2;
    static double level = 1.5, ax = 0.7, ay = 0.35;
    static bool snap = true;
    const std::vector<ChoiceOption<int>> options = {{0, "Auto", QStringLiteral("questionmark.circle")},
                                                    {1, "Manual", QStringLiteral("arrow.counterclockwise")},
                                                    {2, "Off", std::nullopt}};
    auto* controls = new QWidget;
    auto* stack = new QVBoxLayout(controls);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(GlassSegmented::make(Binding<int>::to(mode), options, Theme::zoom()));
    auto* textOnly = GlassSegmented::make(Binding<int>::to(narrowMode), options, Theme::typing());
    // Gives the picker just the width its text strip asks for. The width is a fraction and is
    // rounded up, since cutting 150.2 to 150 would leave it narrower than the strip; it becomes
    // 151.
    textOnly->setFixedWidth(int(std::ceil(textOnly->stripSize(GlassSegmented::Style::Text).width())));
    stack->addWidget(textOnly);
    auto* iconOnly = GlassSegmented::make(Binding<int>::to(tinyMode), options, Theme::path());
    // The same for the icon strip, so the page shows one set of options at three widths.
    iconOnly->setFixedWidth(int(std::ceil(iconOnly->stripSize(GlassSegmented::Style::Icon).width())));
    stack->addWidget(iconOnly);
    stack->addWidget(new DrawerSlider("Zoom level", Binding<double>::to(level), 1, 4, 0.25, Theme::zoom(),
                                      [](double v) { return QStringLiteral("%1×").arg(v, 0, 'f', 2); }, 2.0));
    stack->addWidget(new DrawerToggle("Snap to the caret while typing", Binding<bool>::to(snap), "Keeps the caret in view",
                                      Theme::accent()));
    outer->addWidget(new DrawerGroup("Zoom", 220, QStringLiteral("Zoom settings"), controls));

    auto* right = new QWidget;
    auto* rightStack = new QVBoxLayout(right);
    rightStack->setContentsMargins(0, 0, 0, 0);
    rightStack->setSpacing(10);
    auto* pad = new AnchorPad(Binding<double>::to(ax), Binding<double>::to(ay), Theme::typing());
    pad->setFixedSize(120, 72);
    rightStack->addWidget(pad);
    auto* pills = new QWidget;
    auto* flow = new DrawerFlow(8, 6, pills);
    // Only "Delete" turns the style's flag on; the other three pills are built with it off.
    for (const char* t : {"Split", "Duplicate", "Reset", "Delete"})
        flow->addWidget(new StyledButton({t, {}}, std::make_shared<GlassPillStyle>(QString(t) == "Delete")));
    rightStack->addWidget(pills);
    rightStack->addStretch(1);
    outer->addWidget(new DrawerGroup("Caret", 200, std::nullopt, right));
    // The stretch takes the spare width, so the two groups stay together at the left.
    outer->addStretch(1);
    const QImage image = shoot(*host, "drawer");
    (void)image;
}

}  // namespace
}  // namespace qc
