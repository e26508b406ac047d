#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace qc {

using PaintLayers = std::function<void(QPainter&)>;

// Blurs the coverage (alpha) of `image` in place with a Gaussian of `sigma` pixels.
void blurAlpha(QImage& image, double sigma);

// Draws the soft shadow that `layers`, painted inside `area`, cast: their coverage blurred by
// `radius` points, filled with `colour` and moved by `offset`. The layers themselves are not drawn.
void paintShadow(QPainter& painter, const QRectF& area, double radius, const QColor& colour, const PaintLayers& layers,
                 QPointF offset = {});

// Lets a widget paint beyond its own rectangle (a glow or an overhanging band): `under` is
// called with the widget's own coordinates before the widget itself is drawn, and may paint
// up to `bleed` outside it on each side.
class OverhangEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    OverhangEffect(QMarginsF bleed, PaintLayers under, QObject* parent = nullptr);

    void setBleed(QMarginsF bleed);
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QMarginsF bleed_;
    PaintLayers under_;
};

}  // namespace qc
