// Bars and changed regions in the shrunk frames of the screen video.

#include "motion/caretsearch/CaretSearchParts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qc::VisualCarets {

namespace {

struct Run {
    int x = 0;
    int y = 0;
    int length = 0;
    double luma = 0;
    double under = 0; // the mean of the same cells in the other frame
    // Where the bar starts and how tall it is, in cells, to a fraction of a cell: a bar whose
    // ends fall inside cells covers only part of them.
    double top = 0;
    double extent = 0;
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

// Whether a cell stands out from the cells two to its left or right, as a bar's cells do.
std::uint8_t side(const std::uint8_t* row, std::size_t x)
{
    return (difference(row[x], row[x - 2]) >= 21) | (difference(row[x], row[x + 2]) >= 21);
}

// Rows of bar cells are padded to whole blocks of 32 cells, read eight at a time.
std::size_t paddedWidth(std::size_t width)
{
    return (width + 31) / 32 * 32;
}

// A row of 0 and 1 for the cells of a row `width` wide, zero where no bar can be: the two
// columns at each side and the padding.
std::uint8_t* cellRow(int which, std::size_t width)
{
    thread_local std::vector<std::uint8_t> rows[2];
    auto& row = rows[which];
    row.resize(paddedWidth(width));
    std::fill(row.begin(), row.begin() + 2, 0);
    std::fill(row.begin() + std::ptrdiff_t(width) - 2, row.end(), 0);
    return row.data();
}

// The runs of bar cells down the columns of one frame compared with another, gathered a row
// at a time from the top, visiting only the columns with a bar cell or a run open, eight at
// a time. A run lets one cell that is no bar cell pass; its sums are of whole levels, exact.
// Keeps its working rows per thread and per `which`. `self` is the frame the bars are in,
// `other` the one it is compared with.
class ColumnRuns {
public:
    ColumnRuns(int which, const Gray& self, const Gray& other, int shortest, int longest)
        : width_(std::size_t(self.width)), height_(self.height), self_(self.pixels.data()),
          other_(other.pixels.data()), shortest_(shortest), longest_(longest)
    {
        const std::size_t width = width_;
        thread_local std::vector<Column> columns[2];
        thread_local std::vector<std::uint8_t> open[2];
        columns_ = &columns[which];
        columns_->assign(width, Column{});
        open_ = &open[which];
        open_->assign(paddedWidth(width), 0);
    }

    bool idle() const { return openRuns_ == 0; }

    // Row `y`: its bar cells (a cell row), this frame's row and the other frame's.
    void add(int y, const std::uint8_t* cells, const std::uint8_t* row, const std::uint8_t* otherRow)
    {
        const std::uint8_t* open = open_->data();
        const std::size_t padded = open_->size();
        for (std::size_t group = 0; group < padded; group += 32) {
            std::uint64_t words[8];
            std::memcpy(words, cells + group, 32);
            std::memcpy(words + 4, open + group, 32);
            if ((words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] | words[7]) == 0)
                continue;
            for (std::size_t k = 0; k < 4; ++k) {
                // Each byte is 0 or 1: one set bit a busy column.
                for (std::uint64_t busy = words[k] | words[4 + k]; busy != 0; busy &= busy - 1) {
                    const std::size_t byte = std::size_t(std::countr_zero(busy)) / 8;
                    const std::size_t x
                        = group + 8 * k + (std::endian::native == std::endian::little ? byte : 7 - byte);
                    visit(y, x, cells[x], row[x], otherRow[x]);
                }
            }
        }
    }

    // The runs long enough and even enough to be bars, column by column, each top-down.
    std::vector<Run> finish()
    {
        for (std::size_t x = 2; x + 2 < width_; ++x)
            if ((*open_)[x])
                close(x);
        std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.x < b.x; });
        return std::move(runs_);
    }

