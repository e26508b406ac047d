/*
 * Draws, places, blurs and blends pictures on the CPU, in 8-bit premultiplied pixels stored b, g,
 * r, a. An image carries its box in canvas coordinates, so an operation settles the box of its
 * result and then fills it row by row; pixels outside a picture count as transparent unless its
 * edges are repeated. The operations keep no state between calls and do not write to their
 * sources. Large generated, transformed, averaged and mirrored pictures are split into bands of
 * rows that run on several threads. directionalBlur is a chain: clamped widens the picture, then
 * averagedWithMoved is applied again and again.
 */
#include "image/CpuImageOps.h"
#include "image/BandThreads.h"
#include "image/PlaneOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace qc::render {

namespace {

using Pixel = std::array<std::uint8_t, 4>; // b, g, r, a, premultiplied

// a·b / 255, rounded.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b)
{
    // Adding t >> 8 stands in for the division by 255 and rounds correctly for byte inputs: 255
    // and 128 give t = 32768, then (32768 + 128) >> 8 = 128.
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint8_t toByte(float v)
{
    // The added half makes the cast round: 0.5 becomes 128. 1.0 gives 255.5, which the clamp
    // brings back to 255.
    return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

Pixel premultiplied(Color c)
{
    // Channels are clamped before the multiplication so that no colour byte exceeds the alpha
    // byte. Half-transparent red, (1, 0, 0, 0.5), becomes {0, 0, 128, 128}.
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {toByte(std::clamp(c.b, 0.0f, 1.0f) * a), toByte(std::clamp(c.g, 0.0f, 1.0f) * a),
            toByte(std::clamp(c.r, 0.0f, 1.0f) * a), toByte(a)};
}

Color mix(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline Pixel fetch(const Image& image, int x, int y)
{
    // right() and bottom() are one past the last pixel. Asking for a place beyond the picture is
    // allowed and gives transparency, which combine and motionBlur rely on.
    const PixelBox& b = image.box();
    if (image.empty() || x < b.x || y < b.y || x >= b.right() || y >= b.bottom())
        return {0, 0, 0, 0};
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline void put(std::uint8_t* p, const Pixel& v)
{
    std::memcpy(p, v.data(), 4);
}


// Copies the part of `source` that lies on row y of `out` and fills the rest of the row with
// transparency.
void copyRow(const Image& source, Image& out, int y)
{
    std::uint8_t* row = out.mutableRow(y);
    const PixelBox& ob = out.box();
    const PixelBox& sb = source.box();
    // Whichever branch is taken, the full width of the row is written. For output columns 0 to 9
    // and source columns 3 to 5, three pixels are cleared, three copied and four cleared.
    if (source.empty() || y < sb.y || y >= sb.bottom()) {
        std::memset(row, 0, static_cast<std::size_t>(ob.width) * 4);
        return;
    }
    const int l = std::max(ob.x, sb.x), r = std::min(ob.right(), sb.right());
    if (r <= l) {
        std::memset(row, 0, static_cast<std::size_t>(ob.width) * 4);
        return;
    }
    if (l > ob.x)
        std::memset(row, 0, static_cast<std::size_t>(l - ob.x) * 4);
    std::memcpy(row + (l - ob.x) * 4, source.pixel(l, y), static_cast<std::size_t>(r - l) * 4);
    if (r < ob.right())
        std::memset(row + (r - ob.x) * 4, 0, static_cast<std::size_t>(ob.right() - r) * 4);
}

// The columns [l, r) of row y that `image` covers, clipped to [from, to).
inline bool span(const Image& image, int y, int from, int to, int& l, int& r)
{
    const PixelBox& b = image.box();
    if (image.empty() || y < b.y || y >= b.bottom())
        return false;
    l = std::max(from, b.x);
    r = std::min(to, b.right());
    return r > l;
}

// Pixel by pixel over `box`, for the operations that are not on the per-frame path.
template <class F>
Image combine(PixelBox box, const Image& a, const Image& b, F&& op)
{
    Image out = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        std::uint8_t* row = out.mutableRow(y);
        for (int x = box.x; x < box.right(); ++x)
            put(row + (x - box.x) * 4, op(fetch(a, x, y), fetch(b, x, y)));
    }
    return out;
}

// Box sizes whose three passes together approximate a gaussian of sigma.
std::array<int, 3> boxRadii(double sigma)
{
    // The box width that, used three times, has the variance of the gaussian. It is usually not a
    // whole odd number, so the odd widths around it are mixed; an odd width keeps a pass centred
    // on its pixel.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // m is how many of the three passes take the lower width. For sigma = 10 the ideal is about
    // 20.02, so lower is 19, upper 21, and m rounds 1.5 to 2, which gives the radii 9, 9 and 10.
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One running-sum box pass over `count` values spaced `step` apart (4 channels each).
void boxPass(float* data, int count, std::ptrdiff_t step, int radius, std::vector<float>& scratch)
{
    if (radius <= 0 || count <= 0)
        return;
    // Results are written over the input, so the values are read from a copy; one leaving the
    // window later would otherwise be blurred already.
    scratch.assign(static_cast<std::size_t>(count) * 4, 0.0f);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            scratch[i * 4 + c] = data[i * step + c];
    // Places beyond the ends count as zero while the divisor stays the full window, so the picture
    // fades into its margin. With radius 1 the values 0, 3, 0 become 1, 1, 1.
    const float norm = 1.0f / float(2 * radius + 1);
    float sum[4] = {0, 0, 0, 0};
    // Fills the window as it stands for index -1, so the loop below can treat index 0 like the
    // rest: add the value entering, drop the one leaving. The work per value does not grow with
    // the radius.
    for (int i = -radius - 1; i < radius; ++i)
        if (i >= 0 && i < count)
            for (int c = 0; c < 4; ++c)
                sum[c] += scratch[i * 4 + c];
    for (int i = 0; i < count; ++i) {
        const int add = i + radius, drop = i - radius - 1;
        for (int c = 0; c < 4; ++c) {
            if (add < count)
                sum[c] += scratch[add * 4 + c];
            if (drop >= 0)
                sum[c] -= scratch[drop * 4 + c];
            data[i * step + c] = sum[c] * norm;
        }
    }
}

// Channel values in floating point (4 a pixel, rows of `box` one after another) rounded into
// a new image covering `box`.
Image rounded(PixelBox box, const std::vector<float>& data)
{
    Image out = Image::allocate(box);
    for (int y = 0; y < box.height; ++y) {
        std::uint8_t* row = out.mutableRow(box.y + y);
        const float* src = data.data() + static_cast<std::size_t>(y) * box.width * 4;
        for (int i = 0; i < box.width * 4; ++i)
            row[i] = static_cast<std::uint8_t>(std::clamp(src[i] + 0.5f, 0.0f, 255.0f));
    }
    return out;
}

// Runs fn(firstRow, endRow) over bands of the rows [first, first + count), one band per core
// for large pictures, on the band threads and the calling thread.
template <class F>
void forRowBands(int first, int count, std::size_t pixelsPerRow, F&& fn)
{
    const std::size_t pixels = pixelsPerRow * static_cast<std::size_t>(std::max(count, 0));
    // One band per 65536 pixels, up to bandThreads(): 512 x 512 gives 4 bands where that many are
    // allowed, and less than two bands' worth stays on the calling thread.
    const int bands = static_cast<int>(std::clamp<std::size_t>(pixels / (256 * 256), 1, static_cast<std::size_t>(bandThreads())));
    if (bands <= 1 || count < 2 * bands) {
        fn(first, first + count);
        return;
    }
    // Neighbouring bands share a boundary, so no row is skipped or done twice: 10 rows in 4 bands
    // start at 0, 2, 5 and 7 and end at 10. The wider type keeps the product from overflowing.
    const auto bandStart = [&](int b) { return first + static_cast<int>(static_cast<long long>(count) * b / bands); };
    runBands(bands, [&](int b) { fn(bandStart(b), bandStart(b + 1)); });
}

// Every pixel of `box` from a function of its centre. Pixels do not depend on each other, so
// large pictures (a 4K canvas background, made before an export's first frame) are made in bands
// side by side.
template <class F>
Image generate(PixelBox box, F&& colourAt)
{
    // colourAt may run on several threads at once, so it must not change anything it shares. Pixel
    // 0 is asked for at its centre, 0.5.
    Image out = Image::allocate(box);
    forRowBands(box.y, box.height, static_cast<std::size_t>(std::max(box.width, 0)), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            std::uint8_t* row = out.mutableRow(y);
            for (int x = box.x; x < box.right(); ++x)
                put(row + (x - box.x) * 4, colourAt(x + 0.5, y + 0.5));
        }
    });
    return out;
}

// The pixels a picture covers once moved by `t`.
PixelBox movedBox(const Image& source, const Affine& t)
{
    const PixelBox& sb = source.box();
    return PixelBox::covering(t.mapRect({double(sb.x), double(sb.y), double(sb.width), double(sb.height)}));
}

// Bilinear samples of `source` moved by the invertible `t`, one per pixel of `box`: calls
// emit(x, y, v) with the four premultiplied channels weighted in 16.16 fixed point (255 × 65536
// at most), pixels outside the picture counting as transparent.
template <class Emit>
void resample(const Image& source, const Affine& t, PixelBox box, Emit&& emit)
{
    const PixelBox& sb = source.box();
    // Works backwards from the output: the inverse takes a pixel centre into the source, and the
    // half taken off turns that place into an index whose floor and fraction pick four neighbours
    // and their weights.
    const Affine inv = t.inverted();
    // Source pixel (sx, sy), or transparency outside the picture.
    auto tap = [&](int sx, int sy) -> const std::uint8_t* {
        static constexpr std::uint8_t clear[4] = {0, 0, 0, 0};
        if (sx < sb.x || sy < sb.y || sx >= sb.right() || sy >= sb.bottom())
            return clear;
        return source.pixel(sx, sy);
    };
    auto weigh = [](const std::uint8_t* p00, const std::uint8_t* p10, const std::uint8_t* p01, const std::uint8_t* p11,
                    int fx, int fy, std::uint32_t* v) {
        // The weights add up to 256 x 256 = 65536, so the sums fit in 32 bits. With fx = fy = 128
        // each neighbour counts 16384, a quarter.
        const std::uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
        for (int c = 0; c < 4; ++c)
            v[c] = p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11;
    };
    std::uint32_t v[4];

    if (t.isAxisAligned()) {
        // Without rotation or shear the source column depends on x alone, so columns and weights
        // are worked out once for all rows.
        std::vector<int> columns(static_cast<std::size_t>(box.width)), weights(static_cast<std::size_t>(box.width));
        for (int x = 0; x < box.width; ++x) {
            const double u = inv.a * (box.x + x + 0.5) + inv.tx - 0.5;
            const double f = std::floor(u);
            columns[x] = static_cast<int>(f);
            weights[x] = static_cast<int>((u - f) * 256.0 + 0.5);
            // Rounding can carry a weight to a full 256, which belongs to the next column: u =
            // 2.999 gives column 2 with weight 256, turned into column 3 with weight 0.
            if (weights[x] == 256) {
                ++columns[x];
                weights[x] = 0;
            }
        }
        for (int y = box.y; y < box.bottom(); ++y) {
            const double vv = inv.d * (y + 0.5) + inv.ty - 0.5;
            const double fv = std::floor(vv);
            int y0 = static_cast<int>(fv);
            int fy = static_cast<int>((vv - fv) * 256.0 + 0.5);
            if (fy == 256) {
                ++y0;
                fy = 0;
            }
            // With both rows inside the picture, the inner columns read them directly and the
            // bounds-checked tap is left for the edges.
            const bool rowsInside = y0 >= sb.y && y0 + 1 < sb.bottom();
            const std::uint8_t* r0 = rowsInside ? source.row(y0) : nullptr;
            const std::uint8_t* r1 = rowsInside ? source.row(y0 + 1) : nullptr;
            for (int x = 0; x < box.width; ++x) {
                const int x0 = columns[x], fx = weights[x];
                if (rowsInside && x0 >= sb.x && x0 + 1 < sb.right()) {
                    const std::uint8_t* a = r0 + (x0 - sb.x) * 4;
                    const std::uint8_t* b = r1 + (x0 - sb.x) * 4;
                    weigh(a, a + 4, b, b + 4, fx, fy, v);
                } else {
                    weigh(tap(x0, y0), tap(x0 + 1, y0), tap(x0, y0 + 1), tap(x0 + 1, y0 + 1), fx, fy, v);
                }
                emit(box.x + x, y, v);
            }
        }
        return;
    }

    for (int y = box.y; y < box.bottom(); ++y) {
        for (int x = box.x; x < box.right(); ++x) {
            // Rotation or shear makes both source coordinates depend on x and y, so each pixel is
            // mapped on its own. Its weights are cut off rather than rounded, and the four still
            // add up to 65536.
            const PointF p = inv.map({x + 0.5, y + 0.5});
            const double u = p.x - 0.5, vv = p.y - 0.5;
            const double fu = std::floor(u), fv = std::floor(vv);
            const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
            weigh(tap(x0, y0), tap(x0 + 1, y0), tap(x0, y0 + 1), tap(x0 + 1, y0 + 1), static_cast<int>((u - fu) * 256.0),
                  static_cast<int>((vv - fv) * 256.0), v);
            emit(x, y, v);
        }
    }
}

} // namespace

Image CpuImageOps::solid(PixelBox box, Color color) const
{
    const Pixel p = premultiplied(color);
    Image out = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        std::uint8_t* row = out.mutableRow(y);
        for (int x = 0; x < box.width; ++x)
            put(row + x * 4, p);
    }
    return out;
}

Image CpuImageOps::linearGradient(PixelBox box, PointF p0, Color c0, PointF p1, Color c1) const
{
    // t is the pixel's projection onto the line from p0 to p1 as a fraction of its length: from
    // (0, 0) to (100, 0), a centre at x = 25.5 gets 0.255. Beyond the ends the end colours go on.
    // If the points coincide, there is no length to divide by and c0 fills the box.
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double length2 = dx * dx + dy * dy;
    return generate(box, [&](double x, double y) {
        const double t = length2 > 0 ? std::clamp(((x - p0.x) * dx + (y - p0.y) * dy) / length2, 0.0, 1.0) : 0.0;
        return premultiplied(mix(c0, c1, static_cast<float>(t)));
    });
}

Image CpuImageOps::radialGradient(PixelBox box, PointF centre, double r0, Color c0, double r1, Color c1) const
{
    return generate(box, [&](double x, double y) {
        const double d = std::hypot(x - centre.x, y - centre.y);
        // With r0 = 10 and r1 = 30 a distance of 20 gives 0.5. When r1 is not larger than r0 the
        // division is avoided and a hard edge is drawn at r0, c0 inside and c1 from there on.
        double t = r1 > r0 ? (d - r0) / (r1 - r0) : (d < r0 ? 0.0 : 1.0);
        t = std::clamp(t, 0.0, 1.0);
        return premultiplied(mix(c0, c1, static_cast<float>(t)));
    });
}

Image CpuImageOps::roundedRectangle(RectF rect, double radius, Color color) const
{
    const PixelBox box = PixelBox::covering(rect);
    // A radius above half the shorter side would make the corner circles overlap: 50 on a 100 x 40
    // rectangle is cut to 20.
    const double r = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
    const Color base = color;
    return generate(box, [&](double x, double y) {
        // Signed distance from the pixel centre to the rounded outline.
        const double cx = std::clamp(x, rect.x + r, rect.right() - r);
        const double cy = std::clamp(y, rect.y + r, rect.bottom() - r);
        // Along the straight sides the nearest side gives the distance, negative inside. In a
        // corner square (cx, cy) is the centre of the corner's circle, and the distance is
        // measured to that circle instead.
        const double inside = std::min({x - rect.x, rect.right() - x, y - rect.y, rect.bottom() - y});
        double distance = -inside;
        if ((x < rect.x + r || x > rect.right() - r) && (y < rect.y + r || y > rect.bottom() - r))
            distance = std::hypot(x - cx, y - cy) - r;
        // Softens the edge over one pixel: a centre on the outline gets 0.5, half a pixel inside
        // full cover, half a pixel outside none. Scaling the alpha is enough, as premultiplied
        // dims the colours with it.
        const double coverage = std::clamp(0.5 - distance, 0.0, 1.0);
        Color c = base;
        c.a = static_cast<float>(c.a * coverage);
        return premultiplied(c);
    });
}

// Tries the cheap ways first: a whole-pixel move crops the relabelled picture without resampling,
// a scale or move goes to planes::resampledPixels, and resample does what that declines. The
// result is the part of the moved picture inside within, empty when the transform cannot be
// inverted.
Image CpuImageOps::transformed(const Image& source, const Affine& t, PixelBox within) const
{
    if (source.empty() || !t.invertible())
        return {};
    const PixelBox& sb = source.box();
    // Whole-pixel moves keep the pixels as they are.
    if (t.a == 1 && t.d == 1 && t.b == 0 && t.c == 0 && t.tx == std::round(t.tx) && t.ty == std::round(t.ty))
        return cropped(source.movedTo(sb.x + static_cast<int>(t.tx), sb.y + static_cast<int>(t.ty)), within);

    const PixelBox box = movedBox(source, t).intersected(within);
    if (box.empty())
        return {};
    Image out = Image::allocate(box);
    // Every output row depends on the source alone: bands of rows are resampled side by side.
    forRowBands(box.y, box.height, static_cast<std::size_t>(box.width), [&](int from, int to) {
        // Scales and moves (the zoom, the placement on a canvas) row by row in vector loops.
        if (t.isAxisAligned() &&
            planes::resampledPixels({source.pixel(sb.x, sb.y), source.stride(), sb.width, sb.height}, sb.x, sb.y, t,
                                    {out.mutableRow(from), out.stride(), box.width, to - from}, box.x, from))
            return;
        // Adding 32768, half of 65536, before the shift rounds the fixed-point sum to the nearest
        // level.
        resample(source, t, PixelBox{box.x, from, box.width, to - from}, [&](int x, int y, const std::uint32_t* v) {
            std::uint8_t* dst = out.mutableRow(y) + (x - box.x) * 4;
            for (int c = 0; c < 4; ++c)
                dst[c] = static_cast<std::uint8_t>((v[c] + 32768) >> 16);
        });
    });
    return out;
}

// Copies no pixels: the result points into the source's memory with the same stride and carries
// its owner along, so a later write to those pixels would show in both. A box that misses the
// picture gives an empty image.
Image CpuImageOps::cropped(const Image& source, PixelBox box) const
{
    const PixelBox inside = source.box().intersected(box);
    if (inside.empty() || source.empty())
        return {};
    if (inside == source.box())
        return source;
    return Image::wrap(inside, source.pixel(inside.x, inside.y), source.stride(), source.owner());
}

Image CpuImageOps::clamped(const Image& source, PixelBox box) const
{
    if (source.empty() || box.empty())
        return {};
    const PixelBox& sb = source.box();
    Image out = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        // Rows above or below the picture read its first or last row.
        const std::uint8_t* src = source.row(std::clamp(y, sb.y, sb.bottom() - 1));
        std::uint8_t* row = out.mutableRow(y);
        // Left of the picture, its first column repeated; then its own pixels; then its last.
        int x = box.x;
        for (; x < box.right() && x < sb.x; ++x)
            std::memcpy(row + (x - box.x) * 4, src, 4);
        // For source columns 0 to 9 and a box from -2 up to 12, column 0 is written twice, then
        // the ten own columns, then column 9 twice. With the box wholly to one side, end is not
        // beyond x and the middle copy is skipped.
        const int end = std::min(box.right(), sb.right());
        if (end > x) {
            std::memcpy(row + (x - box.x) * 4, src + (x - sb.x) * 4, static_cast<std::size_t>(end - x) * 4);
            x = end;
        }
        for (; x < box.right(); ++x)
            std::memcpy(row + (x - box.x) * 4, src + (sb.width - 1) * 4, 4);
    }
    return out;
}

