/*
 * Turns a ratio choice into numbers: its texts and aspect come from one table, the aspect yields
 * the standard sizes, and those decide what a dragged size snaps to. Reshaping takes a new size
 * from the aspect and leaves position and whole-point rounding to the placing step that callers
 * can also use directly. Shrinking about an anchor stands apart and rounds nothing. Free has no
 * aspect, so it offers no sizes, snaps to nothing and gives a rectangle back unchanged.
 */
#include "capture/ratio/CaptureRatio.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

struct Shape {
    std::string_view raw;
    std::string_view label;
    double aspect;  // 0 for free
};

// Indexed by CaptureRatio::Value. Labels keep two blanks between the ratio and its word.
constexpr Shape shapes[] = {
    {"free", "Free", 0.0},
    {"r16x9", "16:9  Widescreen", 16.0 / 9.0},
    {"r16x10", "16:10  Laptop screen", 1.6},
    {"r4x3", "4:3", 4.0 / 3.0},
    {"r1x1", "1:1  Square", 1.0},
    {"r9x16", "9:16  Vertical", 0.5625},
    {"r3x4", "3:4", 0.75},
};

struct BaseSize {
    std::string_view name;
    double shortSide;
};

constexpr BaseSize videoSizes[] = {{"720p", 720}, {"1080p", 1080}, {"1440p", 1440}, {"4K", 2160}};
constexpr BaseSize sixteenByTenSizes[] = {
    {"1280 \u00d7 800", 800}, {"1920 \u00d7 1200", 1200}, {"2560 \u00d7 1600", 1600}};

std::string whole(double value)
{
    return std::to_string(static_cast<long long>(std::round(value)));
}

} // namespace

const std::array<CaptureRatio, 7>& CaptureRatio::allCases()
{
    static const std::array<CaptureRatio, 7> cases{free, r16x9, r16x10, r4x3, r1x1, r9x16, r3x4};
    return cases;
}

std::optional<CaptureRatio> CaptureRatio::fromRawValue(std::string_view raw)
{
    for (CaptureRatio ratio : allCases()) {
        if (ratio.rawValue() == raw)
            return ratio;
    }
    return std::nullopt;
}

std::string_view CaptureRatio::rawValue() const
{
    return shapes[value_].raw;
}

std::string_view CaptureRatio::label() const
{
    return shapes[value_].label;
}

std::optional<double> CaptureRatio::aspect() const
{
    // The table's 0 for free stops here, because the methods below divide by the aspect.
    if (value_ == free)
        return std::nullopt;
    return shapes[value_].aspect;
}

std::vector<CaptureRatio::StandardSize> CaptureRatio::standardSizes() const
{
    std::vector<StandardSize> result;
    const std::optional<double> a = aspect();
    if (!a)
        return result;
    // At least 1 whichever way the shape stands, so 9:16 gets the long sides of 16:9: 1080 times
    // 1.7778 gives 1920, turned to 1080 by 1920 below.
    const double r = std::max(*a, 1.0 / *a);
    const bool sixteenByTen = value_ == r16x10;
    const auto addAll = [&](const auto& table) {
        for (const BaseSize& base : table) {
            // The long side is always even.
            const double longSide = 2.0 * std::round(base.shortSide * r * 0.5);
            const QSizeF pixels = *a >= 1.0 ? QSizeF(longSide, base.shortSide)
                                            : QSizeF(base.shortSide, longSide);
            std::string name(base.name);
            // The 16:10 names already are their pixel sizes; the others get theirs appended, as in
            // "1080p  1920 × 1080".
            if (!sixteenByTen)
                name += "  " + whole(pixels.width()) + " \u00d7 " + whole(pixels.height());
            result.push_back({std::move(name), pixels});
        }
    };
    if (sixteenByTen)
        addAll(sixteenByTenSizes);
    else
        addAll(videoSizes);
    return result;
}

std::optional<QSizeF> CaptureRatio::snapped(QSizeF pixels) const
{
    // Only the shorter sides count, so a size snaps whichever way round it was dragged.
    const double m = std::min(pixels.width(), pixels.height());
    for (const StandardSize& size : standardSizes()) {
        const double c = std::min(size.pixels.width(), size.pixels.height());
        // The tolerance is taken from the standard side: 1080 accepts 1047.6 to 1112.4. These
        // bands do not overlap within either table, so at most one size can match.
        if (std::abs(c - m) <= 0.03 * c)
            return size.pixels;
    }
    return std::nullopt;
}

QRectF CaptureRatio::reshaped(const QRectF& rect, const QRectF& bounds) const
{
    const std::optional<double> a = aspect();
    if (!a)
        return rect;
    // The floor keeps an empty rectangle from giving a zero width, which the scale below divides
    // by. A 400 by 400 area turned to 16:9 keeps its 160,000 and becomes about 533.3 by 300.
    const double area = std::max(rect.width() * rect.height(), 10000.0);
    const double w = std::sqrt(*a * area);
    const double h = w / *a;
    // One factor for both sides keeps the shape, and the 1.0 prevents any enlarging.
    const double s = std::min({1.0, bounds.width() / w, bounds.height() / h});
    return placed(QSizeF(w * s, h * s), rect.center(), bounds);
}

QRectF CaptureRatio::placed(QSizeF size, QPointF centre, const QRectF& bounds)
{
    // std::round rounds half away from zero, the rule for every placed rectangle.
    const double w = std::round(std::min(bounds.width(), size.width()));
    const double h = std::round(std::min(bounds.height(), size.height()));
    // The upper clamp is applied last, so it wins when the bounds are narrower than the size.
    double x = std::max(centre.x() - w / 2.0, bounds.left());
    // With bounds from 0 to 1920, a width of 800 centred on 1800 would start at 1400 and is moved
    // back to 1120.
    x = std::min(x, bounds.right() - w);
    double y = std::max(centre.y() - h / 2.0, bounds.top());
    y = std::min(y, bounds.bottom() - h);
    return QRectF(std::round(x), std::round(y), w, h);
}

// Each edge past the bounds proposes the scale that would bring it exactly onto them, and the
// smallest wins, so the proportions hold. With the anchor at 100, a right edge at 300 and the
// bounds ending at 200, the scale is 0.5. An anchor outside the bounds can drive it to 0, which
// collapses the rectangle onto the anchor.
QRectF CaptureRatio::fit(const QRectF& rect, QPointF anchor, const QRectF& bounds)
{
    double t = 1.0;
    const auto limit = [&](bool beyond, double rectEdge, double boundsEdge, double anchorCoordinate) {
        // An edge at the anchor cannot be pulled in by scaling about it.
        if (beyond && std::abs(rectEdge - anchorCoordinate) > 0.001)
            t = std::min(t, std::max(0.0, (boundsEdge - anchorCoordinate) / (rectEdge - anchorCoordinate)));
    };
    limit(rect.left() < bounds.left(), rect.left(), bounds.left(), anchor.x());
    limit(rect.right() > bounds.right(), rect.right(), bounds.right(), anchor.x());
    limit(rect.top() < bounds.top(), rect.top(), bounds.top(), anchor.y());
    limit(rect.bottom() > bounds.bottom(), rect.bottom(), bounds.bottom(), anchor.y());
    if (t >= 1.0)
        return rect;
    return QRectF(anchor.x() + t * (rect.left() - anchor.x()), anchor.y() + t * (rect.top() - anchor.y()),
                  t * rect.width(), t * rect.height());
}

} // namespace qc
