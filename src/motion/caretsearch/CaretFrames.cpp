// Bars and changed regions in the shrunk frames of the screen video.

#include "motion/caretsearch/CaretSearchParts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qc::VisualCarets {

namespace {

struct Run {
    int x = 0;
    int y = 0;
    int length = 0;
    double luma = 0;
    double under = 0; // the mean of the same cells in the other frame
};

std::uint8_t difference(std::uint8_t a, std::uint8_t b)
{
    return a > b ? std::uint8_t(a - b) : std::uint8_t(b - a);
}

// Working grids kept per thread: a frame's grid is half a megabyte at 1080p, and allocating
// one anew for every comparison costs more than the comparison.
std::vector<std::uint8_t>& scratch(int which, std::size_t size)
{
    thread_local std::vector<std::uint8_t> grids[3];
    auto& grid = grids[which];
    grid.resize(size);
    return grid;
}

// A column's run while the rows are read: sums of whole levels, exact.
struct Column {
    bool gap = false; // one cell that is no bar cell inside the run, tolerated
    int first = 0;
    int last = 0;
    int count = 0;
    std::int64_t sum = 0;
    std::int64_t squares = 0;
    std::int64_t otherSum = 0;
    std::int64_t changeSquares = 0;
};

std::vector<Column>& columnScratch(std::size_t size)
{
    thread_local std::vector<Column> columns;
    columns.assign(size, Column{});
    return columns;
}

// The first cell from `x` on whose value is `set` (cells are 0 or 1); `end` when none.
std::size_t nextCell(const std::uint8_t* row, std::size_t x, std::size_t end, bool set)
{
    const std::uint64_t passed = set ? 0 : 0x0101010101010101;
    for (std::uint64_t eight; x + 8 <= end; x += 8) {
        std::memcpy(&eight, row + x, 8);
        if (eight != passed)
            break;
    }
    while (x < end && (row[x] != 0) != set)
        ++x;
    return x;
}

} // namespace

std::optional<Gray> Gray::sized(int pixelWidth, int pixelHeight, double screenWidth)
{
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(screenWidth > 0))
        return std::nullopt;
    const double perPoint = pixelWidth / screenWidth;
    // Two pixels a cell at one pixel a point keeps a one-point caret visible after averaging.
    const int factor = std::max(1, int(std::lround(2 * perPoint)));
    Gray g;
    g.width = pixelWidth / factor;
    g.height = pixelHeight / factor;
    if (g.width <= 0 || g.height <= 0)
        return std::nullopt;
    g.cell = factor / perPoint;
    g.pixels.assign(std::size_t(g.width) * std::size_t(g.height), 0);
    return g;
}