Image CpuImageOps::colorMatrix(const Image& source, const ColorMatrix& m) const
{
    if (source.empty())
        return {};
    const PixelBox& box = source.box();
    Image out = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* row = out.mutableRow(y);
        for (int x = 0; x < box.width; ++x) {
            const std::uint8_t* p = in + x * 4;
            const float a = p[3] / 255.0f;
            // The matrix works on straight colours, so the alpha is divided out first: a stored
            // red of 64 under alpha 128 is 0.5. Fully transparent pixels enter as zeros, so the
            // bias alone decides what they become.
            const float un = a > 0 ? 1.0f / (a * 255.0f) : 0.0f;
            const float c[4] = {p[2] * un, p[1] * un, p[0] * un, a};
            auto dot = [&](const float* v, float bias) { return v[0] * c[0] + v[1] * c[1] + v[2] * c[2] + v[3] * c[3] + bias; };
            Color result{dot(m.r, m.bias[0]), dot(m.g, m.bias[1]), dot(m.b, m.bias[2]), dot(m.a, m.bias[3])};
            put(row + x * 4, premultiplied(result));
        }
    }
    return out;
}

Image CpuImageOps::gaussian(const Image& source, double sigma) const
{
    if (source.empty())
        return {};
    // Written as a negated comparison so that a NaN sigma returns the source too.
    if (!(sigma > 0.3))
        return source;
    // The blur spreads beyond the picture, so the result grows by three sigma on each side. For
    // sigma = 10 that is 30 pixels, enough for the radii 9 + 9 + 10 = 28 of the three passes.
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    const PixelBox& sb = source.box();
    const PixelBox box{sb.x - reach, sb.y - reach, sb.width + 2 * reach, sb.height + 2 * reach};
    std::vector<float> data(static_cast<std::size_t>(box.width) * box.height * 4, 0.0f);
    for (int y = sb.y; y < sb.bottom(); ++y) {
        const std::uint8_t* in = source.row(y);
        float* dst = data.data() + (static_cast<std::size_t>(y - box.y) * box.width + (sb.x - box.x)) * 4;
        for (int i = 0; i < sb.width * 4; ++i)
            dst[i] = in[i];
    }
    std::vector<float> scratch;
    // Each radius blurs the rows, then the columns, whose neighbours lie a full buffer row apart,
    // hence the larger step. The data stays in floats so that rounding happens once, at the end.
    for (int radius : boxRadii(sigma)) {
        for (int y = 0; y < box.height; ++y)
            boxPass(data.data() + static_cast<std::size_t>(y) * box.width * 4, box.width, 4, radius, scratch);
        for (int x = 0; x < box.width; ++x)
            boxPass(data.data() + static_cast<std::size_t>(x) * 4, box.height, static_cast<std::ptrdiff_t>(box.width) * 4, radius, scratch);
    }
    return rounded(box, data);
}