private:
    // A column's run while the rows are read.
    struct Column {
        bool gap = false; // one cell that is no bar cell inside the run, tolerated
        int first = 0;
        int last = 0;
        int count = 0;
        std::int64_t sum = 0;
        std::int64_t squares = 0;
        std::int64_t otherSum = 0;
        std::int64_t changeSquares = 0;
        int firstValue = 0, firstOther = 0; // the first and last bar cells
        int lastValue = 0, lastOther = 0;
    };

    void visit(int y, std::size_t x, bool bar, int v, int o)
    {
        Column& c = (*columns_)[x];
        std::uint8_t& open = (*open_)[x];
        if (bar) {
            if (!open) {
                c = Column{};
                open = 1;
                c.first = y;
                c.firstValue = v;
                c.firstOther = o;
                ++openRuns_;
            }
            c.lastValue = v;
            c.lastOther = o;
            c.sum += v;
            c.squares += v * v;
            c.otherSum += o;
            c.changeSquares += (v - o) * (v - o);
            ++c.count;
            c.last = y;
            c.gap = false;
        } else if (c.gap) {
            close(x);
        } else {
            c.gap = true;
        }
    }

    // Whether cells with these sums are even: their values alike, or, for a one-pixel caret
    // that shares its cells with the stem of the glyph it touches and reads darker beside the
    // stem than above and below it, changed alike, within a third of how far they changed.
    static bool even(double count, double sum, double squares, double otherSum, double changeSquares)
    {
        const double mean = sum / count, change = mean - otherSum / count;
        return squares / count - mean * mean < 196 || changeSquares / count - change * change < change * change / 9;
    }

    void close(std::size_t x)
    {
        const Column& c = (*columns_)[x];
        const int length = c.last - c.first + 1;
        if (length < shortest_ || length > longest_) {
            (*open_)[x] = 0;
            --openRuns_;
            return;
        }
        // A bar's ends seldom fall on the edges of cells: its end cells are partly covered and
        // read between the bar and what it stands on. Its evenness, brightness and change are
        // those of the cells between them; the end cells, and the cells just outside the run,
        // tell by how much they changed how much of them the bar covers.
        double count = c.count, sum = double(c.sum), squares = double(c.squares), otherSum = double(c.otherSum),
               changeSquares = double(c.changeSquares);
        const auto square = [](double v) { return v * v; };
        const bool whole = even(count, sum, squares, otherSum, changeSquares);
        if (c.count >= 4) {
            count -= 2;
            sum -= c.firstValue + c.lastValue;
            squares -= square(c.firstValue) + square(c.lastValue);
            otherSum -= c.firstOther + c.lastOther;
            changeSquares -= square(c.firstValue - c.firstOther) + square(c.lastValue - c.lastOther);
        }
        if (whole || even(count, sum, squares, otherSum, changeSquares)) {
            const double mean = sum / count, under = otherSum / count, change = mean - under;
            const auto covered = [&](double value, double other) {
                return std::abs(change) < 1 ? 0.0 : std::clamp((value - other) / change, 0.0, 1.0);
            };
            const auto outside = [&](int y) {
                if (y < 0 || y >= height_)
                    return 0.0;
                const std::size_t at = std::size_t(y) * width_ + x;
                return covered(self_[at], other_[at]);
            };
            const double top = c.first + 1 - covered(c.firstValue, c.firstOther) - outside(c.first - 1);
            const double bottom = c.last + covered(c.lastValue, c.lastOther) + outside(c.last + 1);
            runs_.push_back({int(x), c.first, length, mean, under, top, bottom - top});
        }
        (*open_)[x] = 0;
        --openRuns_;
    }

    std::size_t width_;
    int height_;
    const std::uint8_t* self_;
    const std::uint8_t* other_;
    int shortest_;
    int longest_;
    std::vector<Column>* columns_;
    std::vector<std::uint8_t>* open_;
    std::vector<Run> runs_;
    int openRuns_ = 0;
};

int shortestBar(double cell)
{
    return std::max(4, int(std::lround(10 / cell)));
}

