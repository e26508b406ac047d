#pragma once

#include <algorithm>
#include <cmath>

namespace qc::render {

// Pictures are laid out in canvas pixels with the origin at the top-left corner and y growing
// downwards; a pixel (x, y) covers [x, x + 1) × [y, y + 1).

struct PointF {
    double x = 0;
    double y = 0;
    bool operator==(const PointF&) const = default;
};

struct RectF {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool operator==(const RectF&) const = default;
};

// A rectangle of whole pixels.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelBox&) const = default;

    PixelBox intersected(const PixelBox& o) const
    {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return r > l && b > t ? PixelBox{l, t, r - l, b - t} : PixelBox{};
    }
    PixelBox united(const PixelBox& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    // The whole pixels a rectangle touches.
    static PixelBox covering(const RectF& r)
    {
        const double l = std::floor(r.x), t = std::floor(r.y);
        const double w = std::ceil(r.right()) - l, h = std::ceil(r.bottom()) - t;
        if (!(w > 0) || !(h > 0))
            return {};
        return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(w), static_cast<int>(h)};
    }
};

// A colour with straight (not premultiplied) alpha, components 0...1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    bool operator==(const Color&) const = default;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty. Chains of steps are multiplied into one transform
// so that a picture is resampled once however many steps move it.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }

    // This transform followed by `next`.
    Affine then(const Affine& n) const
    {
        return {a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c, c * n.b + d * n.d,
                tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
    }
    PointF map(PointF p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Only scales and moves (no rotation or shear).
    bool isAxisAligned() const { return b == 0 && c == 0; }
    bool invertible() const { return std::abs(a * d - b * c) > 1e-12; }
    Affine inverted() const
    {
        const double det = a * d - b * c;
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
    }
    RectF mapRect(const RectF& r) const
    {
        const PointF p[4] = {map({r.x, r.y}), map({r.right(), r.y}), map({r.x, r.bottom()}), map({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const auto& q : p) {
            l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

} // namespace qc::render
