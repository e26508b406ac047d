#include "image/CpuImageOps.h"
#include "image/PlaneOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace qc::render {
namespace {
namespace planestest {

// A plane of varied, deterministic samples with a row stride wider than the row.
struct NoisePlane {
    int width, height, stride;
    std::vector<std::uint8_t> samples;

    NoisePlane(int w, int h) : width(w), height(h), stride(w + 13), samples(static_cast<std::size_t>(stride) * h, 0)
    {
        std::uint32_t state = 987654u + static_cast<std::uint32_t>(w * 31 + h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                state = state * 1664525u + 1013904223u;
                samples[y * stride + x] = static_cast<std::uint8_t>(state >> 24);
            }
    }
    SamplePlane plane() const { return {samples.data(), stride, width, height}; }
};

// The plane as an opaque grey picture: the same samples in each colour channel.
Image grey(const SamplePlane& p)
{
    Image image = Image::allocate({0, 0, p.width, p.height});
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* px = image.mutableRow(y) + x * 4;
            px[0] = px[1] = px[2] = p.data[y * p.stride + x];
            px[3] = 255;
        }
    return image;
}

struct Compared {
    int worst = 0;
    double mean = 0;
};

// The plane against one channel of the picture over its box.
Compared against(const std::vector<std::uint8_t>& plane, int stride, const Image& picture, int c)
{
    Compared out;
    const PixelBox& b = picture.box();
    long long sum = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const int d = int(plane[y * stride + x]) - int(picture.pixel(b.x + x, b.y + y)[c]);
            out.worst = std::max(out.worst, std::abs(d));
            sum += d;
        }
    out.mean = double(sum) / (double(b.width) * b.height);
    return out;
}

// A zoom by `s` about (cx, cy) of a picture w × h.
Affine zoomAbout(double s, double cx, double cy, int w, int h)
{
    return Affine::translate(-cx, -cy).then(Affine::scale(s, s)).then(Affine::translate(w / 2.0, h / 2.0));
}

// A plane resampled equals the grey picture resampled with its edge pixels repeated, sample for
// sample: the same taps, weights and rounding. Odd sides, magnified, shrunk, moved off the grid,
// and views running past every edge.
TEST(PlaneOpsTest, ResampleEqualsThePictureOperation)
{
    const CpuImageOps ops;
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{160, 90}, std::pair{1, 1}}) {
        const NoisePlane source(w, h);
        const Image picture = grey(source.plane());
        const Affine views[] = {zoomAbout(2, w * 0.5, h * 0.5, w, h), zoomAbout(2, w * 0.1, h * 0.9, w, h),
                                zoomAbout(3.3, w * 0.77 + 0.4, h * 0.2 + 0.1, w, h), zoomAbout(0.7, w * 0.5, h * 0.5, w, h),
                                Affine::translate(0.37, -0.61), Affine::translate(-3, 2), Affine{1.5, 0, 0, 0.75, -2.2, 1.3}};
        for (const Affine& view : views) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << ": " << view.a << " " << view.d << " " << view.tx << " " << view.ty);
            const int stride = w + 3;
            std::vector<std::uint8_t> out(static_cast<std::size_t>(stride) * h, 0);
            ASSERT_TRUE(planes::resampled(source.plane(), view, {out.data(), stride, w, h}));
            const Image want = ops.transformed(ops.clamped(picture, {-4 * w, -4 * h, 9 * w, 9 * h}), view, {0, 0, w, h});
            ASSERT_EQ(want.box(), (PixelBox{0, 0, w, h}));
            EXPECT_EQ(against(out, stride, want, 1).worst, 0);
        }
    }
}

