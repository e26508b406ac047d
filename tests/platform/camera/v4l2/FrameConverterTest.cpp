/*
 * Compares the converter's output with FFmpeg's own. The ffmpeg command draws a test picture as
 * YUYV or JPEG, decodes that same file to BGRA, and both files are read back into memory; the
 * converter then gets the first one's bytes and must come close to the second. This needs ffmpeg
 * on the path, with its test source and JPEG encoder. The remaining tests cover a JPEG whose size
 * is not the configured one, and input that has to be refused.
 */
#include "platform/camera/FrameConverter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace qc::camera {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so a missing ffmpeg result
// first shows as a wrong size.
std::vector<std::uint8_t> readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes one picture of FFmpeg's test pattern in the layout a camera would fill its buffer
// with, and FFmpeg's own BGRA reading of that same buffer to compare against.
struct CapturedBuffer {
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> expectedBgra;
};

// Both files are read before this returns, so the result stays valid after dir is gone. A second
// call with the same dir overwrites the first call's files.
CapturedBuffer capture(const test::TempDir& dir, PixelCode code, int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const auto raw = dir / (code == PixelCode::yuyv ? "frame.yuyv" : "frame.jpg");
    const auto bgra = dir / "frame.bgra";
    // -nostdin keeps ffmpeg off the test's terminal, and -y makes it overwrite without asking.
    const std::string quiet = "ffmpeg -nostdin -loglevel error -y ";
    const std::string make = code == PixelCode::yuyv
                                 ? quiet + "-f lavfi -i testsrc2=size=" + size + " -frames:v 1 -pix_fmt yuyv422 -f rawvideo '"
                                       + raw.string() + "'"
                                 : quiet + "-f lavfi -i testsrc2=size=" + size + " -frames:v 1 -pix_fmt yuvj422p -f mjpeg '"
                                       + raw.string() + "'";
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and do
    // not compile in a function that returns one.
    EXPECT_EQ(std::system(make.c_str()), 0);
    // Raw YUYV has no header, so its format and size must be repeated ahead of -i; a JPEG
    // describes itself.
    const std::string read = code == PixelCode::yuyv
                                 ? quiet + "-f rawvideo -pix_fmt yuyv422 -s " + size + " -i '" + raw.string()
                                       + "' -pix_fmt bgra -f rawvideo '" + bgra.string() + "'"
                                 : quiet + "-i '" + raw.string() + "' -pix_fmt bgra -f rawvideo '" + bgra.string() + "'";
    EXPECT_EQ(std::system(read.c_str()), 0);
    return {readAll(raw), readAll(bgra)};
}

int largestDifference(const CameraFrame& frame, const std::vector<std::uint8_t>& expected)
{
    int largest = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width * 4; ++x) {
            const int got = frame.data[y * frame.stride + x];
            const int want = expected[static_cast<std::size_t>(y * frame.width * 4 + x)];
            largest = std::max(largest, std::abs(got - want));
        }
    return largest;
}

TEST(FrameConverter, ReadsCameraBuffersAsFfmpegDoes)
{
    struct Case {
        PixelCode code;
        int width, height;
    };
    // 180 rows are not a multiple of JPEG's 8-row blocks, so the larger picture also covers a last
    // row of blocks that is only partly used; 48 divides evenly.
    for (const Case& c : {Case{PixelCode::yuyv, 64, 48}, Case{PixelCode::yuyv, 320, 180}, Case{PixelCode::mjpeg, 64, 48},
                          Case{PixelCode::mjpeg, 320, 180}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.code == PixelCode::yuyv ? " yuyv" : " mjpeg"));
        test::TempDir dir;
        const CapturedBuffer captured = capture(dir, c.code, c.width, c.height);
        // Has to come before the comparison, which indexes expectedBgra unchecked. A 64 x 48
        // picture needs 12288 bytes.
        ASSERT_EQ(captured.expectedBgra.size(), static_cast<std::size_t>(c.width * c.height * 4));
        auto converter = FrameConverter::create({c.code, c.width, c.height});
        ASSERT_TRUE(converter) << converter.error();
        auto frame = (*converter)->convert(captured.buffer.data(), captured.buffer.size(), 12.5);
        ASSERT_TRUE(frame) << frame.error();
        EXPECT_EQ(frame->width, c.width);
        EXPECT_EQ(frame->height, c.height);
        EXPECT_EQ(frame->time, 12.5);
        ASSERT_TRUE(frame->owner);
        // Rounding in the colour conversion may differ by a step or two, not more.
        EXPECT_LE(largestDifference(*frame, captured.expectedBgra), 3);
        // The fourth byte of the first BGRA pixel is its alpha.
        EXPECT_EQ(frame->data[3], 255) << "opaque";
    }
}

TEST(FrameConverter, AJpegOfAnotherSizeKeepsItsOwnSize)
{
    test::TempDir dir;
    const CapturedBuffer captured = capture(dir, PixelCode::mjpeg, 160, 90);
    // Set up for 64 x 48 but given a 160 x 90 JPEG: the size in the picture wins over the
    // configured one.
    auto converter = FrameConverter::create({PixelCode::mjpeg, 64, 48});
    ASSERT_TRUE(converter);
    auto frame = (*converter)->convert(captured.buffer.data(), captured.buffer.size(), 0);
    ASSERT_TRUE(frame) << frame.error();
    EXPECT_EQ(frame->width, 160);
    EXPECT_EQ(frame->height, 90);
}

TEST(FrameConverter, RefusesShortAndDamagedBuffers)
{
    auto yuyv = FrameConverter::create({PixelCode::yuyv, 64, 48});
    ASSERT_TRUE(yuyv);
    // One row short: 64 x 48 in YUYV takes 6144 bytes at two per pixel, and this holds 6016.
    std::vector<std::uint8_t> shortBuffer(64 * 47 * 2);
    EXPECT_FALSE((*yuyv)->convert(shortBuffer.data(), shortBuffer.size(), 0));
    EXPECT_FALSE((*yuyv)->convert(nullptr, 0, 0));

    auto mjpeg = FrameConverter::create({PixelCode::mjpeg, 64, 48});
    ASSERT_TRUE(mjpeg);
    // A JPEG starts with the bytes FF D8, which occur nowhere in this buffer.
    std::vector<std::uint8_t> garbage(4096, 0x5a);
    auto damaged = (*mjpeg)->convert(garbage.data(), garbage.size(), 0);
    ASSERT_FALSE(damaged);
    EXPECT_NE(damaged.error().find("JPEG"), std::string::npos) << damaged.error();
    // A good picture after a damaged one still converts.
    test::TempDir dir;
    // Goes through the same converter that just failed, so anything the failure left behind in it
    // would show.
    const CapturedBuffer captured = capture(dir, PixelCode::mjpeg, 64, 48);
    EXPECT_TRUE((*mjpeg)->convert(captured.buffer.data(), captured.buffer.size(), 0));

    EXPECT_FALSE(FrameConverter::create({PixelCode::yuyv, 0, 48}));
}

} // namespace
} // namespace qc::camera