std::vector<Patch> Gray::newBars(const Gray& other, std::size_t limit) const
{
    if (other.width != width || other.height != height || width < 6 || pixels.size() != other.pixels.size())
        return {};
    const int shortest = std::max(4, int(std::lround(10 / cell)));
    const int longest = int(48 / cell);

    // The frames are read row by row: a row's bar cells in one pass the compiler vectorises,
    // then the runs of each column carried from row to row, visiting only the columns with a
    // bar cell or a run open, eight at a time. A row with no bar cell and no run open is
    // passed over.
    const std::size_t w = std::size_t(width);
    const std::size_t padded = (w + 7) / 8 * 8;
    std::vector<std::uint8_t>& barCells = scratch(0, padded);
    std::vector<std::uint8_t>& open = scratch(1, padded);
    std::fill(open.begin(), open.end(), 0);
    std::fill(barCells.begin(), barCells.begin() + 2, 0);
    std::fill(barCells.begin() + std::ptrdiff_t(w) - 2, barCells.end(), 0);
    std::vector<Column>& columns = columnScratch(w);
    std::vector<Run> runs;
    int openRuns = 0;
    auto close = [&](Column& c, int x) {
        const int length = c.last - c.first + 1;
        const double count = c.count;
        const double mean = c.sum / count;
        const double under = c.otherSum / count;
        // A bar is even along its length. A one-pixel caret that shares its cells with the
        // stem of the glyph it touches reads darker beside the stem than above and below it;
        // it still changes its cells alike, within a third of how far it changed them.
        const double change = mean - under;
        const bool even = double(c.squares) / count - mean * mean < 196
                          || double(c.changeSquares) / count - change * change < change * change / 9;
        if (length >= shortest && length <= longest && even)
            runs.push_back({x, c.first, length, mean, under});
        open[std::size_t(x)] = 0;
        --openRuns;
    };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* __restrict row = pixels.data() + std::size_t(y) * w;
        const std::uint8_t* __restrict otherRow = other.pixels.data() + std::size_t(y) * w;
        std::uint8_t* __restrict out = barCells.data();
        std::uint8_t any = 0;
        for (std::size_t x = 2; x + 2 < w; ++x) {
            const std::uint8_t v = row[x];
            const std::uint8_t bar = (difference(v, otherRow[x]) >= 25)
                                     & ((difference(v, row[x - 2]) >= 21) | (difference(v, row[x + 2]) >= 21));
            out[x] = bar;
            any |= bar;
        }
        if (!any && openRuns == 0)
            continue;
        for (std::size_t block = 0; block < padded; block += 8) {
            std::uint64_t cells, running;
            std::memcpy(&cells, out + block, 8);
            std::memcpy(&running, open.data() + block, 8);
            // Each byte is 0 or 1: one set bit a busy column.
            for (std::uint64_t busy = cells | running; busy != 0; busy &= busy - 1) {
                const std::size_t byte = std::size_t(std::countr_zero(busy)) / 8;
                const std::size_t x = block + (std::endian::native == std::endian::little ? byte : 7 - byte);
                Column& c = columns[x];
                if (out[x]) {
                    const int v = row[x], o = otherRow[x];
                    if (!open[x]) {
                        c = Column{};
                        open[x] = 1;
                        c.first = y;
                        ++openRuns;
                    }
                    c.sum += v;
                    c.squares += v * v;
                    c.otherSum += o;
                    c.changeSquares += (v - o) * (v - o);
                    ++c.count;
                    c.last = y;
                    c.gap = false;
                } else if (c.gap) {
                    close(c, int(x));
                } else {
                    c.gap = true;
                }
            }
        }
    }
    for (std::size_t x = 2; x + 2 < w; ++x)
        if (open[x])
            close(columns[x], int(x));
    // In the order a scan column by column, each top-down, finds them.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.x < b.x; });

    // Neighbouring columns with runs at the same place are one bar a few cells wide.
    std::vector<bool> grouped(runs.size(), false);
    struct Group {
        double columns = 0;
        int members = 0;
        int top = 0;
        int tallest = 0;
        double luma = 0;
        double under = 0;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (grouped[i])
            continue;
        grouped[i] = true;
        Group g{double(runs[i].x), 1, runs[i].y, runs[i].length, runs[i].luma, runs[i].under};
        std::size_t lastMember = i;
        for (std::size_t j = i + 1; j < runs.size(); ++j) {
            const Run& tail = runs[lastMember];
            if (runs[j].x > tail.x + 1)
                break;
            if (grouped[j] || runs[j].x != tail.x + 1 || std::abs(runs[j].y - tail.y) >= 2
                || std::abs(runs[j].length - tail.length) >= 3)
                continue;
            grouped[j] = true;
            g.columns += runs[j].x;
            ++g.members;
            g.top = std::min(g.top, runs[j].y);
            g.tallest = std::max(g.tallest, runs[j].length);
            g.luma += runs[j].luma;
            g.under += runs[j].under;
            lastMember = j;
        }
        groups.push_back(g);
    }

    std::vector<Patch> bars;
    bars.reserve(groups.size());
    for (const Group& g : groups) {
        Patch p;
        const double centre = cell * (g.columns / g.members + 0.5);
        const double h = cell * g.tallest;
        p.bar = centre;
        p.minX = centre - h / 4;
        p.maxX = centre + h / 4;
        p.minY = cell * g.top;
        p.maxY = p.minY + h;
        p.luma = g.luma / g.members;
        p.under = g.under / g.members;
        bars.push_back(p);
    }
    std::stable_sort(bars.begin(), bars.end(), [](const Patch& a, const Patch& b) { return a.height() > b.height(); });
    if (bars.size() > limit)
        bars.resize(limit);
    return bars;
}