Image CpuImageOps::motionBlur(const Image& source, double radius, double angle) const
{
    if (source.empty() || !(radius >= 0.5))
        return source;
    const double dx = std::cos(angle), dy = std::sin(angle);
    // Keeps the taps at most a pixel apart: a radius of 2.5 gives 7 taps from -2.5 to 2.5. The
    // radius is at least 0.5 here, so there are 3 taps or more and taps - 1 is not zero.
    const int taps = static_cast<int>(std::ceil(radius)) * 2 + 1;
    const PixelBox& sb = source.box();
    const int gx = static_cast<int>(std::ceil(std::abs(dx) * radius)), gy = static_cast<int>(std::ceil(std::abs(dy) * radius));
    const PixelBox box{sb.x - gx, sb.y - gy, sb.width + 2 * gx, sb.height + 2 * gy};
    Image out = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        std::uint8_t* row = out.mutableRow(y);
        for (int x = box.x; x < box.right(); ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < taps; ++k) {
                const double s = -radius + 2 * radius * k / (taps - 1);
                // Takes the nearest pixel instead of blending neighbours. Taps off the picture add
                // nothing yet count in the divisor, so the edges fade.
                const Pixel p = fetch(source, x + static_cast<int>(std::lround(s * dx)), y + static_cast<int>(std::lround(s * dy)));
                for (int c = 0; c < 4; ++c)
                    sum[c] += p[c];
            }
            for (int c = 0; c < 4; ++c)
                row[(x - box.x) * 4 + c] = static_cast<std::uint8_t>((sum[c] + taps / 2) / taps);
        }
    }
    return out;
}

