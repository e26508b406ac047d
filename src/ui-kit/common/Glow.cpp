/*
 * Makes soft shadows by painting shapes off screen, blurring their coverage and tinting the
 * result, and lets a widget draw outside its own rectangle. A shadow takes its steps in a fixed
 * order: the layers go into a transparent image at device resolution, their alpha is blurred, and
 * the colour then replaces what was painted. The effect works apart from this: it widens the
 * widget's bounds for Qt and runs its painter before the widget's own drawing.
 */
#include "ui-kit/common/Glow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qc {

namespace {

// One pass of a running-sum box blur of half-width `r` along rows (or columns).
void boxPass(std::vector<float>& in, std::vector<float>& out, int w, int h, int r, bool horizontal)
{
    const int len = horizontal ? w : h, lines = horizontal ? h : w;
    const float scale = 1.0f / float(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float& { return horizontal ? in[line * w + i] : in[i * w + line]; };
        auto put = [&](int i) -> float& { return horizontal ? out[line * w + i] : out[i * w + line]; };
        float sum = 0;
        // Positions outside the row count as 0 while the divisor stays 2r + 1, so coverage fades
        // towards the image's edges.
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < len) ? at(i) : 0.0f;
        for (int i = 0; i < len; ++i) {
            put(i) = sum * scale;
            // Sliding the window keeps the cost per pixel independent of r. With r = 1, going from
            // pixel 0 to 1 adds pixel 2; pixel -1 would drop out but was never counted.
            const int add = i + r + 1, drop = i - r;
            if (add < len) sum += at(add);
            if (drop >= 0) sum -= at(drop);
        }
    }
}

}  // namespace

void blurAlpha(QImage& image, double sigma)
{
    if (image.isNull() || sigma <= 0) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<float> a(size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = float(qAlpha(line[x]));
    }
    // Three box passes per axis approximate the Gaussian; each box has the variance sigma²/3.
    const int r = std::max(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, w, h, r, true);
        boxPass(b, a, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int alpha = std::clamp(int(std::lround(a[size_t(y) * w + x])), 0, 255);
            // Equal channels keep the pixel valid as premultiplied, where no channel may exceed
            // alpha; the painted colours are lost here.
            line[x] = qRgba(alpha, alpha, alpha, alpha);
        }
    }
}

void paintShadow(QPainter& painter, const QRectF& area, double radius, const QColor& colour, const PaintLayers& layers,
                 QPointF offset)
{
    if (colour.alpha() == 0 || area.isEmpty()) return;
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The blur spreads coverage about two standard deviations; the radius is taken as that reach.
    const double sigma = radius / 2.0;
    // Leaves room for the three box passes: radius 8 at scale 1 gives sigma 4, half-width 4 and a
    // reach of 12, within a margin of 13.
    const double margin = std::ceil(radius * 1.5 + 1);
    const QRectF padded = area.adjusted(-margin, -margin, margin, margin);
    QImage image((padded.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        p.translate(-padded.topLeft());
        p.setRenderHint(QPainter::Antialiasing);
        layers(p);
    }
    blurAlpha(image, sigma * scale);
    {
        QPainter p(&image);
        // SourceIn takes the colour from the fill and multiplies its opacity by the blurred alpha.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), colour);
    }
    // Set after painting, because QPainter applies an image's ratio itself and would scale the
    // layers twice.
    image.setDevicePixelRatio(scale);
    painter.drawImage(padded.topLeft() + offset, image);
}

OverhangEffect::OverhangEffect(QMarginsF bleed, PaintLayers under, QObject* parent)
    : QGraphicsEffect(parent), bleed_(bleed), under_(std::move(under))
{
}

void OverhangEffect::setBleed(QMarginsF bleed)
{
    bleed_ = bleed;
    // Qt keeps using the old bounds until it is told that boundingRectFor gives a new result.
    updateBoundingRect();
}

QRectF OverhangEffect::boundingRectFor(const QRectF& rect) const { return rect.marginsAdded(bleed_); }

void OverhangEffect::draw(QPainter* painter)
{
    if (under_) {
        painter->save();
        under_(*painter);
        painter->restore();
    }
    drawSource(painter);
}

}  // namespace qc
