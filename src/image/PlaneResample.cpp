#include "image/PlaneResample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qc::render {

namespace {

// The first tap and the weight of the second (0...255, of 256) for the sample centre at `u`
// in source coordinates; a weight that rounds to a whole sample moves to the next tap.
void tapOf(double u, int& first, int& weight)
{
    const double f = std::floor(u);
    first = static_cast<int>(f);
    weight = static_cast<int>((u - f) * 256.0 + 0.5);
    if (weight == 256) {
        ++first;
        weight = 0;
    }
}

} // namespace

void resampledPlane(const PlaneView& from, const Affine& t, PixelBox box, std::uint8_t* to, int toStride)
{
    if (box.empty() || from.width <= 0 || from.height <= 0 || !t.invertible() || !t.isAxisAligned())
        return;
    const Affine inv = t.inverted();
    const auto w = static_cast<std::size_t>(box.width);
    // Each column's two taps and the second one's weight, the taps held inside the plane.
    std::vector<int> left(w), right(w), weight(w);
    for (std::size_t x = 0; x < w; ++x) {
        int first = 0;
        tapOf(inv.a * (box.x + static_cast<int>(x) + 0.5) + inv.tx - 0.5, first, weight[x]);
        left[x] = std::clamp(first, 0, from.width - 1);
        right[x] = std::clamp(first + 1, 0, from.width - 1);
    }
    // Source rows weighed along x (at most 255 × 256, in 16 bits), kept for the next output
    // row: shrinking or enlarging, neighbouring output rows share source rows.
    std::vector<std::uint16_t> rows[2] = {std::vector<std::uint16_t>(w), std::vector<std::uint16_t>(w)};
    int held[2] = {-1, -1};
    auto fill = [&](int k, int sy) {
        const std::uint8_t* src = from.data + static_cast<std::ptrdiff_t>(sy) * from.stride;
        std::uint16_t* out = rows[k].data();
        for (std::size_t x = 0; x < w; ++x)
            out[x] = static_cast<std::uint16_t>(src[left[x]] * (256 - weight[x]) + src[right[x]] * weight[x]);
        held[k] = sy;
    };
    auto slotOf = [&](int sy) { return held[0] == sy ? 0 : held[1] == sy ? 1 : -1; };
    for (int y = 0; y < box.height; ++y) {
        int y0 = 0, fy = 0;
        tapOf(inv.d * (box.y + y + 0.5) + inv.ty - 0.5, y0, fy);
        const int a = std::clamp(y0, 0, from.height - 1), b = std::clamp(y0 + 1, 0, from.height - 1);
        int ka = slotOf(a);
        if (ka < 0) {
            ka = slotOf(b) == 0 ? 1 : 0;
            fill(ka, a);
        }
        int kb = slotOf(b);
        if (kb < 0) {
            kb = 1 - ka;
            fill(kb, b);
        }
        const std::uint16_t* r0 = rows[ka].data();
        const std::uint16_t* r1 = rows[kb].data();
        const std::uint32_t w0 = 256 - fy, w1 = fy;
        std::uint8_t* dst = to + static_cast<std::ptrdiff_t>(y) * toStride;
        for (std::size_t x = 0; x < w; ++x)
            dst[x] = static_cast<std::uint8_t>((r0[x] * w0 + r1[x] * w1 + 32768) >> 16);
    }
}

} // namespace qc::render
