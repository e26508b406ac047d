#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QHashFunctions>
#include <QRectF>

class QPainter;

namespace qc {

// An outline that can be inset and stroked inside its own edge: a rectangle with a radius per
// corner (continuous corners by default), or a capsule whose radius is half its shorter side.
class Shape {
public:
    static Shape rect() { return Shape(0, 0, 0, 0, false); }
    static Shape rounded(double radius, bool continuous = true) { return Shape(radius, radius, radius, radius, continuous); }
    static Shape corners(double topLeft, double topRight, double bottomRight, double bottomLeft, bool continuous = true)
    {
        return Shape(topLeft, topRight, bottomRight, bottomLeft, continuous);
    }
    static Shape capsule()
    {
        Shape s(0, 0, 0, 0, true);
        s.capsule_ = true;
        return s;
    }

    // The outline in `bounds`, shrunk on every side by `inset` (corner radii shrink with it).
    QPainterPath path(const QRectF& bounds, double inset = 0) const;
    bool isCapsule() const { return capsule_; }
    // How far in from the left and right edges the corners of the outline in `size` reach;
    // between them the outline runs straight.
    double cornerReach(const QSizeF& size) const;
    friend bool operator==(const Shape& a, const Shape& b)
    {
        return a.capsule_ == b.capsule_ && a.continuous_ == b.continuous_ && a.radii_[0] == b.radii_[0] &&
               a.radii_[1] == b.radii_[1] && a.radii_[2] == b.radii_[2] && a.radii_[3] == b.radii_[3];
    }
    friend size_t qHash(const Shape& s, size_t seed = 0)
    {
        return qHashMulti(seed, s.capsule_, s.continuous_, s.radii_[0], s.radii_[1], s.radii_[2], s.radii_[3]);
    }

private:
    Shape(double tl, double tr, double br, double bl, bool continuous)
        : radii_{tl, tr, br, bl}, continuous_(continuous) {}

    double radii_[4];
    bool continuous_;
    bool capsule_ = false;
};

void fillShape(QPainter& painter, const Shape& shape, const QRectF& bounds, const QBrush& brush);
// A border of `width` that lies entirely within the outline.
void strokeInside(QPainter& painter, const Shape& shape, const QRectF& bounds, double width, const QBrush& brush);

}  // namespace qc
