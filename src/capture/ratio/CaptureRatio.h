#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qc {

// The shape an area recording is locked to, with its standard pixel sizes and the rectangle
// arithmetic that keeps an area on its screen. Rectangles are in global screen coordinates
// (points); sizes called pixels are in pixels. Pure functions, callable from any thread.
class CaptureRatio {
public:
    enum Value { free, r16x9, r16x10, r4x3, r1x1, r9x16, r3x4 };

    struct StandardSize {
        std::string name;
        QSizeF pixels;
        friend bool operator==(const StandardSize&, const StandardSize&) = default;
    };

    constexpr CaptureRatio(Value value = free) : value_(value) {}

    // Every shape in menu order.
    static const std::array<CaptureRatio, 7>& allCases();
    // Exactly one of the seven raw values, else nothing (the setting then reads as free).
    static std::optional<CaptureRatio> fromRawValue(std::string_view raw);

    Value value() const { return value_; }
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Width divided by height; nothing for free.
    std::optional<double> aspect() const;
    std::string_view label() const;

    std::vector<StandardSize> standardSizes() const;
    // The standard size whose shorter side is within 3 % of the given size's shorter side.
    std::optional<QSizeF> snapped(QSizeF pixels) const;
    // The rectangle turned into this shape with the same area (at least 10,000), as large as the
    // bounds allow, around its old centre.
    QRectF reshaped(const QRectF& rect, const QRectF& bounds) const;

    // A rectangle of the size (cut to the bounds) centred on the point and pushed inside the
    // bounds, on whole points.
    static QRectF placed(QSizeF size, QPointF centre, const QRectF& bounds);
    // The rectangle shrunk about the anchor just enough for its edges to stay within the bounds.
    static QRectF fit(const QRectF& rect, QPointF anchor, const QRectF& bounds);

    friend bool operator==(CaptureRatio, CaptureRatio) = default;

private:
    Value value_;
};

} // namespace qc

template <>
struct std::hash<qc::CaptureRatio> {
    std::size_t operator()(qc::CaptureRatio ratio) const noexcept
    {
        return std::hash<int>()(int(ratio.value()));
    }
};
