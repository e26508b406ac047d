#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"
#include "render/renderer/PointerImages.h"
#include "support/TempDir.h"
#include "support/EditableRecord.h"

#include <QImage>

#include <gtest/gtest.h>

namespace qc::render {
namespace {

QImage square(QColor colour)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(PointerImagesTest, ANameLeavingThePackageIsRefusedForThatImageAlone)
{
    test::TempDir parent;
    const auto package = parent.path() / "Take.quellcast";
    std::filesystem::create_directories(package);
    // A picture outside the package that a crafted name points at, and the package's own.
    ASSERT_TRUE(square(Qt::red).save(QString::fromStdString((parent.path() / "x.png").string())));
    ASSERT_TRUE(square(Qt::black).save(QString::fromStdString((package / "cursor-1.png").string())));
    const std::vector<CursorImageInfo> shapes{{0, "../x.png", 16, 16, 1, 1}, {1, "cursor-1.png", 16, 16, 1, 1},
                                              {2, "/etc/passwd", 16, 16, 1, 1}, {3, "..", 16, 16, 1, 1}};
    const auto images = PointerImages::read(shapes, package, QString::fromStdString((parent.path() / "none").string()));
    EXPECT_EQ(images->bitmaps.count(0), 0u);
    EXPECT_EQ(images->bitmaps.count(2), 0u);
    EXPECT_EQ(images->bitmaps.count(3), 0u);
    ASSERT_EQ(images->bitmaps.count(1), 1u);
    EXPECT_EQ(images->bitmaps.at(1).box().width, 64);
    ASSERT_TRUE(images->vectors);
    ASSERT_EQ(images->vectors->report().size(), 4u);
    EXPECT_NE(images->vectors->report()[0].find("../x.png"), std::string::npos);
    EXPECT_NE(images->vectors->report()[0].find("no vector candidate"), std::string::npos);
}

// Rebuilding a renderer after an edit reads and matches the pictures only when something they
// are made from changed.
TEST(PointerImagesTest, TheSameInputsGiveTheSameMatchedPictures)
{
    test::TempDir parent;
    const auto package = parent.path() / "Take.quellcast";
    std::filesystem::create_directories(package);
    const auto picture = package / "cursor-1.png";
    ASSERT_TRUE(square(Qt::black).save(QString::fromStdString(picture.string())));
    const std::vector<CursorImageInfo> shapes{{1, "cursor-1.png", 16, 16, 1, 1}};
    const QString theme = QString::fromStdString((parent.path() / "none").string());
    const auto first = PointerImages::read(shapes, package, theme);
    EXPECT_EQ(PointerImages::read(shapes, package, theme), first);
    EXPECT_NE(PointerImages::read(shapes, package, QString::fromStdString((parent.path() / "other").string())), first);
    EXPECT_NE(PointerImages::read({{1, "cursor-1.png", 16, 16, 2, 2}}, package, theme), first);
    // The picture replaced: read again.
    ASSERT_TRUE(square(Qt::white).save(QString::fromStdString(picture.string())));
    std::filesystem::last_write_time(picture, std::filesystem::last_write_time(picture) + std::chrono::seconds(2));
    const auto replaced = PointerImages::read(shapes, package, theme);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced->bitmaps.at(1).pixel(10, 10)[0], 255);
}

TEST(PointerImagesTest, AnImageLargerThanTheLimitIsNotRead)
{
    test::TempDir folder;
    QImage huge(4097, 8, QImage::Format_ARGB32_Premultiplied);
    huge.fill(Qt::black);
    ASSERT_TRUE(huge.save(QString::fromStdString((folder.path() / "big.png").string())));
    const auto images = PointerImages::read({{0, "big.png", 1024, 2, 0, 0}}, folder.path(), QString());
    EXPECT_TRUE(images->bitmaps.empty());
}

// The arrow at 8 pixels per point (a 4× zoom of a pointer of size 2) is drawn from its outline:
// from the white rim to the black body there are at most a few pixels of blend, where the
// recorded 4-pixel-per-point bitmap scaled up twice would blur over more.
TEST(PointerImagesTest, TheArrowStaysSharpAtAFourTimesZoom)
{
    test::TempDir folder;
    const auto candidates = pointer::VectorCursors::candidatesFrom(QString());
    ASSERT_TRUE(pointer::VectorCursors::render(candidates->front(), 28, 40, 4)
                    .save(QString::fromStdString((folder.path() / "cursor-0.png").string())));
    RendererInputs in;
    CursorTrack& record = test::editable(in.track);
    record.screenWidth = 400;
    record.screenHeight = 360;
    for (int i = 0; i <= 60; ++i)
        record.samples.push_back({i / 30.0, 0.05, 0.05, 0});
    record.cursors = {{0, "cursor-0.png", 28, 40, 5, 5}};
    in.settings.size = 8;
    in.settings.shadow = false;
    in.videoSize = {400, 360};
    in.duration = 2;
    in.pointerImages = PointerImages::read(record.cursors, folder.path(), QString::fromStdString((folder.path() / "none").string()));
    ASSERT_EQ(in.pointerImages->vectors->names().at(0), "arrow");
    // Drawn from the outline at exactly the density it is shown at.
    EXPECT_EQ(in.pointerImages->vectors->image(0, 8)->scale, 8);
    auto ops = std::make_shared<const CpuImageOps>();
    const CursorRenderer renderer(std::move(in), ops);
    const Image frame = renderer.render(ops->solid({0, 0, 400, 360}, {0.5f, 0.5f, 0.5f, 1}), 1.0);
    // Along the row 12 points below the hot spot (y = 18 + 12 × 8), left to right: grey, the white rim,
    // then the black body.
    const int y = 18 + 96;
    int light = -1, dark = -1;
    for (int x = 0; x < 400 && dark < 0; ++x) {
        const int red = frame.pixel(x, y)[2];
        if (red > 240)
            light = x;
        if (red < 16 && light >= 0)
            dark = x;
    }
    ASSERT_GE(light, 0);
    ASSERT_GE(dark, 0);
    EXPECT_LE(dark - light, 3);
}

} // namespace
} // namespace qc::render
