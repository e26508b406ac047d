#include "ui-kit/common/PaintCache.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace qc {

namespace {

struct SizedKey {
    PictureKey picture;
    int width = 0;
    int height = 0;
    double scale = 1;
    bool sliced = false;

    friend bool operator==(const SizedKey&, const SizedKey&) = default;
    friend size_t qHash(const SizedKey& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.picture, k.width, k.height, k.scale, k.sliced);
    }
};

// A picture and, for a sliced one, the runs of rows [first, last) where its middle is not
// fully transparent: an outline's middle is empty but for its top and bottom edges.
struct Picture {
    QImage image;
    std::vector<std::pair<int, int>> middleRows;
};

// About 48 MB of pictures; least recently used ones go first.
constexpr qsizetype kBudgetBytes = 48 * 1024 * 1024;
// Width in device pixels of the middle of a sliced picture, copied side by side as often as a
// block needs: plain copies blend faster than one stretched column.
constexpr int kMiddlePixels = 32;

QCache<SizedKey, Picture>& pictures()
{
    static QCache<SizedKey, Picture> cache(kBudgetBytes);
    return cache;
}

std::vector<std::pair<int, int>> visibleRows(const QImage& image, int column)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        const bool visible = qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[column]) != 0;
        if (!visible) continue;
        if (!runs.empty() && runs.back().second == y) runs.back().second = y + 1;
        else runs.emplace_back(y, y + 1);
    }
    return runs;
}

double deviceScale(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

// Only plain translation keeps a cached picture on the device's own pixels.
bool copyable(const QPainter& painter) { return painter.transform().type() <= QTransform::TxTranslate; }

const Picture* picture(const SizedKey& key, const PaintSteps& draw, int middleColumn = -1)
{
    if (const Picture* found = pictures().object(key)) return found;
    auto* made = new Picture{QImage(key.width, key.height, QImage::Format_ARGB32_Premultiplied), {}};
    QImage& image = made->image;
    if (image.isNull()) {
        delete made;
        return nullptr;
    }
    image.setDevicePixelRatio(key.scale);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, QRectF(0, 0, key.width / key.scale, key.height / key.scale));
    }
    if (middleColumn >= 0) made->middleRows = visibleRows(image, middleColumn);
    if (!pictures().insert(key, made, image.sizeInBytes())) return nullptr;  // larger than the whole budget
    return pictures().object(key);
}

// The point on the device's pixel grid nearest to `point`, so that copies land on whole pixels
// and take the plain copying path.
QPointF onPixels(const QPainter& painter, QPointF point, double scale)
{
    const QPointF device = painter.transform().map(point) * scale;
    const QPointF snapped(std::round(device.x()), std::round(device.y()));
    return point + (snapped - device) / scale;
}

}  // namespace

void paintCached(QPainter& painter, const QRectF& bounds, const PictureKey& key, const PaintSteps& draw)
{
    if (bounds.isEmpty()) return;
    if (!copyable(painter)) return draw(painter, bounds);
    const double scale = deviceScale(painter);
    const SizedKey sized{key, int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale)), scale, false};
    const Picture* made = picture(sized, draw);
    if (!made) return draw(painter, bounds);
    painter.save();
    painter.translate(onPixels(painter, bounds.topLeft(), scale));
    painter.scale(1 / scale, 1 / scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(0, 0, sized.width, sized.height), made->image, QRectF(0, 0, sized.width, sized.height));
    painter.restore();
}

void paintCachedSliced(QPainter& painter, const QRectF& bounds, double capWidth, const PictureKey& key,
                       const PaintSteps& draw)
{
    if (bounds.isEmpty()) return;
    const double scale = deviceScale(painter);
    const int capPixels = int(std::ceil(capWidth * scale)) + 1;
    const int widthPixels = int(std::round(bounds.width() * scale));
    // Too narrow to have a middle: the whole block is one picture.
    if (widthPixels <= 2 * capPixels + 2 || !copyable(painter)) return paintCached(painter, bounds, key, draw);
    const SizedKey sized{key, 2 * capPixels + kMiddlePixels, int(std::ceil(bounds.height() * scale)), scale, true};
    const Picture* made = picture(sized, draw, capPixels + kMiddlePixels / 2);
    if (!made) return draw(painter, bounds);
    const QImage& image = made->image;
    const QPointF origin = onPixels(painter, bounds.topLeft(), scale);
    // The copies are placed in device pixels, where they line up exactly and are not scaled.
    painter.save();
    painter.translate(origin);
    painter.scale(1 / scale, 1 / scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const auto copy = [&](int x, int y, int sx, int w, int h) {
        painter.drawImage(QRectF(x, y, w, h), image, QRectF(sx, y, w, h));
    };
    copy(0, 0, 0, capPixels, sized.height);
    for (int x = capPixels; x < widthPixels - capPixels; x += kMiddlePixels) {
        const int w = std::min(kMiddlePixels, widthPixels - capPixels - x);
        for (const auto& [first, last] : made->middleRows) copy(x, first, capPixels, w, last - first);
    }
    copy(widthPixels - capPixels, 0, sized.width - capPixels, capPixels, sized.height);
    painter.restore();
}

}  // namespace qc
