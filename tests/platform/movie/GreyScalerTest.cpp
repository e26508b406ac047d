/*
 * Writes a movie of two-tone pictures, reads it back from front to back and scales each picture
 * down to grey. The reader has to give every picture once and at its time, ending with an empty
 * result rather than an error. Two sample points, one in each half, show whether the grey levels
 * came through.
 */
#include "platform/movie/GreyScaler.h"
#include "platform/movie/MovieReader.h"
#include "platform/movie/MovieWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qc::movie {
namespace {

// Pictures of `shade` grey on the left half and white on the right, one a second apart shade
// steps from black.
VideoFrame halves(int width, int height, std::uint8_t shade)
{
    // Starting from 0xff leaves the right half white and the fourth byte full, so the loops only
    // set the left half.
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4, 0xff);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < 3; ++c)
                (*pixels)[(std::size_t(y) * width + x) * 4 + c] = shade;
    VideoFrame f;
    f.data = pixels->data();
    f.stride = width * 4;
    f.width = width;
    f.height = height;
    // data is a bare pointer into the vector; owner shares the vector, so the pixels outlive this
    // function.
    f.owner = pixels;
    return f;
}

TEST(GreyScaler, AForwardPassGivesEveryPictureOnceInFullRangeGrey)
{
    qc::test::TempDir dir;
    const auto file = dir.path() / "screen.mov";
    MovieSettings settings;
    settings.video.width = 160;
    settings.video.height = 96;
    settings.video.bitRate = 2'000'000;
    settings.video.frameRate = 10;
    auto writer = MovieWriter::create(file, settings);
    ASSERT_TRUE(writer);
    (*writer)->startSession(0);
    const int count = 20;
    for (int i = 0; i < count; ++i) {
        while (!(*writer)->videoReady())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE((*writer)->appendVideo(halves(160, 96, i < 10 ? 0 : 128), i / 10.0));
    }
    ASSERT_TRUE((*writer)->finish(count / 10.0));

    auto reader = MovieReader::open(file);
    ASSERT_TRUE(reader);
    GreyScaler scaler;
    std::vector<double> times;
    // 80 by 48 is half the movie's size each way, so columns 0 to 39 hold the shade and 40 to 79
    // the white. Columns 10 and 70 lie well away from the border.
    std::vector<std::uint8_t> grey(80 * 48);
    while (true) {
        auto next = (*reader)->nextPicture();
        ASSERT_TRUE(next);
        if (!*next)
            break;
        times.push_back((*next)->time);
        EXPECT_EQ(GreyScaler::pixelSize(**next), std::make_pair(160, 96));
        ASSERT_TRUE(scaler.scale(**next, 80, 48, grey.data()));
        // The time is already pushed, so sizes 1 to 10 stand for i from 0 to 9, the pictures
        // written with shade 0.
        const bool dark = times.size() <= 10;
        // Limited-range code values are spread back to 0...255 before anyone compares them.
        EXPECT_NEAR(grey[24 * 80 + 10], dark ? 0 : 128, 4) << (*next)->time;
        EXPECT_NEAR(grey[24 * 80 + 70], 255, 3) << (*next)->time;
    }
    ASSERT_EQ(times.size(), std::size_t(count));
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(times[i], i / 10.0, 1e-3);
    // A default-made Picture has to be reported as a failure.
    EXPECT_FALSE(scaler.scale(Picture{}, 80, 48, grey.data()));
}

} // namespace
} // namespace qc::movie
