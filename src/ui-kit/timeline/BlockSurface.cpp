/*
 * Paints timeline blocks in layers: a gradient fill, then the label, then a highlight and border,
 * with a glow around selected blocks. BlockSurface offers these as static steps that keep their
 * pictures in a cache, so a key must hold every value its drawing depends on. BlockSurfaceWidget
 * builds the same look from live parts: its own paint event draws the fill, the content child lies
 * above it, an overlay child covers both, and a graphics effect adds the glow. The widget's
 * selection animation feeds one amount into all of these, so fill, border and glow change
 * together.
 */
#include "ui-kit/timeline/BlockSurface.h"

#include "ui-kit/common/Glow.h"
#include "ui-kit/common/PaintCache.h"
#include "ui-kit/common/PaintOverlay.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"
#include "ui-kit/timeline/BlockLabel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace qc {

// Selection outranks hovering, so a selected block does not brighten under the pointer. Faint
// scales the result: a selected faint block gets 0.78 * 0.6 = 0.468.
double BlockSurface::fillOpacity(bool selected, bool hovering, bool faint)
{
    const double base = selected ? 0.78 : (hovering ? 0.64 : 0.56);
    return base * (faint ? 0.6 : 1.0);
}

// Halfway through selecting a plain block this gives 0.56 + (0.78 - 0.56) * 0.5 = 0.67. Hovering
// moves only the resting end.
double BlockSurface::animatedFillOpacity(double selected, bool hovering, bool faint)
{
    const double rest = fillOpacity(false, hovering, faint);
    return rest + (fillOpacity(true, hovering, faint) - rest) * selected;
}

namespace {

// The layer number keeps pictures with otherwise equal keys apart. BlockLabel uses 100 for its own
// pictures, so a new layer here must avoid that number.
enum Layer { kFill = 1, kOverlay, kGlow, kBlock };

void drawFill(QPainter& p, const Shape& shape, const QRectF& bounds, const QColor& colour, double top)
{
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, withOpacity(colour, top));
    // The lowest top that fillOpacity gives is 0.56 * 0.6 = 0.336, leaving 0.136 here; the clamp
    // covers smaller values passed straight to paintFill.
    gradient.setColorAt(1, withOpacity(colour, std::max(0.0, top - 0.2)));
    fillShape(p, shape, bounds, gradient);
}

void drawOverlay(QPainter& p, const Shape& shape, const QRectF& bounds, const QColor& colour, double selected)
{
    // Light along the upper edge fades to nothing at mid-height and turns to shade along the lower
    // edge.
    QLinearGradient highlight(bounds.topLeft(), bounds.bottomLeft());
    highlight.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.22f));
    highlight.setColorAt(0.5, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0));
    highlight.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.18f));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(highlight), 1));
    p.drawPath(shape.path(bounds, 0.75));
    p.restore();

    // Selecting turns the border from the block's own colour into the selection ring while its
    // width grows from 0.6 to 1.5; halfway it is 1.05.
    const QColor border = mix(withOpacity(colour, 0.6), Theme::selRing(), selected);
    strokeInside(p, shape, bounds, 0.6 + (1.5 - 0.6) * selected, border);
}

}  // namespace

// Both layers vary only from top to bottom between the corners, so one narrow picture per
// height, colour and state serves blocks of every width.
void BlockSurface::paintFill(QPainter& p, const Shape& shape, const QRectF& bounds, const QColor& colour, double top)
{
    const PictureKey key{kFill, shape, colour.rgba64(), top, {}};
    paintCachedSliced(p, bounds, shape.cornerReach(bounds.size()), key,
                      [&](QPainter& q, const QRectF& r) { drawFill(q, shape, r, colour, top); });
}

void BlockSurface::paintOverlay(QPainter& p, const Shape& shape, const QRectF& bounds, const QColor& colour,
                                double selected)
{
    const PictureKey key{kOverlay, shape, colour.rgba64(), selected, {}};
    paintCachedSliced(p, bounds, shape.cornerReach(bounds.size()), key,
                      [&](QPainter& q, const QRectF& r) { drawOverlay(q, shape, r, colour, selected); });
}

void BlockSurface::paintBlock(QPainter& p, const Shape& shape, const QRectF& bounds, const QColor& colour,
                              const Look& look, const QString& icon, const std::vector<QString>& variants,
                              const QColor& labelColour)
{
    const double top = animatedFillOpacity(look.selected, look.hovering, look.faint);
    const auto draw = [&](QPainter& q, const QRectF& r) {
        paintFill(q, shape, r, colour, top);
        BlockLabel::paint(q, r, icon, variants, labelColour);
        paintOverlay(q, shape, r, colour, look.selected);
    };
    // A whole-block picture made for an in-between amount would hardly be used again, so only the
    // two settled states go on to be cached.
    if (look.selected != 0 && look.selected != 1) return draw(p, bounds);
    QString text = icon;
    for (const QString& v : variants) text += QLatin1Char('\n') + v;
    // The key has a single colour field, taken by the block's colour, so the label's colour
    // travels in the text.
    text += QLatin1Char('\n') + QString::number(labelColour.rgba64(), 16);
    // Opacity and selection share one number. Plain blocks give 0.56 * 2 = 1.12 and selected ones
    // 0.78 * 2 + 1 = 2.56. Selected blocks with and without the pointer share a key, rightly, as
    // they look the same.
    paintCached(p, bounds, PictureKey{kBlock, shape, colour.rgba64(), top * 2 + look.selected, text}, draw);
}

