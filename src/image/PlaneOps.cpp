#include "image/PlaneOps.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

namespace qc::render::planes {

namespace {

// For every output column (or row): the first of the two source samples a bilinear tap reads
// (the second is the next one) and the second's weight in 1/256. Taps past an edge read the
// edge sample alone (weight 0), so the next sample is never needed there.
struct Taps {
    std::vector<int> first;
    std::vector<std::uint16_t> weight;
    int lowest = 0;
    int highest = 0;
};

Taps tapsFor(int outCount, double scale, double offset, int sourceCount)
{
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(outCount));
    taps.weight.resize(static_cast<std::size_t>(outCount));
    const int last = sourceCount - 1;
    taps.lowest = last;
    for (int i = 0; i < outCount; ++i) {
        const double u = scale * (i + 0.5) + offset - 0.5;
        const double f = std::floor(u);
        int w = static_cast<int>((u - f) * 256.0 + 0.5);
        int n = static_cast<int>(std::clamp(f, -1.0, double(last) + 1));
        if (w == 256) {
            ++n;
            w = 0;
        }
        if (n < 0 || n >= last) {
            n = std::clamp(n, 0, last);
            w = 0;
        }
        taps.first[i] = n;
        taps.weight[i] = static_cast<std::uint16_t>(w);
        taps.lowest = std::min(taps.lowest, n);
        taps.highest = std::max(taps.highest, n);
    }
    return taps;
}

bool usable(const Affine& t)
{
    return t.isAxisAligned() && t.invertible() && std::isfinite(t.a) && std::isfinite(t.d) && std::isfinite(t.tx) &&
           std::isfinite(t.ty) && std::abs(t.tx) < 1e7 && std::abs(t.ty) < 1e7;
}

// Columns whose first taps are the same distance along from them: over such a run the taps
// read neighbouring samples for neighbouring columns, which vector code does at full speed.
struct Run {
    int from = 0;
    int to = 0;
    int offset = 0;
};

std::vector<Run> runsOf(const Taps& columns)
{
    std::vector<Run> runs;
    const int n = static_cast<int>(columns.first.size());
    for (int x = 0; x < n;) {
        const int offset = columns.first[x] - x;
        int end = x + 1;
        while (end < n && columns.first[end] - end == offset)
            ++end;
        runs.push_back({x, end, offset});
        x = end;
    }
    return runs;
}

// The two rows a tap reads, mixed down the column: 256 × the sample at full precision.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void mixRows(const std::uint8_t* r0, const std::uint8_t* r1, std::uint16_t fy, int from, int to, std::uint16_t* mixed)
{
    const std::uint16_t keep = static_cast<std::uint16_t>(256 - fy);
    for (int k = from; k < to; ++k)
        mixed[k] = static_cast<std::uint16_t>(r0[k] * keep + r1[k] * fy);
}

// Along one run: neighbouring samples for neighbouring columns, so the loops vectorise.
// `next` is how far along the mixed row a tap's second sample lies: the next sample of a plane,
// the same channel of the next pixel in BGRA.
inline void acrossRun(const std::uint16_t* __restrict mixed, const std::uint16_t* __restrict weight,
                      const std::uint8_t* __restrict unmoved, std::uint32_t half, std::uint8_t* __restrict out, int count,
                      int next)
{
    const std::uint16_t* __restrict after = mixed + next;
    if (unmoved) {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t w = weight[i];
            const std::uint32_t v = (mixed[i] * (256 - w) + after[i] * w + 32768) >> 16;
            out[i] = static_cast<std::uint8_t>((unmoved[i] + v + half) >> 1);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t w = weight[i];
            out[i] = static_cast<std::uint8_t>((mixed[i] * (256 - w) + after[i] * w + 32768) >> 16);
        }
    }
}

