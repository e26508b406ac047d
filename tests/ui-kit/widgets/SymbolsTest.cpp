// Every symbol name the screens use draws an icon; a name without one gives way to the label.

#include "Events.h"
#include "Gallery.h"

#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace qc {
namespace {

// Ink of one symbol drawn white on black at 16 points, at twice the pixel density.
int inkOf(const QString& name, QFont::Weight weight = QFont::Normal)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paint(p, QRectF(0, 0, 32, 32), name, 16, weight, Qt::white);
    p.end();
    return test::inkIn(image, QRectF(0, 0, 32, 32), Qt::black);
}

TEST(Symbols, EveryNameInTheMapDrawsAnIcon)
{
    const QStringList names = Icons::names();
    // The screens name about a hundred symbols; a map that failed to load would be empty.
    ASSERT_GT(names.size(), 100);
    for (const char* used : {"keyboard", "sparkles", "questionmark.circle", "arrow.counterclockwise",
                             "chevron.up.chevron.down", "play.fill", "scissors", "cursorarrow.click"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(used))) << used;
    for (const QString& name : names) {
        EXPECT_TRUE(Icons::has(name)) << name.toStdString();
        EXPECT_GT(inkOf(name), 20) << name.toStdString() << " draws nothing";
    }
}

TEST(Symbols, WeightThickensTheLineAndFilledVariantsAreSolid)
{
    EXPECT_GT(inkOf("keyboard", QFont::Bold), inkOf("keyboard", QFont::Light));
    EXPECT_GT(inkOf("record.circle.fill"), inkOf("record.circle") * 3 / 2);
    EXPECT_GT(Icons::strokeWidth(QFont::DemiBold), Icons::strokeWidth(QFont::Normal));
}

TEST(Symbols, ANameWithoutAnIconGivesWayToTheLabel)
{
    EXPECT_FALSE(Icons::has("no.such.symbol"));
    EXPECT_EQ(Icons::size("no.such.symbol", 12), QSizeF(0, 0));
    const QFont font = kitFont(12);
    // Beside a label the symbol takes no room; alone, the fallback text is drawn in its place.
    EXPECT_DOUBLE_EQ(IconText("no.such.symbol", 12, QFont::Normal, "Cut", font).idealSize().width(), textWidth(font, "Cut"));
    EXPECT_DOUBLE_EQ(IconText("no.such.symbol", 12, QFont::Normal, QString(), font, 6, "Cut").idealSize().width(),
                     textWidth(font, "Cut"));

    // A lane tool whose symbol has no icon shows its name rather than an empty square.
    auto host = test::darkHost(QSize(80, 40));
    auto* tool = new StyledButton({QString(), "no.such.symbol", "Cut"}, std::make_shared<LaneToolStyle>(false, Theme::typing()),
                                  host.get());
    tool->move(8, 8);
    EXPECT_EQ(tool->accessibleName(), "Cut");
    const QImage image = test::shoot(*host, "lane-tool-without-icon");
    const QColor rest = test::over(QColor::fromRgbF(1, 1, 1, 0.06f), Theme::window());
    EXPECT_GT(test::inkIn(image, QRectF(tool->geometry()).adjusted(4, 4, -4, -4), rest), 10);
}

TEST(Symbols, IconOnlySegmentsShowTheirSymbols)
{
    auto host = test::darkHost(QSize(200, 40));
    int chosen = 0;
    auto* picker = GlassSegmented::make(Binding<int>::to(chosen),
                                        std::vector<ChoiceOption<int>>{{0, "Typing", QStringLiteral("keyboard")},
                                                                       {1, "Polish", QStringLiteral("sparkles")}},
                                        Theme::typing(), {}, host.get());
    const double iconWidth = picker->stripSize(GlassSegmented::Style::Icon).width();
    picker->setGeometry(8, 4, int(std::ceil(iconWidth)), 32);
    const QImage image = test::shoot(*host, "segmented-icons");
    ASSERT_EQ(picker->shownStyle(), GlassSegmented::Style::Icon);
    for (std::size_t i = 0; i < 2; ++i) {
        const QRectF segment = picker->segmentRect(i, GlassSegmented::Style::Icon).translated(picker->pos());
        const QColor under = test::pixelAt(image, segment.topLeft() + QPointF(segment.width() / 2, 2));
        EXPECT_GT(test::inkIn(image, segment.adjusted(6, 5, -6, -5), under), 8) << "segment " << i;
    }
}

}  // namespace
}  // namespace qc
