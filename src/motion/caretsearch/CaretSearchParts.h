#pragma once

// The pieces of the video caret search, apart so that tests can reach them. Positions are
// points of the recorded picture (top-left origin, y down); times are seconds of the take.

#include "model/pointer/CaretSample.h"
#include "model/typing/KeyKind.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qc::VisualCarets {

// A rectangle found in the picture: a thin vertical bar (with its centre line and brightness)
// or a region that changed between two frames.
struct Patch {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    std::optional<double> bar;   // centre line of a bar
    std::optional<double> luma;  // mean brightness of a bar, 0...255
    std::optional<double> under; // mean brightness of the same cells in the frame without the bar

    // How many levels the bar darkens (below 0) or brightens what it stands on; 0 when unknown.
    double contrast() const { return luma && under ? *luma - *under : 0; }

    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    double middle() const { return (minY + maxY) / 2; }
    // Where the caret stands after a key of this kind: a bar's line, else the region's edge
    // the text grew from.
    double xAt(KeyKind kind) const { return bar ? *bar : (kind == KeyKind::deleteKey ? minX : maxX); }
};

// The caret's look learned from its blinks: its height, its brightness, and how many levels
// it darkens (below 0) or brightens what it covers.
struct Look {
    double height = 0;
    double luma = 0;
    double contrast = 0;
};

// One frame shrunk to a grid of brightness cells, `cell` points a side.
struct Gray {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // row by row from the top
    double cell = 1;
    double t = 0;

    // The grid a picture `pixelWidth` x `pixelHeight` is shrunk to for a screen `screenWidth`
    // points wide: about two points a cell. None when it would be empty.
    static std::optional<Gray> sized(int pixelWidth, int pixelHeight, double screenWidth);

    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }

    // Bars present here and not in `other`, tallest first, at most `limit`.
    std::vector<Patch> newBars(const Gray& other, std::size_t limit) const;
    // The cells that stand out from the cells two to their left or right, as the sides of a
    // bar do: 1, else 0, row by row. Found once a frame for the comparisons with the frames
    // before and after it.
    void sides(std::vector<std::uint8_t>& out) const;
    // Regions that differ from the later frame `other`, largest first, at most 16.
    std::vector<Patch> changedPatches(const Gray& other) const;

    // How many rows the picture moved up since `earlier`, as text does when a Return on the
    // last line a terminal or an editor shows scrolls it: 0 when it did not move, or moved
    // less than one row in two of it.
    int scrolledUp(const Gray& earlier) const;
    // This frame moved up `rows` rows, the rows below it kept as they were: to set beside a
    // later frame that scrolled by as much.
    Gray movedUp(int rows) const;

    // How many columns the cells of `band` (a region that changed, in points) moved left since
    // `earlier`, as the text of a single-line field does when it scrolls sideways to keep the
    // caret in view: 0 when they did not, or the band is no line of text.
    int scrolledLeft(const Gray& earlier, const Patch& band) const;
    // This frame with the cells of `band` moved left `columns` columns: to set beside a later
    // frame whose line scrolled by as much.
    Gray movedLeft(const Patch& band, int columns) const;
};

// The bars that came and went between two frames.
struct Toggled {
    std::vector<Patch> appeared; // later.newBars(earlier)
    std::vector<Patch> vanished; // earlier.newBars(later)
};

// Both in one pass over the frames, from their sides.
Toggled toggledBars(const Gray& earlier, std::span<const std::uint8_t> earlierSides, const Gray& later,
                    std::span<const std::uint8_t> laterSides, std::size_t limit);

// A bar seen appearing and vanishing over a run of frames.
struct Spot {
    Patch bar;
    int toggles = 0;
    int beats = 0; // changes at a caret's blink spacing
};

// Follows the bars that appear and vanish over frames given one at a time, in time order.
class BlinkTracker {
public:
    void add(const Gray& gray);
    void add(std::shared_ptr<const Gray> gray);
    std::size_t frames() const { return frames_; }
    std::vector<Spot> spots() const;

private:
    struct Toggle {
        double t;
        bool on;
    };
    struct Tracked {
        Patch bar;
        std::vector<Toggle> toggles;
    };
    void note(const Patch& bar, bool on, double t);

    std::shared_ptr<const Gray> previous_;
    std::vector<std::uint8_t> previousSides_;
    std::vector<std::uint8_t> sides_;
    std::vector<Tracked> tracked_;
    std::size_t frames_ = 0;
};

std::vector<Spot> blinkingSpots(std::span<const Gray> grays);

struct Point {
    double x = 0;
    double y = 0;
};

struct Click {
    double t = 0;
    Point at; // points
};

// A pause in which the caret may be seen blinking.
struct PauseWindow {
    double from = 0;
    double to = 0;
    std::optional<Point> click; // the pause followed this click
};

// The pauses of a stretch worth reading (at least 0.6 s long), in time order.
std::vector<PauseWindow> pauseWindows(std::span<const double> times, std::span<const Click> clicks, double start,
                                      double end);

// A caret seen blinking in a pause.
struct Anchor {
    double t = 0; // start of the pause
    Patch bar;
    bool clicked = false;
};

struct SeenPause {
    PauseWindow window;
    std::vector<Spot> spots;
};

struct Anchors {
    std::vector<Anchor> anchors;
    std::optional<Look> look;
};

// The caret's look from the blinks of all pauses, and where it blinked in each. Of looks that
// blinked equally often, the one more of `keyBars` (the bars that came with each key) match is
// the caret; the other is the gap it leaves beside a glyph when it blinks off.
Anchors blinkAnchors(std::span<const SeenPause> pauses, std::span<const std::vector<Patch>> keyBars = {});

// The caret's height, and a change of brightness of the same sign as the caret's, from half to
// twice as many levels (24 levels' slack either way): the same caret reads lighter or darker
// as it falls across grid cells or shares a cell with a glyph.
bool matchesLook(const Patch& bar, const Look& look);

// Follows the caret from key to key, from the anchors and clicks: key index to bar.
std::map<std::size_t, Patch> follow(std::span<const double> times, std::span<const KeyKind> kinds,
                                    std::span<const std::vector<Patch>> bars, std::span<const Anchor> anchors,
                                    std::span<const Click> clicks, const Look& look);

// Drops samples with no neighbour (two places either side) on their line.
std::vector<CaretSample> withoutStrays(std::vector<CaretSample> samples, double screenWidth, double screenHeight);

struct Chained {
    std::size_t key = 0;
    Patch patch;
};

// The cheapest path through each key's candidate patches (or none).
std::vector<Chained> chain(std::span<const double> times, std::span<const KeyKind> kinds,
                           std::span<const std::vector<Patch>> patches,
                           std::span<const std::optional<std::pair<double, double>>> lines,
                           std::span<const double> clickTimes, const std::optional<Look>& look);

std::vector<CaretSample> cleaned(std::span<const Chained> path, std::span<const double> times,
                                 std::span<const KeyKind> kinds, double screenWidth, double screenHeight);

// The guess where no caret blinked: a chain through what changed with each key.
std::vector<CaretSample> fallback(std::span<const double> times, std::span<const KeyKind> kinds,
                                  std::span<const std::vector<Patch>> patches, std::span<const CaretSample> fields,
                                  std::span<const double> clickTimes, double screenWidth, double screenHeight);

// The upper middle element; 0 for none.
double median(std::vector<double> values);

} // namespace qc::VisualCarets
