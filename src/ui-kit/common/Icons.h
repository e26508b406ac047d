#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace qc {

// The symbols the interface draws, looked up by the symbol names the screens use. Symbols scale
// with a point size like text and take the stroke weight of a font weight.
class Icons {
public:
    Icons() = delete;

    static bool has(const QString& name);
    // Size of the symbol at `points`; an unknown name draws nothing and takes no space.
    static QSizeF size(const QString& name, double points);
    // Draws the symbol centred in `box`.
    static void paint(QPainter& painter, const QRectF& box, const QString& name, double points, QFont::Weight weight,
                      const QColor& colour);
};

}  // namespace qc