// The caret of a large font: type enlarged for a demonstration (40 points and more) gives a
// caret over 60 of the desktop's points tall, which stands four of its type's points in three
// of the desktop's.
int longestBar(double cell)
{
    return int(96 / cell);
}

// The bars the runs of neighbouring columns make, tallest first, at most `limit`.
std::vector<Patch> barsOf(const std::vector<Run>& runs, double cell, std::size_t limit);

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
    // Two pixels a cell at one pixel a point keeps a one-point caret visible after averaging;
    // on a HiDPI screen, where a caret is often one or two pixels wide still, two pixels a cell
    // keep it as clear (a cell is then a point, or less).
    const int factor = std::clamp(int(std::lround(2 * perPoint)), 1, 2);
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
    // The frames are read row by row: a row's bar cells in one pass the compiler vectorises,
    // then the runs of its columns. A row with no bar cell and no run open is passed over.
    const std::size_t w = std::size_t(width);
    std::uint8_t* __restrict out = cellRow(0, w);
    ColumnRuns columns(0, *this, other, shortestBar(cell), longestBar(cell));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* __restrict row = pixels.data() + std::size_t(y) * w;
        const std::uint8_t* __restrict otherRow = other.pixels.data() + std::size_t(y) * w;
        std::uint8_t any = 0;
        for (std::size_t x = 2; x + 2 < w; ++x) {
            const std::uint8_t bar = (difference(row[x], otherRow[x]) >= 25) & side(row, x);
            out[x] = bar;
            any |= bar;
        }
        if (any || !columns.idle())
            columns.add(y, out, row, otherRow);
    }
    return barsOf(columns.finish(), cell, limit);
}

void Gray::sides(std::vector<std::uint8_t>& out) const
{
    const std::size_t w = std::size_t(width);
    out.assign(pixels.size(), 0);
    if (w < 6)
        return;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* __restrict row = pixels.data() + std::size_t(y) * w;
        std::uint8_t* __restrict sideRow = out.data() + std::size_t(y) * w;
        for (std::size_t x = 2; x + 2 < w; ++x)
            sideRow[x] = side(row, x);
    }
}

Toggled toggledBars(const Gray& earlier, std::span<const std::uint8_t> earlierSides, const Gray& later,
                    std::span<const std::uint8_t> laterSides, std::size_t limit)
{
    if (earlier.width != later.width || earlier.height != later.height || later.width < 6
        || earlier.pixels.size() != later.pixels.size() || earlierSides.size() != earlier.pixels.size()
        || laterSides.size() != later.pixels.size())
        return {};
    const std::size_t w = std::size_t(later.width);
    std::uint8_t* __restrict appearedCells = cellRow(0, w);
    std::uint8_t* __restrict vanishedCells = cellRow(1, w);
    const double cell = later.cell;
    ColumnRuns appeared(0, later, earlier, shortestBar(cell), longestBar(cell));
    ColumnRuns vanished(1, earlier, later, shortestBar(earlier.cell), longestBar(earlier.cell));
    for (int y = 0; y < later.height; ++y) {
        const std::size_t start = std::size_t(y) * w;
        const std::uint8_t* __restrict before = earlier.pixels.data() + start;
        const std::uint8_t* __restrict after = later.pixels.data() + start;
        const std::uint8_t* __restrict beforeSides = earlierSides.data() + start;
        const std::uint8_t* __restrict afterSides = laterSides.data() + start;
        std::uint8_t anyAppeared = 0, anyVanished = 0;
        for (std::size_t x = 2; x + 2 < w; ++x) {
            const std::uint8_t changed = difference(after[x], before[x]) >= 25;
            const std::uint8_t a = changed & afterSides[x], v = changed & beforeSides[x];
            appearedCells[x] = a;
            vanishedCells[x] = v;
            anyAppeared |= a;
            anyVanished |= v;
        }
        if (anyAppeared || !appeared.idle())
            appeared.add(y, appearedCells, after, before);
        if (anyVanished || !vanished.idle())
            vanished.add(y, vanishedCells, before, after);
    }
    return {barsOf(appeared.finish(), cell, limit), barsOf(vanished.finish(), earlier.cell, limit)};
}

