// Bars and changed regions in the shrunk frames of the screen video.

#include "motion/caretsearch/CaretSearchParts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qc::VisualCarets {

namespace {

struct Run {
    int x = 0;
    int y = 0;
    int length = 0;
    double luma = 0;
    double under = 0; // the mean of the same cells in the other frame
};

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

    std::vector<Run> runs;
    for (int x = 2; x <= width - 3; ++x) {
        bool open = false, gap = false;
        int first = 0, last = 0, count = 0;
        double sum = 0, squares = 0, otherSum = 0, changeSquares = 0;
        auto close = [&] {
            const int length = last - first + 1;
            const double mean = sum / count;
            const double under = otherSum / count;
            // A bar is even along its length. A one-pixel caret that shares its cells with the
            // stem of the glyph it touches reads darker beside the stem than above and below
            // it; it still changes its cells alike, within a third of how far it changed them.
            const double change = mean - under;
            const bool even = squares / count - mean * mean < 196
                              || changeSquares / count - change * change < change * change / 9;
            if (length >= shortest && length <= longest && even)
                runs.push_back({x, first, length, mean, under});
            open = false;
            gap = false;
        };
        const std::uint8_t* row = pixels.data() + x;
        const std::uint8_t* otherRow = other.pixels.data() + x;
        for (int y = 0; y < height; ++y, row += width, otherRow += width) {
            const int v = row[0];
            const bool isBar = std::abs(v - int(otherRow[0])) >= 25
                               && (std::abs(v - int(row[-2])) >= 21 || std::abs(v - int(row[2])) >= 21);
            if (isBar) {
                if (!open) {
                    open = true;
                    first = y;
                    count = 0;
                    sum = squares = otherSum = changeSquares = 0;
                }
                const double d = v - int(otherRow[0]);
                sum += v;
                squares += double(v) * v;
                otherSum += otherRow[0];
                changeSquares += d * d;
                ++count;
                last = y;
                gap = false;
            } else if (open) {
                if (gap)
                    close();
                else
                    gap = true;
            }
        }
        if (open)
            close();
    }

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
    std::vector<std::uint8_t> changed(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        changed[i] = std::abs(int(pixels[i]) - int(other.pixels[i])) > 24;

    // Grow two cells sideways, then two up and down, so the strokes of one word join.
    std::vector<std::uint8_t> wide(pixels.size(), 0), grown(pixels.size(), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = changed.data() + std::size_t(y) * w;
        std::uint8_t* out = wide.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            if (in[x])
                for (int d = std::max(0, x - 2); d <= std::min(w - 1, x + 2); ++d)
                    out[d] = 1;
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = wide.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            if (in[x])
                for (int d = std::max(0, y - 2); d <= std::min(h - 1, y + 2); ++d)
                    grown[std::size_t(d) * w + x] = 1;
    }

    struct Region {
        Patch patch;
        std::size_t count;
    };
    std::vector<Region> regions;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!grown[start])
            continue;
        int minC = w, maxC = -1, minR = h, maxR = -1;
        std::size_t count = 0;
        grown[start] = 0;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            minC = std::min(minC, x);
            maxC = std::max(maxC, x);
            minR = std::min(minR, y);
            maxR = std::max(maxR, y);
            count += changed[i];
            auto visit = [&](int j) {
                if (grown[j]) {
                    grown[j] = 0;
                    stack.push_back(j);
                }
            };
            if (x > 0)
                visit(i - 1);
            if (x + 1 < w)
                visit(i + 1);
            if (y > 0)
                visit(i - w);
            if (y + 1 < h)
                visit(i + w);
        }
        // The growth added two cells each side; take most of it back.
        Patch p;
        p.minX = cell * (minC + 2);
        p.maxX = cell * (maxC - 1);
        p.minY = cell * (minR + 2);
        p.maxY = cell * (maxR - 1);
        if (p.height() >= 6 && p.height() <= 80 && p.width() > 0 && p.width() <= 400)
            regions.push_back({p, count});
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
