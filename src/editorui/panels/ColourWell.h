#pragma once

#include "model/look/RGBAColor.h"
#include "ui-kit/common/Binding.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace qc::editorui {

// What a colour picked in a well stores: its sRGB red, green and blue, and its alpha as picked
// or forced to 1. None for a colour that cannot be had in sRGB (an invalid one: a cancelled
// dialog).
std::optional<RGBAColor> pickedColour(const QColor& picked, bool keepsAlpha);
QColor shownColour(const RGBAColor& colour);

// A colour swatch that opens the colour dialog; the chosen colour is written through the
// binding. `alpha` offers the dialog's opacity control and keeps the picked alpha; without
// it the stored colour is opaque.
class ColourWell : public QAbstractButton {
    Q_OBJECT
public:
    ColourWell(Binding<RGBAColor> colour, bool alpha, const QString& name, QWidget* parent = nullptr);

    // Stores a colour as the dialog would.
    void pick(const QColor& colour);
    void refresh();

    QSize sizeHint() const override { return {44, 24}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();

    Binding<RGBAColor> colour_;
    bool alpha_;
    QString name_;
};

} // namespace qc::editorui
