/*
 * Shows a stored colour as a button and lets the user replace it. A click opens the colour dialog,
 * and its answer goes through pick(), which converts and stores it and then refreshes the well.
 * Painting and the dialog's starting colour read the binding afresh, so the well keeps no colour
 * of its own.
 */
#include "editorui/panels/ColourWell.h"

#include "ui-kit/common/FocusRing.h"
#include "ui-kit/theme/Theme.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

namespace qc::editorui {

std::optional<RGBAColor> pickedColour(const QColor& picked, bool keepsAlpha)
{
    if (!picked.isValid()) return std::nullopt;
    // A QColor can be held in another model such as HSV, so it is turned into RGB before its parts
    // are read.
    const QColor srgb = picked.toRgb();
    if (!srgb.isValid()) return std::nullopt;
    return RGBAColor{srgb.redF(), srgb.greenF(), srgb.blueF(), keepsAlpha ? srgb.alphaF() : 1.0};
}

QColor shownColour(const RGBAColor& c)
{
    // Only the shown colour is held to 0...1: a stored 1.2 is drawn as 1.0 and stays 1.2 in the
    // settings.
    auto unit = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

ColourWell::ColourWell(Binding<RGBAColor> colour, bool alpha, const QString& name, QWidget* parent)
    : QAbstractButton(parent), colour_(std::move(colour)), alpha_(alpha), name_(name)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
    trackKeyboardFocus(this);
    connect(this, &QAbstractButton::clicked, this, &ColourWell::choose);
    refresh();
}

void ColourWell::choose()
{
    QColorDialog::ColorDialogOptions options;
    if (alpha_) options |= QColorDialog::ShowAlphaChannel;
    const QColor picked = QColorDialog::getColor(shownColour(colour_.get()), window(), name_, options);
    pick(picked);
}

void ColourWell::pick(const QColor& colour)
{
    // A cancelled dialog gives an invalid colour, which stores nothing.
    if (auto stored = pickedColour(colour, alpha_)) colour_.set(*stored);
    refresh();
}

void ColourWell::refresh()
{
    const QColor c = shownColour(colour_.get());
    // Screen readers hear the colour itself, as the well shows no text.
    setAccessibleDescription(alpha_ ? c.name(QColor::HexArgb) : c.name(QColor::HexRgb));
    update();
}

void ColourWell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(bounds, 6, 6);
    p.save();
    p.setClipPath(shape);
    // A checkerboard under a translucent colour, so that its opacity shows.
    const double cell = 5;
    // At the hinted 44 by 24 the bounds are 42 by 22, so 9 columns and 5 rows are drawn; the clip
    // cuts off what runs past the edge.
    for (int y = 0; y * cell < bounds.height(); ++y)
        for (int x = 0; x * cell < bounds.width(); ++x)
            p.fillRect(QRectF(bounds.x() + x * cell, bounds.y() + y * cell, cell, cell),
                       (x + y) % 2 ? QColor(200, 200, 200) : QColor(120, 120, 120));
    p.fillRect(bounds, shownColour(colour_.get()));
    // Drops the clip, which would otherwise cut into the outline and the focus ring.
    p.restore();
    p.setPen(QPen(underMouse() ? Theme::text2() : Theme::stroke(), 1));
    p.drawPath(shape);
    if (showsFocusRing(this)) paintFocusRing(p, Shape::rounded(6), QRectF(rect()));
}

} // namespace qc::editorui
