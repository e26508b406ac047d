#pragma once

#include "ui-kit/buttons/ButtonStyle.h"

namespace qc {

// The drawer's pill-shaped text buttons; destructive ones draw their label in the danger colour.
class GlassPillStyle : public ButtonStyle {
public:
    explicit GlassPillStyle(bool destructive = false) : destructive_(destructive) {}
    QSizeF size(const ButtonLabel& label) const override;
    void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override;
    bool hit(const QRectF& bounds, const QPointF& point) const override { return insideCapsule(bounds, point); }
    QColor labelColour() const;

private:
    bool destructive_;
};

// The small square tool buttons of a lane header and the transport; an active one glows in the
// lane's colour. Most are actions (a lit one, such as Done, says what is going on); only one
// made as `Kind::toggle` stands for something on or off, and screen readers hear it so.
class LaneToolStyle : public ButtonStyle {
public:
    enum class Kind { action, toggle };
    LaneToolStyle(bool isOn, QColor tint, Kind kind = Kind::action) : isOn_(isOn), tint_(tint), kind_(kind) {}
    QSizeF size(const ButtonLabel& label) const override;
    void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override;
    QColor glow(const ButtonState& state) const override;
    double activeTarget() const override { return isOn_ ? 1.0 : 0.0; }
    Shape outline() const override { return Shape::rounded(8); }
    bool isToggle() const override { return kind_ == Kind::toggle; }

private:
    bool isOn_;
    QColor tint_;
    Kind kind_;
};

}  // namespace qc
