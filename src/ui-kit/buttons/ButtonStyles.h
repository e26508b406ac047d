#pragma once

#include "ui-kit/buttons/ButtonStyle.h"

#include <optional>

namespace qc {

enum class ButtonRole { Destructive, Cancel };

// A full-width capsule for actions in side panels and popovers; red text for destructive ones.
class PanelButtonStyle : public ButtonStyle {
public:
    explicit PanelButtonStyle(std::optional<ButtonRole> role = std::nullopt) : role_(role) {}
    QSizeF size(const ButtonLabel& label) const override;
    QSizePolicy sizePolicy() const override { return {QSizePolicy::Expanding, QSizePolicy::Fixed}; }
    void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override;
    QColor labelColour() const;

private:
    std::optional<ButtonRole> role_;
};

// A small, low-contrast rounded button for secondary actions.
class QuietButtonStyle : public ButtonStyle {
public:
    QSizeF size(const ButtonLabel& label) const override;
    bool drawsDisabledLook() const override { return true; }
    Shape outline() const override { return Shape::rounded(7); }
    void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override;
};

// A filled capsule in `tint` with a constant soft glow, for the main action of a window.
class PrimaryButtonStyle : public ButtonStyle {
public:
    PrimaryButtonStyle(QColor tint, double height) : tint_(tint), height_(height) {}
    QSizeF size(const ButtonLabel& label) const override;
    void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override;
    bool hit(const QRectF& bounds, const QPointF& point) const override { return insideCapsule(bounds, point); }
    QColor glow(const ButtonState& state) const override;
    QFont labelFont() const;

private:
    QColor tint_;
    double height_;
};

// An accent outline capsule with a faint accent fill.
class AccentOutlineButtonStyle : public ButtonStyle {
public:
    explicit AccentOutlineButtonStyle(double height) : height_(height) {}
    QSizeF size(const ButtonLabel& label) const override;
    void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override;
    bool hit(const QRectF& bounds, const QPointF& point) const override { return insideCapsule(bounds, point); }
    static double fillOpacity(const ButtonState& state);

private:
    double height_;
};

}  // namespace qc
