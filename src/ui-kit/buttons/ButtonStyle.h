#pragma once

#include "ui-kit/common/Shape.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QSizePolicy>
#include <QString>

class QPainter;

namespace qc {

// What a button shows: a symbol, a line of text, or both. A button that shows only a symbol
// is called `name`: screen readers read it, and it is drawn when there is no icon for the symbol.
struct ButtonLabel {
    ButtonLabel() = default;
    ButtonLabel(QString text, QString icon = {}, QString name = {})
        : text(std::move(text)), icon(std::move(icon)), name(std::move(name))
    {
    }

    QString text;
    QString icon;
    QString name;

    // What screen readers call the button.
    QString accessibleName() const { return text.isEmpty() ? name : text; }
};

// The state a style draws: pressed, hovered, enabled, and how far the style's own active look
// (a toggle that is on) has come in, from 0 to 1 while it animates.
struct ButtonState {
    bool pressed = false;
    bool hovering = false;
    bool enabled = true;
    double active = 0;
};

// The look of a button: its size, its drawing, which points take clicks and the glow around it.
// A style keeps no state; the button hands it the state to draw.
class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;

    virtual QSizeF size(const ButtonLabel& label) const = 0;
    virtual QSizePolicy sizePolicy() const { return {QSizePolicy::Fixed, QSizePolicy::Fixed}; }
    virtual void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const = 0;
    // Whether a click at `point` presses the button.
    virtual bool hit(const QRectF& bounds, const QPointF& point) const;
    virtual QColor glow(const ButtonState&) const { return Qt::transparent; }
    virtual double glowRadius() const { return 6; }
    // Where the active look rests (0 or 1); changes of it animate.
    virtual double activeTarget() const { return 0; }
    // Whether the style draws its own disabled look; otherwise a disabled button is drawn faded,
    // without hover or glow.
    virtual bool drawsDisabledLook() const { return false; }
    // The button's outline, on which the keyboard focus ring is drawn.
    virtual Shape outline() const { return Shape::capsule(); }
    // Whether the button stands for something that is on or off (its active look).
    virtual bool isToggle() const { return false; }
};

// True when `point` lies inside the capsule that fills `bounds`.
bool insideCapsule(const QRectF& bounds, const QPointF& point);

}  // namespace qc
