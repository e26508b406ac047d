// Repainting one timeline lane of 300 blocks (fill, label, inner highlight and border, one
// selected block with its glow) at scale 1 and 2, as the timeline redraws on every change.
// References: the same lane with the blocks as plain rounded rectangles and text, and the floor
// of clearing the lane and copying each block's pixels once.

#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Theme.h"
#include "ui-kit/timeline/BlockSurface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Block {
    QRectF rect;
    QColor colour;
    bool selected = false;
    bool faint = false;
    // Labels from longest to shortest; the plain benchmark relies on this order when it takes the
    // last one.
    std::vector<QString> variants;
};

constexpr int kBlocks = 300;
constexpr double kHeight = 32;

void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> app;
    // Qt allows one application object at a time, so one that already exists is kept. Later calls
    // from the other benchmarks end here too.
    if (app || QCoreApplication::instance()) return;
    // The platform is read when the application is constructed, so it has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application goes on using argc and argv after its constructor, so they are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "bench_uikit";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
}

// Blocks of the widths a busy lane shows, from slivers to wide ones with room for the label.
std::vector<Block> lane()
{
    const double widths[] = {9, 18, 30, 46, 64, 96, 140};
    const QColor colours[] = {qc::Theme::zoom(), qc::Theme::typing(), qc::Theme::clip()};
    std::vector<Block> blocks;
    double x = 4;
    // Seven widths and three colours repeat together every 21 blocks. The selected block, 150, is
    // 46 wide (150 % 7 = 3) and has the first colour.
    for (int i = 0; i < kBlocks; ++i) {
        Block b;
        b.rect = QRectF(x, 4, widths[i % 7], kHeight);
        b.colour = colours[i % 3];
        b.selected = i == 150;
        b.faint = i % 11 == 0;
        // arg replaces %1 and the ".5×" stays as text: block 6 gets "Zoom 3.5×" and "3.5×".
        b.variants = {QStringLiteral("Zoom %1.5×").arg(i % 4 + 1), QStringLiteral("%1.5×").arg(i % 4 + 1)};
        blocks.push_back(std::move(b));
        x += widths[i % 7] + 3;
    }
    return blocks;
}

// Needs at least one block, and the last must be the rightmost, because its right edge sets the
// width. The 300 blocks of lane() end at 18090, so the canvas is 18098 by 40 logical units, which
// leaves 4 above and 4 below each block. With the device pixel ratio set, painters work in logical
// units at both scales.
QImage canvasFor(const std::vector<Block>& blocks, double scale)
{
    const QSizeF logical(blocks.back().rect.right() + 8, kHeight + 8);
    QImage image((logical * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
}

void BM_LaneRepaint(benchmark::State& state)
{
    ensureApplication();
    const double scale = double(state.range(0));
    const std::vector<Block> blocks = lane();
    QImage image = canvasFor(blocks, scale);
    const qc::Shape shape = qc::Shape::rounded(7);
    for (auto _ : state) {
        image.fill(qc::Theme::window());
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (const Block& b : blocks) {
            const double amount = b.selected ? 1.0 : 0.0;
            // Painted before its own block, so that the block lies on top of the glow. The call is
            // made for unselected blocks too, with amount 0.
            qc::BlockSurface::paintGlow(p, shape, b.rect, b.colour, amount);
            qc::BlockSurface::paintBlock(p, shape, b.rect, b.colour, {amount, false, b.faint}, QString(), b.variants,
                                         qc::Theme::text1());
        }
        // Ends the painting before the pixels are read and before the next iteration fills the
        // image.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["blocks"] = kBlocks;
}
BENCHMARK(BM_LaneRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LaneRepaintPlain(benchmark::State& state)
{
    ensureApplication();
    const double scale = double(state.range(0));
    const std::vector<Block> blocks = lane();
    QImage image = canvasFor(blocks, scale);
    const QFont font = qc::Theme::fBlock();
    for (auto _ : state) {
        image.fill(qc::Theme::window());
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font);
        for (const Block& b : blocks) {
            // Pen and brush change for every block: no pen, so the rectangle has no outline, then
            // the text colour for the label.
            p.setPen(Qt::NoPen);
            p.setBrush(b.colour);
            p.drawRoundedRect(b.rect, 7, 7);
            p.setPen(qc::Theme::text1());
            // The shortest label is drawn whatever the block's width, so no time goes into
            // choosing one that fits.
            p.drawText(b.rect, Qt::AlignCenter | Qt::TextSingleLine, b.variants.back());
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["blocks"] = kBlocks;
}
BENCHMARK(BM_LaneRepaintPlain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor: the lane cleared and each block's area copied once from a translucent picture.
void BM_LaneCopyFloor(benchmark::State& state)
{
    ensureApplication();
    const double scale = double(state.range(0));
    const std::vector<Block> blocks = lane();
    QImage image = canvasFor(blocks, scale);
    // As large as the widest block, 140, so that each block can take its part from the top left
    // corner: 280 by 64 pixels at scale 2.
    QImage tile(int(std::ceil(140 * scale)), int(std::ceil(kHeight * scale)), QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(128, 90, 40, 160));
    for (auto _ : state) {
        image.fill(qc::Theme::window());
        QPainter p(&image);
        // Cancels the image's device pixel ratio, so the coordinates below are whole device pixels
        // and the tile is copied without resampling. At scale 2 the second block, at x 16 and 18
        // wide, is drawn at x 32 and 36 wide.
        p.scale(1 / scale, 1 / scale);
        for (const Block& b : blocks) {
            const QRectF px(std::round(b.rect.x() * scale), std::round(b.rect.y() * scale), std::round(b.rect.width() * scale),
                            tile.height());
            p.drawImage(px, tile, QRectF(QPointF(0, 0), px.size()));
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["blocks"] = kBlocks;
}
BENCHMARK(BM_LaneCopyFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
