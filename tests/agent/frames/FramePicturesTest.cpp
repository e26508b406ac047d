/*
 * Feeds plain one-colour images to the grid, the contact sheet and the JPEG item, then reads back
 * sizes, single pixels and messages. Flat colours make the expected pixels known in advance, and a
 * small tolerance absorbs what drawing, scaling or coding may shift. Empty input must give a
 * failed result from all three.
 */
#include "agent/frames/FramePictures.h"

#include <QByteArray>
#include <QColor>

#include <gtest/gtest.h>

namespace qc::agent {
namespace {

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Alpha is ignored; 6 off in all three channels passes, 7 off in one fails.
bool near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(FramePictures, GridLinesReadFromTheTopLeft)
{
    const QImage frame = solid(640, 360, Qt::blue);
    const auto grid = withGrid(frame);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->size(), frame.size());
    // The centre lines are stronger than the others; between lines the frame shows unchanged.
    const QColor centre = grid->pixelColor(320, 300);
    // Column 64 is the 0.1 line and 320 the 0.5 line, while row 300 lies between the lines at 288
    // and 324. Pure blue has no red, so red here comes from a drawn line.
    const QColor other = grid->pixelColor(64, 300);
    EXPECT_GT(centre.red(), other.red());
    EXPECT_GT(other.red(), 60);
    EXPECT_TRUE(near(grid->pixelColor(100, 300), Qt::blue));
    // The horizontal line of 0.1 lies a tenth below the top edge.
    EXPECT_GT(grid->pixelColor(400, 36).red(), 60);
    EXPECT_TRUE(near(grid->pixelColor(400, 324 - 10), Qt::blue));
    EXPECT_FALSE(withGrid(QImage()));
}

TEST(FramePictures, SheetLayout)
{
    struct Case {
        int frames;
        QSize size; // of the sheet for 160x90 frames in cells 480 wide
    };
    // A 160x90 frame grows to 480x270 with 22 pixels above it. Seven frames take 3 columns and 3
    // rows, leaving two cells over.
    for (const Case& c : {Case{4, {960, 2 * (270 + 22)}}, Case{7, {1440, 3 * (270 + 22)}}, Case{13, {1920, 4 * (270 + 22)}}}) {
        std::vector<LabelledFrame> frames;
        for (int i = 0; i < c.frames; ++i)
            frames.push_back({std::to_string(i) + ".0 s", solid(160, 90, QColor::fromHsv(i * 25, 255, 255))});
        auto sheet = tiled(frames, 480);
        ASSERT_TRUE(sheet) << c.frames;
        EXPECT_EQ(sheet->size(), c.size) << c.frames;
        const int columns = c.size.width() / 480;
        for (int i = 0; i < c.frames; ++i) {
            // Frame 5 of 7 is in column 2, row 1: its middle is (1200, 449).
            const QPoint middle(480 * (i % columns) + 240, 292 * (i / columns) + 22 + 135);
            EXPECT_TRUE(near(sheet->pixelColor(middle), frames[std::size_t(i)].image.pixelColor(0, 0))) << c.frames << " " << i;
        }
        // A cell left over stays the sheet's dark gray.
        if (c.frames % columns != 0)
            EXPECT_TRUE(near(sheet->pixelColor(c.size.width() - 10, c.size.height() - 10), QColor(26, 26, 26)));
    }
    auto none = tiled({}, 480);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "No frames to draw.");
}

TEST(FramePictures, JpegItemAndSheetTimes)
{
    auto item = jpegImageItem(solid(64, 48, Qt::red));
    ASSERT_TRUE(item);
    EXPECT_EQ((*item)["type"], "image");
    EXPECT_EQ((*item)["mimeType"], "image/jpeg");
    const QImage back = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString((*item)["data"])), "JPEG");
    EXPECT_EQ(back.size(), QSize(64, 48));
    EXPECT_TRUE(near(back.pixelColor(32, 24), Qt::red, 12));
    EXPECT_FALSE(jpegImageItem(QImage()));

    // 12 s in 4 parts is 3 s each; the times are the parts' middles.
    const auto times = contactSheetTimes(0, 12, 4);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[0], (std::pair<double, std::string>{1.5, "1.5 s"}));
    EXPECT_EQ(times[3], (std::pair<double, std::string>{10.5, "10.5 s"}));
}

} // namespace
} // namespace qc::agent
