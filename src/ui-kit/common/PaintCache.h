#pragma once

#include "ui-kit/common/Shape.h"

#include <QHashFunctions>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace qc {

// What a cached picture was drawn from: which layer, its outline, colour and state, and any
// text. Pictures are told apart by every field, never by a hash alone.
struct PictureKey {
    int layer = 0;
    Shape shape = Shape::rect();
    quint64 colour = 0;
    double state = 0;
    QString text;

    friend bool operator==(const PictureKey&, const PictureKey&) = default;
    friend size_t qHash(const PictureKey& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.layer, k.shape, k.colour, k.state, k.text);
    }
};

// Pictures of the kit's costlier layers (gradients on continuous corners, blurred glows, text
// with its shadow) drawn once per size, state and screen scale and then only copied. Every
// function draws directly instead when the painter is scaled or rotated, where a copy would
// blur. Main thread only.
using PaintSteps = std::function<void(QPainter&, const QRectF&)>;

// Draws what `draw` paints into `bounds`, from the picture kept under `key` (which must name
// everything the drawing depends on but its size and the screen's scale).
void paintCached(QPainter& painter, const QRectF& bounds, const PictureKey& key, const PaintSteps& draw);

// The same for a layer that varies only from top to bottom between its two ends, each at most
// `capWidth` wide: one narrow picture serves every width, its middle column stretched.
void paintCachedSliced(QPainter& painter, const QRectF& bounds, double capWidth, const PictureKey& key,
                       const PaintSteps& draw);

}  // namespace qc