// Premultiplied pixels combine as top + bottom x (1 - top alpha): 100 with alpha 128 over an
// opaque 200 gives 100 + 100 = 200. The bottom row is copied first, so whatever top leaves
// uncovered is already in place.
Image CpuImageOps::over(const Image& top, const Image& bottom) const
{
    if (top.empty())
        return bottom;
    if (bottom.empty())
        return top;
    const PixelBox box = top.box().united(bottom.box());
    Image out = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        copyRow(bottom, out, y);
        int l = 0, r = 0;
        if (!span(top, y, box.x, box.right(), l, r))
            continue;
        const std::uint8_t* src = top.pixel(l, y);
        std::uint8_t* dst = out.mutableRow(y) + (l - box.x) * 4;
        for (int x = 0; x < r - l; ++x, src += 4, dst += 4) {
            const std::uint32_t a = src[3];
            if (a == 255) {
                std::memcpy(dst, src, 4);
            } else if (a != 0) {
                const std::uint32_t keep = 255 - a;
                for (int c = 0; c < 4; ++c)
                    dst[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, src[c] + mul255(dst[c], keep)));
            }
        }
    }
    return out;
}

Image CpuImageOps::add(const Image& top, const Image& bottom) const
{
    // Alpha is added like the colours, and sums stop at 255: 200 + 100 gives 255, not a wrapped
    // 44.
    return combine(top.box().united(bottom.box()), top, bottom, [](Pixel t, Pixel b) {
        Pixel o;
        for (int c = 0; c < 4; ++c)
            o[c] = static_cast<std::uint8_t>(std::min(255, t[c] + b[c]));
        return o;
    });
}