namespace {

std::vector<Patch> barsOf(const std::vector<Run>& runs, double cell, std::size_t limit)
{
    // Neighbouring columns with runs at the same place are one bar a few cells wide.
    std::vector<bool> grouped(runs.size(), false);
    struct Group {
        double columns = 0;
        int members = 0;
        double top = 0;
        double tallest = 0;
        double luma = 0;
        double under = 0;
    };
    // A bar darkens or brightens what it stands on: beside a caret that moved a little, the
    // cells it left change the other way and are not part of it.
    const auto darkens = [](const Run& r) { return r.luma < r.under; };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (grouped[i])
            continue;
        grouped[i] = true;
        Group g{double(runs[i].x), 1, runs[i].top, runs[i].extent, runs[i].luma, runs[i].under};
        std::size_t lastMember = i;
        for (std::size_t j = i + 1; j < runs.size(); ++j) {
            const Run& tail = runs[lastMember];
            if (runs[j].x > tail.x + 1)
                break;
            if (grouped[j] || runs[j].x != tail.x + 1 || std::abs(runs[j].y - tail.y) >= 2
                || std::abs(runs[j].length - tail.length) >= 3 || darkens(runs[j]) != darkens(tail))
                continue;
            grouped[j] = true;
            g.columns += runs[j].x;
            ++g.members;
            g.top = std::min(g.top, runs[j].top);
            g.tallest = std::max(g.tallest, runs[j].extent);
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

} // namespace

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

int Gray::scrolledUp(const Gray& earlier) const
{
    if (earlier.width != width || earlier.height != height || pixels.size() != earlier.pixels.size() || height < 8)
        return 0;
    const std::size_t w = std::size_t(width);
    // Every row, every fourth column: enough for text. Rows are kept whole, as sampling rows
    // would let lines of text match the gaps between them.
    const std::size_t columns = (w + 3) / 4;
    std::vector<std::uint8_t> here(columns * std::size_t(height)), there(here.size());
    for (std::size_t y = 0; y < std::size_t(height); ++y)
        for (std::size_t c = 0; c < columns; ++c) {
            here[y * columns + c] = pixels[y * w + 4 * c];
            there[y * columns + c] = earlier.pixels[y * w + 4 * c];
        }
    // The mean difference from the earlier frame moved up `rows`, its rows below kept as
    // `movedUp` keeps them, on every `every`th row: over the whole picture, so that a blank
    // stretch alone never makes a match. Given up (infinite) once it passes `bound`.
    const auto difference = [&](int rows, int every, double bound) {
        std::uint64_t sum = 0, count = 0;
        const double most = bound * double(columns) * double((height + every - 1) / every);
        for (int y = 0; y < height; y += every) {
            const std::uint8_t* __restrict a = here.data() + std::size_t(y) * columns;
            const std::uint8_t* __restrict b = there.data() + std::size_t(y + rows < height ? y + rows : y) * columns;
            unsigned row = 0;
            for (std::size_t c = 0; c < columns; ++c)
                row += unsigned(a[c] > b[c] ? a[c] - b[c] : b[c] - a[c]);
            sum += row;
            count += columns;
            if (double(sum) > most)
                return std::numeric_limits<double>::infinity();
        }
        return count == 0 ? 0.0 : double(sum) / double(count);
    };
    constexpr double infinite = std::numeric_limits<double>::infinity();
    const double still = difference(0, 1, infinite);
    if (still < 0.5)
        return 0;
    // Up to half the picture: a scroll leaves at least half of what was shown. Every eighth
    // row picks the likeliest few shifts; every row decides, as lines of text can match the
    // gaps between them on rows picked apart. Only a shift that matches far better than none
    // counts.
    constexpr int sparse = 8;
    constexpr std::size_t tried = 4;
    const double stillSparse = difference(0, sparse, infinite);
    std::vector<std::pair<double, int>> likeliest;
    for (int rows = 1; rows <= height / 2; ++rows) {
        const double bound = likeliest.size() < tried ? stillSparse : std::min(stillSparse, likeliest.back().first);
        const double d = difference(rows, sparse, bound);
        if (!(d < bound))
            continue;
        likeliest.insert(std::upper_bound(likeliest.begin(), likeliest.end(), std::pair{d, rows}), std::pair{d, rows});
        if (likeliest.size() > tried)
            likeliest.pop_back();
    }
    int best = 0;
    double lowest = still / 2;
    for (const auto& [sparseDifference, rows] : likeliest) {
        const double d = difference(rows, 1, lowest);
        if (d < lowest) {
            lowest = d;
            best = rows;
        }
    }
    return best;
}

Gray Gray::movedUp(int rows) const
{
    Gray moved = *this;
    if (rows <= 0 || rows >= height)
        return moved;
    const std::size_t w = std::size_t(width);
    std::copy(pixels.begin() + std::ptrdiff_t(std::size_t(rows) * w), pixels.end(), moved.pixels.begin());
    return moved;
}

namespace {

// The cells a band in points covers, widened by a cell each way and held inside the grid.
struct CellBand {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom excluded
};

CellBand cellsOf(const Gray& g, const Patch& band)
{
    CellBand c;
    c.left = std::max(0, int(std::floor(band.minX / g.cell)) - 1);
    c.top = std::max(0, int(std::floor(band.minY / g.cell)) - 1);
    c.right = std::min(g.width, int(std::ceil(band.maxX / g.cell)) + 1);
    c.bottom = std::min(g.height, int(std::ceil(band.maxY / g.cell)) + 1);
    return c;
}

} // namespace

int Gray::scrolledLeft(const Gray& earlier, const Patch& band) const
{
    if (earlier.width != width || earlier.height != height || pixels.size() != earlier.pixels.size())
        return 0;
    // A line of text, or a few words of it: wider than tall.
    if (band.bar || band.width() < 3 * band.height())
        return 0;
    const CellBand c = cellsOf(*this, band);
    const int span = c.right - c.left;
    if (span < 16 || c.bottom <= c.top)
        return 0;
    const std::size_t w = std::size_t(width);
    // The mean difference of the band from the earlier band moved left `columns`, over the
    // columns both have.
    const auto apart = [&](int columns) {
        std::uint64_t sum = 0, count = 0;
        for (int y = c.top; y < c.bottom; ++y) {
            const std::uint8_t* a = pixels.data() + std::size_t(y) * w;
            const std::uint8_t* b = earlier.pixels.data() + std::size_t(y) * w;
            for (int x = c.left; x + columns < c.right; ++x) {
                sum += difference(a[x], b[x + columns]);
                ++count;
            }
        }
        return count == 0 ? 0.0 : double(sum) / double(count);
    };
    const double still = apart(0);
    if (still < 0.5)
        return 0;
    int best = 0;
    double lowest = still / 2;
    for (int columns = 1; columns <= span / 2; ++columns) {
        const double d = apart(columns);
        if (d < lowest) {
            lowest = d;
            best = columns;
        }
    }
    return best;
}

Gray Gray::movedLeft(const Patch& band, int columns) const
{
    Gray moved = *this;
    if (columns <= 0)
        return moved;
    // The caret that stays at the line's end changed nothing and stands just beyond the band,
    // taller than its glyphs: the band is taken a line's height further right and most of one
    // up and down, and its last cells take what lies right of it, so that a caret there is no
    // longer where it was.
    Patch wider = band;
    wider.maxX += band.height();
    wider.minY -= 0.75 * band.height();
    wider.maxY += 0.75 * band.height();
    const CellBand c = cellsOf(*this, wider);
    const std::size_t w = std::size_t(width);
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right && x + columns < width; ++x)
            moved.pixels[std::size_t(y) * w + std::size_t(x)] = pixels[std::size_t(y) * w + std::size_t(x + columns)];
    return moved;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace qc::VisualCarets
