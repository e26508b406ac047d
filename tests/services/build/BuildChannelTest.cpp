/*
 * Checks that the build channel reads the same from many threads as the QC_EXPECT_BETA the tests
 * were built with, and that the pill widget has the right font, size, behaviour in a layout and
 * painted pixels. The painting test draws into an image and reads single pixels back.
 */
#include "services/build/BetaPill.h"
#include "services/build/BuildChannel.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qc {
namespace {

TEST(BuildChannel, IsTheConfiguredChannelOnEveryThread)
{
    // Atomic because eight threads add to it at once. Only 0 or 8 can pass, so one thread reading
    // another answer shows up.
    std::atomic<int> beta{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] { beta += BuildChannel::isBeta() ? 1 : 0; });
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(beta, QC_EXPECT_BETA ? 8 : 0);
    EXPECT_EQ(BuildChannel::isBeta(), bool(QC_EXPECT_BETA));
}

TEST(BetaPill, LabelAndPaddingFollowTheSize)
{
    const BetaPill pill(10);
    const QFont font = pill.labelFont();
    EXPECT_EQ(QFontInfo(font).family(), "Inter");
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    EXPECT_NEAR(font.letterSpacing(), 0.4, 1.0 / 64); // Qt keeps spacing in 1/64 pixel steps
    EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);

    // 5 points of padding left and right, 1.9 above and below.
    const QFontMetricsF metrics(font);
    EXPECT_NEAR(pill.idealSize().width() - metrics.horizontalAdvance("BETA"), 10, 1e-9);
    EXPECT_NEAR(pill.idealSize().height() - metrics.height(), 3.8, 1e-9);
    EXPECT_EQ(pill.accessibleName(), "Beta build");

    // Twice the size, about twice the pill.
    const BetaPill large(20);
    EXPECT_NEAR(large.idealSize().width() / pill.idealSize().width(), 2, 0.15);
    EXPECT_NEAR(large.idealSize().height() / pill.idealSize().height(), 2, 0.15);
}

TEST(BetaPill, KeepsItsIdealSizeInALayout)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Adding it to the layout makes the window its parent, which deletes it.
    auto* pill = new BetaPill(10);
    layout->addWidget(pill);
    window.resize(600, 200);
    window.show();
    // Lays out at once; otherwise the new geometry would wait for the event loop, which does not
    // run here.
    layout->activate();
    EXPECT_EQ(pill->size(), pill->sizeHint());
    // Far smaller than the pill, which must not be squeezed either.
    window.resize(20, 5);
    layout->activate();
    EXPECT_EQ(pill->size(), pill->sizeHint());
}

TEST(BetaPill, PaintsADarkCapsuleWithWhiteLetters)
{
    BetaPill pill(20);
    QImage image(pill.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the corners
    // checked below.
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // Outside the rounded ends nothing is drawn.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    // Between the padding edge and the first letter: black at three quarters opacity.
    const QRgb padding = image.pixel(int(20 * 0.5 / 2) + 2, image.height() / 2);
    // Three quarters of 255 is 191.25. The sample lies at x = 5 + 2 = 7.
    EXPECT_NEAR(qAlpha(padding), 191, 3);
    EXPECT_LT(qRed(padding), 5);
    // The letters are white.
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += qRed(image.pixel(x, y)) > 240 && qAlpha(image.pixel(x, y)) > 240;
    EXPECT_GT(white, 20);
}

} // namespace
} // namespace qc