// Tap by tap, for columns whose taps do not follow each other (a magnification): each column
// reads the pair of mixed samples it needs as one 32-bit word, which vector code can gather.
inline void gathered(const std::uint32_t* __restrict pairs, const int* __restrict first, const std::uint16_t* __restrict weight,
                     const std::uint8_t* __restrict unmoved, std::uint32_t half, std::uint8_t* __restrict out, int count)
{
    if (unmoved) {
        for (int x = 0; x < count; ++x) {
            const std::uint32_t w = weight[x], p = pairs[first[x]];
            const std::uint32_t v = ((p & 0xFFFFu) * (256 - w) + (p >> 16) * w + 32768) >> 16;
            out[x] = static_cast<std::uint8_t>((unmoved[x] + v + half) >> 1);
        }
    } else {
        for (int x = 0; x < count; ++x) {
            const std::uint32_t w = weight[x], p = pairs[first[x]];
            out[x] = static_cast<std::uint8_t>(((p & 0xFFFFu) * (256 - w) + (p >> 16) * w + 32768) >> 16);
        }
    }
}

inline void paired(const std::uint16_t* __restrict mixed, std::uint32_t* __restrict pairs, int from, int to, int next)
{
    const std::uint16_t* __restrict after = mixed + next;
    for (int k = from; k < to; ++k)
        pairs[k] = mixed[k] | static_cast<std::uint32_t>(after[k]) << 16;
}

// One output row from the mixed rows: across, rounded once; then, with `unmoved`, the mean.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void mixAcross(const std::uint16_t* mixed, std::uint32_t* pairs, const Taps& columns, const std::vector<Run>& runs,
               bool gather, const std::uint8_t* unmoved, std::uint32_t half, std::uint8_t* out, int next)
{
    const std::uint16_t* weight = columns.weight.data();
    if (gather) {
        paired(mixed, pairs, columns.lowest, columns.highest + 1, next);
        gathered(pairs, columns.first.data(), weight, unmoved, half, out, static_cast<int>(columns.first.size()));
        return;
    }
    for (const Run& run : runs)
        acrossRun(mixed + run.offset + run.from, weight + run.from, unmoved ? unmoved + run.from : nullptr, half,
                  out + run.from, run.to - run.from, next);
}

// `out` from `source` moved by `t`, averaged with `unmoved` when given (the same size as `out`).
void moved(const SamplePlane& source, const Affine& t, const WritablePlane& out, const SamplePlane* unmoved, int step)
{
    const Affine inv = t.inverted();
    const Taps columns = tapsFor(out.width, inv.a, inv.tx, source.width);
    const Taps rows = tapsFor(out.height, inv.d, inv.ty, source.height);
    const std::vector<Run> runs = runsOf(columns);
    // Short runs (a magnification) are read tap by tap.
    const bool gather = runs.size() * 8 > columns.first.size();
    // One spare sample past the last, read with no weight.
    std::vector<std::uint16_t> mixed(static_cast<std::size_t>(source.width) + 1, 0);
    std::vector<std::uint32_t> pairs(gather ? mixed.size() : 0);
    const int from = columns.lowest, to = std::min(source.width, columns.highest + 2);
    const std::uint32_t half = step % 2 == 0 ? 1 : 0;
    for (int y = 0; y < out.height; ++y) {
        const int r = rows.first[y];
        const std::uint8_t* r0 = source.data + static_cast<std::ptrdiff_t>(r) * source.stride;
        const std::uint8_t* r1 = rows.weight[y] ? r0 + source.stride : r0;
        mixRows(r0, r1, rows.weight[y], from, to, mixed.data());
        mixAcross(mixed.data(), pairs.data(), columns, runs, gather,
                  unmoved ? unmoved->data + static_cast<std::ptrdiff_t>(y) * unmoved->stride : nullptr, half,
                  out.data + static_cast<std::ptrdiff_t>(y) * out.stride, 1);
    }
}

bool fine(const SamplePlane& p)
{
    return p.data && p.width > 0 && p.height > 0 && p.stride >= p.width;
}