Image CpuImageOps::multiply(const Image& top, const Image& bottom) const
{
    return combine(top.box().united(bottom.box()), top, bottom, [](Pixel t, Pixel b) {
        Pixel o;
        const std::uint32_t ta = t[3], ba = b[3];
        // The two extra terms let one picture through where the other is transparent: with b and
        // its alpha at 0 the sum is t alone. Two opaque values of 128 give 64.
        for (int c = 0; c < 3; ++c)
            o[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(
                255, mul255(t[c], b[c]) + mul255(t[c], 255 - ba) + mul255(b[c], 255 - ta)));
        o[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, ta + ba - mul255(ta, ba)));
        return o;
    });
}

Image CpuImageOps::sourceOut(const Image& source, const Image& mask) const
{
    // The mask's alpha alone counts: opaque removes the source and clear keeps it. Outside the
    // mask's box fetch gives 0, which leaves the source whole.
    return combine(source.box(), source, mask, [](Pixel s, Pixel m) {
        Pixel o;
        for (int c = 0; c < 4; ++c)
            o[c] = static_cast<std::uint8_t>(mul255(s[c], 255u - m[3]));
        return o;
    });
}

Image CpuImageOps::blendWithMask(const Image& foreground, const Image& background, const Image& mask) const
{
    // The foreground can show only where both it and the mask have pixels; elsewhere the
    // background stays, and it is covered in full by the result.
    const PixelBox shown = foreground.box().intersected(mask.box());
    const PixelBox box = background.box().united(shown);
    if (box.empty())
        return {};
    Image out = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        copyRow(background, out, y);
        if (shown.empty() || y < shown.y || y >= shown.bottom())
            continue;
        const std::uint8_t* fg = foreground.pixel(shown.x, y);
        const std::uint8_t* m = mask.pixel(shown.x, y);
        std::uint8_t* dst = out.mutableRow(y) + (shown.x - box.x) * 4;
        for (int x = 0; x < shown.width; ++x, fg += 4, m += 4, dst += 4) {
            const std::uint32_t k = m[3];
            if (k == 255) {
                std::memcpy(dst, fg, 4);
            } else if (k != 0) {
                // The two rounded parts are at most k and 255 - k, so their sum fits a byte
                // without a min.
                for (int c = 0; c < 4; ++c)
                    dst[c] = static_cast<std::uint8_t>(mul255(fg[c], k) + mul255(dst[c], 255 - k));
            }
        }
    }
    return out;
}