QColor BlockSurface::glowColour(const QColor& colour, double selected) { return withOpacity(colour, 0.55 * selected); }

void BlockSurface::paintGlow(QPainter& p, const Shape& shape, const QRectF& bounds, const QColor& colour, double selected)
{
    const QColor glow = glowColour(colour, selected);
    if (glow.alpha() == 0) return;
    // With a radius of 8 this is 13, so the picture extends 13 beyond the block on each side. The
    // drawing below takes the same margin off again to find the block.
    const double margin = std::ceil(kGlowRadius * 1.5 + 1);
    const PictureKey key{kGlow, shape, colour.rgba64(), selected, {}};
    paintCached(p, bounds.adjusted(-margin, -margin, margin, margin), key, [&](QPainter& q, const QRectF& r) {
        const QRectF block = r.adjusted(margin, margin, -margin, -margin);
        paintShadow(q, block, kGlowRadius, glow, [&](QPainter& s) {
            // Hovering and faint are left out of the glow, so the selected amount is the only
            // state its key needs.
            drawFill(s, shape, block, colour, animatedFillOpacity(selected, false, false));
            drawOverlay(s, shape, block, colour, selected);
        });
    });
}

BlockSurfaceWidget::BlockSurfaceWidget(Shape shape, QColor colour, QWidget* content, QWidget* parent)
    : QWidget(parent), shape_(shape), colour_(colour), content_(content),
      amount_(this, Spring::standard(), 0.0, [this] {
          update();
          overlay_->update();
          glow_->update();
      }),
      glow_(nullptr)
{
    setAttribute(Qt::WA_Hover);
    if (content_) content_->setParent(this);
    // Created after the content has been given its parent, so that the overlay is stacked above
    // it; in the other order the content would cover the border.
    overlay_ = new PaintOverlay([this](QPainter& p) { BlockSurface::paintOverlay(p, shape_, rect(), colour_, amount_.value()); },
                                this);
    const double bleed = BlockSurface::kGlowRadius * 2;
    glow_ = new OverhangEffect(QMarginsF(bleed, bleed, bleed, bleed), [this](QPainter& p) {
        paintShadow(p, rect(), BlockSurface::kGlowRadius, BlockSurface::glowColour(colour_, amount_.value()),
                    [this](QPainter& q) { paintStack(q, true); });
    });
    setGraphicsEffect(glow_);
}

// isSelected() reports the new state at once, while the painted look follows amount_ towards it.
void BlockSurfaceWidget::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    amount_.setTarget(selected ? 1.0 : 0.0, animated);
}

void BlockSurfaceWidget::setFaint(bool faint)
{
    // Only the fill depends on this flag; the overlay does not read it.
    faint_ = faint;
    update();
}

void BlockSurfaceWidget::setColour(QColor colour)
{
    colour_ = colour;
    update();
    overlay_->update();
}

QSize BlockSurfaceWidget::sizeHint() const { return content_ ? content_->sizeHint() : QSize(0, 0); }

void BlockSurfaceWidget::resizeEvent(QResizeEvent*)
{
    if (content_) content_->setGeometry(rect());
}

void BlockSurfaceWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintStack(p, false);
}

// The content and the overlay are children drawn after the fill. The glow is cast by the fill
// and the overlay; the label's thin text adds nothing visible to it.
void BlockSurfaceWidget::paintStack(QPainter& p, bool withOverlay)
{
    p.setRenderHint(QPainter::Antialiasing);
    const double s = amount_.value();
    BlockSurface::paintFill(p, shape_, rect(), colour_, BlockSurface::animatedFillOpacity(s, hovering_, faint_));
    // The paint event passes false because the overlay child draws this layer above the content;
    // drawing it here too would double it. The glow needs both in one go.
    if (withOverlay) BlockSurface::paintOverlay(p, shape_, rect(), colour_, s);
}

void BlockSurfaceWidget::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QWidget::enterEvent(event);
}

void BlockSurfaceWidget::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QWidget::leaveEvent(event);
}

bool BlockSurfaceWidget::event(QEvent* event)
{
    // The label lets the pointer through, so its tooltip is shown from here.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && content_ && !content_->toolTip().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), content_->toolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace qc