// One smear step on a plane equals the picture operation's within a level (it rounds once where
// the picture operation rounds twice), in both rounding directions; a chain of nine, the
// longest smear, stays within two levels and as bright.
TEST(PlaneOpsTest, SmearStepsFollowThePictureOperation)
{
    const CpuImageOps ops;
    const int w = 161, h = 91;
    const NoisePlane source(w, h);
    const Image picture = grey(source.plane());
    const PixelBox box{0, 0, w, h};
    const Affine motions[] = {Affine::translate(2.3, -1.7), Affine::translate(-5, 3), Affine::translate(0.5, 0.25),
                              Affine{1.07, 0, 0, 1.07, -5.5, -3.1}, Affine{0.93, 0, 0, 0.93, 6, 4}};
    for (const Affine& m : motions)
        for (int step : {0, 1}) {
            SCOPED_TRACE(testing::Message() << m.a << " " << m.tx << " " << m.ty << ", step " << step);
            std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 0);
            ASSERT_TRUE(planes::averagedWithMoved(source.plane(), m, {out.data(), w, w, h}, step));
            const Compared c = against(out, w, ops.averagedWithMoved(picture, m, box, step), 0);
            EXPECT_LE(c.worst, 1);
            EXPECT_LT(std::abs(c.mean), 0.2);
        }

    // Nine steps, each twice as far as the last, as the zoom blur lays them.
    std::vector<std::uint8_t> a(source.samples), b(a.size());
    SamplePlane made = source.plane();
    Image whole = picture;
    for (int i = 0; i < 9; ++i) {
        const double k = std::ldexp(1.0, i) / 511.0;
        const Affine m{std::pow(1.2, k), 0, 0, std::pow(1.2, k), -0.2 * w * k * 0.5 + 30 * k, -0.2 * h * k * 0.5};
        std::vector<std::uint8_t>& next = i % 2 ? a : b;
        ASSERT_TRUE(planes::averagedWithMoved(made, m, {next.data(), source.stride, w, h}, i));
        made = {next.data(), source.stride, w, h};
        whole = ops.averagedWithMoved(whole, m, box, i);
    }
    const Compared c = against(std::vector<std::uint8_t>(made.data, made.data + a.size()), source.stride, whole, 2);
    EXPECT_LE(c.worst, 2);
    EXPECT_LT(std::abs(c.mean), 0.2);
}

// Scales and moves of a BGRA picture give the bytes the per-pixel four-tap mix gives (`summed`
// of one copy draws through it): magnified, shrunk, off the grid, reaching past every edge of
// the source into transparency, on boxes that start anywhere on the canvas.
TEST(PlaneOpsTest, PictureResampleKeepsItsBytes)
{
    const CpuImageOps ops;
    Image source = Image::allocate({-7, 5, 61, 37});
    std::uint32_t state = 99;
    for (int y = 5; y < 42; ++y)
        for (int x = 0; x < 61 * 4; x += 4) {
            state = state * 1664525u + 1013904223u;
            std::uint8_t* px = source.mutableRow(y) + x;
            px[3] = static_cast<std::uint8_t>(state >> 24);
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<std::uint8_t>(((state >> (8 * c)) & 0xFF) * px[3] / 255);
        }
    const Affine moves[] = {Affine::scale(2, 2), Affine{2.5, 0, 0, 2.5, -40.3, -12.7}, Affine{0.6, 0, 0, 0.8, 3.2, -1.1},
                            Affine::translate(0.5, 0.25), Affine::translate(-3.7, 9.2), Affine{1.01, 0, 0, 0.99, -0.4, 0.3},
                            Affine{3, 0, 0, 3, -200, -100}};
    const PixelBox withins[] = {{-30, -10, 200, 150}, {0, 0, 40, 30}, {-9, 20, 17, 9}};
    for (const Affine& t : moves)
        for (const PixelBox& within : withins) {
            SCOPED_TRACE(testing::Message() << t.a << " " << t.d << " " << t.tx << " " << t.ty << " in " << within.x << ","
                                            << within.y << " " << within.width << "x" << within.height);
            const ImageOps::Copy copy{t, 1};
            const Image want = ops.summed(source, std::span(&copy, 1), within);
            const Image got = ops.transformed(source, t, within);
            ASSERT_EQ(got.box(), want.box());
            for (int y = got.box().y; y < got.box().bottom(); ++y)
                ASSERT_EQ(std::memcmp(got.row(y), want.row(y), static_cast<std::size_t>(got.box().width) * 4), 0) << "row " << y;
        }
}

// Moves and planes the operations cannot take leave the output untouched and say so.
TEST(PlaneOpsTest, RefusesWhatItCannotDraw)
{
    const NoisePlane source(8, 6);
    std::vector<std::uint8_t> out(48, 7);
    const WritablePlane to{out.data(), 8, 8, 6};
    const Affine refused[] = {Affine{1, 0.2, 0, 1, 0, 0}, Affine::scale(0, 1), Affine::translate(NAN, 0),
                              Affine::translate(1e300, 0)};
    for (const Affine& t : refused) {
        EXPECT_FALSE(planes::resampled(source.plane(), t, to));
        EXPECT_FALSE(planes::averagedWithMoved(source.plane(), t, to, 0));
    }
    EXPECT_FALSE(planes::averagedWithMoved(source.plane(), Affine::translate(1, 0), {out.data(), 8, 7, 6}, 0));
    EXPECT_EQ(out, std::vector<std::uint8_t>(48, 7));
}

} // namespace planestest
} // namespace
} // namespace qc::render