Image CpuImageOps::summed(const Image& source, std::span<const Copy> copies, PixelBox within) const
{
    if (source.empty())
        return {};
    // The first loop over the copies finds the size. The second skips copies under the same
    // conditions, so what it draws falls inside this box.
    PixelBox box;
    for (const Copy& copy : copies)
        if (copy.weight > 0 && copy.transform.invertible())
            box = box.united(movedBox(source, copy.transform).intersected(within));
    if (box.empty())
        return {};
    std::vector<float> sum(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 4, 0.0f);
    for (const Copy& copy : copies) {
        if (!(copy.weight > 0) || !copy.transform.invertible())
            continue;
        const PixelBox part = movedBox(source, copy.transform).intersected(box);
        if (part.empty())
            continue;
        // Applies the copy's weight and undoes the 16.16 scale of resample in one factor. The
        // weights are not brought to a sum of 1: two copies at 0.5 keep the brightness, two at 1
        // double it up to the cut at 255.
        const float weight = static_cast<float>(copy.weight / 65536.0);
        resample(source, copy.transform, part, [&](int x, int y, const std::uint32_t* v) {
            float* dst = sum.data() + (static_cast<std::size_t>(y - box.y) * box.width + (x - box.x)) * 4;
            for (int c = 0; c < 4; ++c)
                dst[c] += static_cast<float>(v[c]) * weight;
        });
    }
    return rounded(box, sum);
}

// Zoom framing and zoom motion blur.

