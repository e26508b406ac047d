#include "zoom/camera/FollowSmoothing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qc {

namespace {

constexpr int kRadius = 72;
constexpr std::size_t kBatch = 32; // samples summed side by side, their sums kept in registers

const double* kernel()
{
    static const std::array<double, 2 * kRadius + 1> gauss = [] {
        std::array<double, 2 * kRadius + 1> g{};
        for (int j = 0; j <= 2 * kRadius; ++j)
            g[static_cast<std::size_t>(j)] = std::exp(-double((j - kRadius) * (j - kRadius)) / 1152.0);
        return g;
    }();
    return gauss.data() + kRadius;
}

// Samples [begin, end) of one axis with the full kernel, in batches; each sum runs over the taps
// in order. Wider vector units only sum more samples side by side (the target library forbids
// fused multiply-adds), so every variant gives the same bits.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define QC_WIDE_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#endif
#endif
#ifndef QC_WIDE_VECTORS
#define QC_WIDE_VECTORS
#endif
QC_WIDE_VECTORS std::size_t
fullKernel(const double* g, const double* in, double total, std::size_t begin, std::size_t end, double* out)
{
    std::size_t k = begin;
    for (; k + kBatch <= end; k += kBatch) {
        double acc[kBatch] = {};
        for (int d = -kRadius; d <= kRadius; ++d) {
            const double w = g[d];
            const double* src = in + static_cast<std::ptrdiff_t>(k) + d;
            for (std::size_t j = 0; j < kBatch; ++j)
                acc[j] += w * src[j];
        }
        for (std::size_t j = 0; j < kBatch; ++j)
            out[k + j] = acc[j] / total;
    }
    return k;
}

} // namespace

void smoothFollowPath(double* x, double* y, std::size_t count, std::vector<double>& scratch)
{
    if (count < 2)
        return;
    const double* g = kernel();
    scratch.assign(x, x + count);
    scratch.insert(scratch.end(), y, y + count);
    const double* xs = scratch.data();
    const double* ys = scratch.data() + count;

    const auto narrowed = [&](std::size_t k) {
        const int radius = static_cast<int>(std::min<std::size_t>({std::size_t(kRadius), k, count - 1 - k}));
        double sx = 0, sy = 0, sw = 0;
        for (int d = -radius; d <= radius; ++d) {
            sx += g[d] * xs[static_cast<std::ptrdiff_t>(k) + d];
            sy += g[d] * ys[static_cast<std::ptrdiff_t>(k) + d];
            sw += g[d];
        }
        x[k] = sx / sw;
        y[k] = sy / sw;
    };
    if (count <= 2 * kRadius) {
        for (std::size_t k = 0; k < count; ++k)
            narrowed(k);
        return;
    }
    double total = 0;
    for (int d = -kRadius; d <= kRadius; ++d)
        total += g[d];
    const std::size_t end = count - kRadius; // first sample whose window is cut by the run's end
    std::size_t k = fullKernel(g, xs, total, kRadius, end, x);
    fullKernel(g, ys, total, kRadius, end, y);
    for (; k < count; ++k)
        narrowed(k);
    for (k = 0; k < kRadius; ++k)
        narrowed(k);
}

} // namespace qc