std::vector<Patch> Gray::changedPatches(const Gray& other) const
{
    if (other.width != width || other.height != height || pixels.size() != other.pixels.size() || width <= 0)
        return {};
    const int w = width, h = height;
    const std::size_t size = pixels.size();
    std::vector<std::uint8_t>& changed = scratch(0, size);
    {
        // Plain pointers that do not alias, so that the compiler vectorises the comparison.
        const std::uint8_t* __restrict a = pixels.data();
        const std::uint8_t* __restrict b = other.pixels.data();
        std::uint8_t* __restrict out = changed.data();
        for (std::size_t i = 0; i < size; ++i)
            out[i] = difference(a[i], b[i]) > 24;
    }

    // Grow two cells sideways, then two up and down, so the strokes of one word join.
    std::vector<std::uint8_t>& wide = scratch(1, size);
    std::vector<std::uint8_t>& grown = scratch(2, size);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = changed.data() + std::size_t(y) * w;
        std::uint8_t* out = wide.data() + std::size_t(y) * w;
        auto near = [&](int x) {
            std::uint8_t any = 0;
            for (int d = std::max(0, x - 2); d <= std::min(w - 1, x + 2); ++d)
                any |= in[d];
            return any;
        };
        for (int x = 0; x < std::min(2, w); ++x)
            out[x] = near(x);
        for (int x = 2; x < w - 2; ++x)
            out[x] = in[x - 2] | in[x - 1] | in[x] | in[x + 1] | in[x + 2];
        for (int x = std::max(2, w - 2); x < w; ++x)
            out[x] = near(x);
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = grown.data() + std::size_t(y) * w;
        std::fill(out, out + w, 0);
        for (int d = std::max(0, y - 2); d <= std::min(h - 1, y + 2); ++d) {
            const std::uint8_t* in = wide.data() + std::size_t(d) * w;
            for (int x = 0; x < w; ++x)
                out[x] |= in[x];
        }
    }

    // The regions are the sets of grown cells joined side by side or top to bottom, found as
    // runs along the rows: a run touching runs of the row above joins their regions. A region
    // is named after its first run, so the regions come out in the order of their first cell.
    struct Part {
        int parent;
        int minC, maxC, minR, maxR;
        std::size_t count;
    };
    std::vector<Part> parts;
    auto root = [&](int i) {
        while (parts[std::size_t(i)].parent != i) {
            const int up = parts[std::size_t(parts[std::size_t(i)].parent)].parent;
            parts[std::size_t(i)].parent = up;
            i = up;
        }
        return i;
    };
    auto join = [&](int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b)
            return a;
        if (b < a)
            std::swap(a, b);
        Part& into = parts[std::size_t(a)];
        const Part& from = parts[std::size_t(b)];
        into.minC = std::min(into.minC, from.minC);
        into.maxC = std::max(into.maxC, from.maxC);
        into.minR = std::min(into.minR, from.minR);
        into.maxR = std::max(into.maxR, from.maxR);
        into.count += from.count;
        parts[std::size_t(b)].parent = a;
        return a;
    };
    struct Span {
        int first, last, part;
    };
    std::vector<Span> above, here;
    const std::size_t rowLength = std::size_t(w);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = grown.data() + std::size_t(y) * rowLength;
        const std::uint8_t* changedRow = changed.data() + std::size_t(y) * rowLength;
        here.clear();
        std::size_t touching = 0; // the first run above that may still touch
        for (std::size_t x = nextCell(row, 0, rowLength, true); x < rowLength;
             x = nextCell(row, x, rowLength, true)) {
            const std::size_t end = nextCell(row, x, rowLength, false);
            unsigned count = 0;
            for (std::size_t i = x; i < end; ++i)
                count += changedRow[i];
            const int first = int(x), last = int(end) - 1;
            int part = -1;
            while (touching < above.size() && above[touching].last < first)
                ++touching;
            for (std::size_t k = touching; k < above.size() && above[k].first <= last; ++k)
                part = part < 0 ? root(above[k].part) : join(part, above[k].part);
            if (part < 0) {
                part = int(parts.size());
                parts.push_back({part, first, last, y, y, count});
            } else {
                Part& p = parts[std::size_t(part)];
                p.minC = std::min(p.minC, first);
                p.maxC = std::max(p.maxC, last);
                p.maxR = y;
                p.count += count;
            }
            here.push_back({first, last, part});
            x = end;
        }
        std::swap(above, here);
    }

    struct Region {
        Patch patch;
        std::size_t count;
    };
    std::vector<Region> regions;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& r = parts[i];
        if (r.parent != int(i))
            continue;
        // The growth added two cells each side; take most of it back.
        Patch p;
        p.minX = cell * (r.minC + 2);
        p.maxX = cell * (r.maxC - 1);
        p.minY = cell * (r.minR + 2);
        p.maxY = cell * (r.maxR - 1);
        if (p.height() >= 6 && p.height() <= 80 && p.width() > 0 && p.width() <= 400)
            regions.push_back({p, r.count});
    }
    std::stable_sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) { return a.count > b.count; });
    std::vector<Patch> out;
    for (std::size_t i = 0; i < regions.size() && i < 16; ++i)
        out.push_back(regions[i].patch);
    return out;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace qc::VisualCarets