namespace {

// For every output column (or row), the two source columns a bilinear tap reads, clamped to
// the source, and the weight of the second in 1/256.
struct Taps {
    std::vector<int> near, far, weight;
};

Taps clampedTaps(int outStart, int outCount, double scale, double offset, int sourceStart, int sourceCount)
{
    Taps taps;
    taps.near.resize(static_cast<std::size_t>(outCount));
    taps.far.resize(static_cast<std::size_t>(outCount));
    taps.weight.resize(static_cast<std::size_t>(outCount));
    const int last = sourceStart + sourceCount - 1;
    for (int i = 0; i < outCount; ++i) {
        // scale and offset come from the inverse motion. With scale 1, offset -0.25 and both
        // starts at 0, output 3 gives u = 2.75: near 2, far 3, weight 192.
        const double u = scale * (outStart + i + 0.5) + offset - 0.5;
        const double f = std::floor(u);
        int w = static_cast<int>((u - f) * 256.0 + 0.5);
        // Clamped while still a double, since a far-off place might not fit an int. One step is
        // kept beyond either end: there near and far both become the edge pixel, so the weight
        // makes no difference.
        int n = static_cast<int>(std::clamp(f, double(sourceStart) - 1, double(last) + 1));
        if (w == 256) {
            ++n;
            w = 0;
        }
        taps.near[i] = std::clamp(n, sourceStart, last) - sourceStart;
        taps.far[i] = std::clamp(n + 1, sourceStart, last) - sourceStart;
        taps.weight[i] = w;
    }
    return taps;
}

// p + (q − p)·w/256 for the four bytes of a pixel at once, two bytes in each half-word.
inline std::uint32_t lerpPixel(std::uint32_t p, std::uint32_t q, std::uint32_t w)
{
    // The masks leave 8 empty bits above each byte, room for its product with 256. For 100 and 200
    // with w = 64 a byte becomes (19200 + 12800 + 128) >> 8 = 125.
    const std::uint32_t keep = 256 - w;
    // Rounded to the nearest level (255 × 256 + 128 still fits each half-word): truncating
    // would darken every resampled copy by half a level.
    const std::uint32_t rb = (((p & 0x00FF00FFu) * keep + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    // These bytes were shifted down before the product, which leaves them 8 bits up again, so the
    // mask alone finishes them.
    const std::uint32_t ga = (((p >> 8) & 0x00FF00FFu) * keep + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return rb | ga;
}

} // namespace

// Averages the source half and half with a copy of itself moved by motion. Outside its box the
// unmoved picture is transparent while the moved one repeats its edges, so directionalBlur widens
// its picture first. A motion that turns, shears, cannot be inverted or is not finite gives the
// cropped source.
Image CpuImageOps::averagedWithMoved(const Image& source, const Affine& motion, PixelBox within, int step) const
{
    // The mean of two bytes lies half-way between two levels half the time: rounding it the
    // same way in every step of a chain would brighten the result by up to a level, so the
    // steps take turns rounding up and down.
    const bool roundUp = step % 2 == 0;
    const std::uint8_t half = roundUp ? 1 : 0;
    const auto mean = [roundUp](std::uint32_t a, std::uint32_t b) {
        // Averages four bytes at once. The mask drops the low bit of each difference so the shift
        // cannot push it into the byte below. For 3 and 4, rounding up gives 7 - 3 = 4 and
        // rounding down 0 + 3 = 3.
        const std::uint32_t odd = ((a ^ b) & 0xFEFEFEFEu) >> 1;
        return roundUp ? (a | b) - odd : (a & b) + odd;
    };
    if (source.empty() || within.empty())
        return {};
    if (!motion.invertible() || !motion.isAxisAligned() || !std::isfinite(motion.a) || !std::isfinite(motion.d) ||
        !std::isfinite(motion.tx) || !std::isfinite(motion.ty))
        return cropped(source, within);
    const PixelBox& sb = source.box();
    const Affine inv = motion.inverted();
    const Taps columns = clampedTaps(within.x, within.width, inv.a, inv.tx, sb.x, sb.width);
    const Taps rows = clampedTaps(within.y, within.height, inv.d, inv.ty, sb.y, sb.height);
    // For a plain move, the output columns whose two taps both lie inside the source: source
    // column = output column + k, the same weight everywhere.
    struct Shift {
        int first = 0, end = 0, k = 0;
        std::uint32_t fx = 0;
    };
    std::optional<Shift> shift;
    if (inv.a == 1 && std::abs(inv.tx) < 1e7) {
        const double whole = std::floor(inv.tx);
        Shift s;
        s.k = static_cast<int>(whole);
        s.fx = static_cast<std::uint32_t>((inv.tx - whole) * 256.0 + 0.5);
        if (s.fx == 256) {
            ++s.k;
            s.fx = 0;
        }
        // A tap also reads the next column, so the last source column is left out. With output and
        // source both 0 to 99 and inv.tx = -2.25, k is -3 and the weight 192; the stretch runs
        // from 3 up to 100, and columns 0 to 2 use the clamped taps.
        s.first = std::max(0, sb.x - within.x - s.k);
        s.end = std::min(within.width, sb.right() - 1 - within.x - s.k);
        if (s.first < s.end)
            shift = s;
    }
    Image out = Image::allocate(within);
    forRowBands(within.y, within.height, static_cast<std::size_t>(within.width), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            copyRow(source, out, y); // the unmoved picture, transparent outside its box
            // The row now holds the unmoved pixels, which the loops below read back from dst and
            // average in place.
            std::uint32_t* dst = reinterpret_cast<std::uint32_t*>(out.mutableRow(y));
            const int i = y - within.y;
            const auto* r0 = reinterpret_cast<const std::uint32_t*>(source.row(sb.y + rows.near[i]));
            const auto* r1 = reinterpret_cast<const std::uint32_t*>(source.row(sb.y + rows.far[i]));
            const std::uint32_t fy = static_cast<std::uint32_t>(rows.weight[i]);
            int x = 0;
            if (shift) {
                // A plain move: the same weights all along the row, neighbouring source pixels
                // for neighbouring output pixels, byte by byte in a loop the compiler vectorises.
                const int first = std::clamp(shift->first, 0, within.width), end = std::clamp(shift->end, first, within.width);
                for (; x < first; ++x) {
                    const int n = columns.near[x], f = columns.far[x];
                    const std::uint32_t moved = lerpPixel(lerpPixel(r0[n], r0[f], shift->fx), lerpPixel(r1[n], r1[f], shift->fx), fy);
                    dst[x] = mean(dst[x], moved);
                }
                // Across, then down, in 16-bit steps (255 × 256 + 128 still fits).
                const std::uint16_t keepX = static_cast<std::uint16_t>(256 - shift->fx), takeX = static_cast<std::uint16_t>(shift->fx);
                const std::uint16_t keepY = static_cast<std::uint16_t>(256 - fy), takeY = static_cast<std::uint16_t>(fy);
                const int column = within.x + first + shift->k - sb.x;
                const std::uint8_t* a = reinterpret_cast<const std::uint8_t*>(r0 + column);
                const std::uint8_t* c = reinterpret_cast<const std::uint8_t*>(r1 + column);
                std::uint8_t* o = reinterpret_cast<std::uint8_t*>(dst + first);
                const int bytes = (end - first) * 4;
                // A copy of its own: the bytes written could otherwise be the rounding that
                // the lambda holds by reference, read again for every byte, and the loop would
                // not be vectorised.
                const std::uint16_t rounding = half;
                // a[k + 4] is the same channel one pixel to the right. The roundings match those
                // of lerpPixel and mean, so no seam shows where this loop meets its neighbours.
                for (int k = 0; k < bytes; ++k) {
                    const std::uint16_t top = static_cast<std::uint16_t>(static_cast<std::uint16_t>(a[k] * keepX + a[k + 4] * takeX + 128) >> 8);
                    const std::uint16_t bottom = static_cast<std::uint16_t>(static_cast<std::uint16_t>(c[k] * keepX + c[k + 4] * takeX + 128) >> 8);
                    const std::uint16_t moved = static_cast<std::uint16_t>(static_cast<std::uint16_t>(top * keepY + bottom * takeY + 128) >> 8);
                    o[k] = static_cast<std::uint8_t>((o[k] + moved + rounding) >> 1);
                }
                x = end;
            }
            // Finishes the row, or does the whole of it when there is no plain shift, as for a
            // zoom.
            for (; x < within.width; ++x) {
                const int n = columns.near[x], f = columns.far[x];
                const std::uint32_t fx = static_cast<std::uint32_t>(columns.weight[x]);
                const std::uint32_t moved = lerpPixel(lerpPixel(r0[n], r0[f], fx), lerpPixel(r1[n], r1[f], fx), fy);
                dst[x] = mean(dst[x], moved);
            }
        }
    });
    return out;
}

Image CpuImageOps::mirrored(const Image& core, PixelBox box) const
{
    if (core.empty() || box.empty())
        return {};
    const PixelBox& cb = core.box();
    // One mirrored copy on every side, then the copies' edge pixels repeat.
    const auto reflect = [](int v, int start, int size) {
        // For start 0 and size 4, -1 gives 0, -4 gives 3, 4 gives 3 and 7 gives 0; 8 is held at 7
        // and gives 0 too.
        v = std::clamp(v, start - size, start + 2 * size - 1);
        if (v < start)
            v = 2 * start - 1 - v;
        else if (v >= start + size)
            v = 2 * (start + size) - 1 - v;
        return v - start;
    };
    std::vector<int> columns(static_cast<std::size_t>(box.width));
    for (int x = 0; x < box.width; ++x)
        columns[x] = reflect(box.x + x, cb.x, cb.width);
    Image out = Image::allocate(box);
    forRowBands(box.y, box.height, static_cast<std::size_t>(box.width), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const std::uint8_t* src = core.row(cb.y + reflect(y, cb.y, cb.height));
            std::uint8_t* dst = out.mutableRow(y);
            for (int x = 0; x < box.width; ++x)
                std::memcpy(dst + x * 4, src + columns[x] * 4, 4);
        }
    });
    return out;
}

} // namespace qc::render