// Column taps of a BGRA resample, one per output byte, into a mixed row that has a transparent
// pixel on either side of the source's: a tap past the source reads transparency.
Taps pixelTaps(int outX, int outWidth, double scale, double offset, int sourceX, int sourceWidth)
{
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(outWidth) * 4);
    taps.weight.resize(taps.first.size());
    int lowest = sourceWidth + 1, highest = 0;
    for (int x = 0; x < outWidth; ++x) {
        const double u = scale * (outX + x + 0.5) + offset - 0.5;
        const double f = std::floor(u);
        int w = static_cast<int>((u - f) * 256.0 + 0.5);
        int c = static_cast<int>(std::clamp(f - sourceX, -3.0, double(sourceWidth) + 1));
        if (w == 256) {
            ++c;
            w = 0;
        }
        // Both taps past the same edge: the transparent pixel, alone.
        const bool outside = c < -1 || c > sourceWidth - 1;
        const int index = outside ? 0 : c + 1;
        if (outside)
            w = 0;
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
        for (int k = 0; k < 4; ++k) {
            taps.first[x * 4 + k] = index * 4 + k;
            taps.weight[x * 4 + k] = static_cast<std::uint16_t>(w);
        }
    }
    taps.lowest = lowest * 4;
    taps.highest = highest * 4 + 3;
    return taps;
}

} // namespace

bool resampledPixels(const SamplePlane& source, int sourceX, int sourceY, const Affine& t, const WritablePlane& out, int outX,
                     int outY)
{
    if (!usable(t) || !source.data || source.width <= 0 || source.height <= 0 || source.stride < source.width * 4 ||
        !out.data || out.width <= 0 || out.height <= 0 || out.stride < out.width * 4)
        return false;
    const Affine inv = t.inverted();
    const Taps columns = pixelTaps(outX, out.width, inv.a, inv.tx, sourceX, source.width);
    const std::vector<Run> runs = runsOf(columns);
    const bool gather = runs.size() * 8 > columns.first.size();
    // The source's pixels with a transparent one either side.
    std::vector<std::uint16_t> mixed(static_cast<std::size_t>(source.width + 2) * 4, 0);
    std::vector<std::uint32_t> pairs(gather ? mixed.size() : 0);
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(source.width) * 4, 0);
    // The source bytes the taps read.
    const int from = std::max(0, columns.lowest - 4), to = std::min(source.width * 4, columns.highest + 1);
    const int height = source.height;
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* row = out.data + static_cast<std::ptrdiff_t>(y) * out.stride;
        const double v = inv.d * (outY + y + 0.5) + inv.ty - 0.5;
        const double f = std::floor(v);
        int fy = static_cast<int>((v - f) * 256.0 + 0.5);
        int r = static_cast<int>(std::clamp(f - sourceY, -3.0, double(height) + 1));
        if (fy == 256) {
            ++r;
            fy = 0;
        }
        const bool top = r >= 0 && r < height, bottom = fy != 0 && r + 1 >= 0 && r + 1 < height;
        if (!top && !bottom) {
            std::memset(row, 0, static_cast<std::size_t>(out.width) * 4);
            continue;
        }
        const std::uint8_t* r0 = top ? source.data + static_cast<std::ptrdiff_t>(r) * source.stride : clear.data();
        const std::uint8_t* r1 = bottom ? source.data + static_cast<std::ptrdiff_t>(r + 1) * source.stride : clear.data();
        if (to > from)
            mixRows(r0, r1, static_cast<std::uint16_t>(fy), from, to, mixed.data() + 4);
        mixAcross(mixed.data(), pairs.data(), columns, runs, gather, nullptr, 0, row, 4);
    }
    return true;
}

Affine onPlaneGrid(const Affine& t, int log2Width, int log2Height)
{
    const double sx = std::ldexp(1.0, log2Width), sy = std::ldexp(1.0, log2Height);
    return {t.a, t.b * sx / sy, t.c * sy / sx, t.d, t.tx / sx, t.ty / sy};
}

bool resampled(const SamplePlane& source, const Affine& t, const WritablePlane& out)
{
    if (!usable(t) || !fine(source) || !fine(out))
        return false;
    moved(source, t, out, nullptr, 0);
    return true;
}

bool averagedWithMoved(const SamplePlane& source, const Affine& motion, const WritablePlane& out, int step)
{
    if (!usable(motion) || !fine(source) || !fine(out) || source.width != out.width || source.height != out.height)
        return false;
    moved(source, motion, out, &source, step);
    return true;
}

} // namespace qc::render::planes