namespace qc::render {

// Lays evenly spaced copies along the angle by doubling: a step averages the result with itself
// moved twice as far as the step before, so 3 steps do the work of 8 copies of equal weight.
Image CpuImageOps::directionalBlur(const Image& source, double spread, double angle, PixelBox within) const
{
    if (source.empty() || within.empty())
        return {};
    if (!(spread >= 1) || !std::isfinite(spread) || !std::isfinite(angle))
        return cropped(source, within);
    // Copies about a pixel and a half apart look continuous; 256 copies are plenty for any
    // smear a frame shows.
    const int passes = std::clamp(static_cast<int>(std::ceil(std::log2(spread / 1.5 + 1))), 1, 8);
    const double dx = std::cos(angle), dy = std::sin(angle);
    // Centre the smear on the picture: start half the spread back (to the nearest pixel, which
    // needs no resample) and lay the copies forwards from there.
    const Image back = source.movedTo(source.box().x - static_cast<int>(std::lround(spread / 2 * dx)),
                                      source.box().y - static_cast<int>(std::lround(spread / 2 * dy)));
    // The unmoved copy of each step must reach as far as the moved ones: repeat the edges first.
    // Every step but the last keeps what the later steps move into view.
    const int rx = static_cast<int>(std::ceil(std::abs(dx) * spread)) + 2, ry = static_cast<int>(std::ceil(std::abs(dy) * spread)) + 2;
    // The moves add up to spread, so the margin holds them with 2 pixels to spare: angle 0 and
    // spread 10 give 12 at the sides and 2 above and below.
    const PixelBox grown{within.x - rx, within.y - ry, within.width + 2 * rx, within.height + 2 * ry};
    Image result = clamped(back, grown);
    // For spread = 10 there are 3 passes and step is 10 / 7, about 1.43; the moves 1.43, 2.86 and
    // 5.71 add up to 10.
    const double step = spread / (std::ldexp(1.0, passes) - 1);
    for (int i = 0; i < passes; ++i) {
        const double by = std::ldexp(1.0, i) * step;
        // i also picks the rounding direction, which so alternates from step to step.
        result = averagedWithMoved(result, Affine::translate(by * dx, by * dy), i + 1 < passes ? grown : within, i);
    }
    return result;
}

} // namespace qc::render
