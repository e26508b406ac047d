#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace qc {

// The symbols the interface draws, looked up by the symbol names the screens use. Each name
// stands for an icon of the Lucide set; symbols scale with a point size like text and take
// their line width from a font weight.
class Icons {
public:
    Icons() = delete;

    // Whether `name` draws an icon. Controls show their label instead of a symbol they lack.
    static bool has(const QString& name);
    // Every symbol name there is an icon for, in the map's order.
    static QStringList names();
    // Size of the symbol at `points`; an unknown name draws nothing and takes no space.
    static QSizeF size(const QString& name, double points);
    // Line width of a weight in the icons' own units (their grid is 24 units wide).
    static double strokeWidth(QFont::Weight weight);
    // Draws the symbol centred in `box`.
    static void paint(QPainter& painter, const QRectF& box, const QString& name, double points, QFont::Weight weight,
                      const QColor& colour);
};

}  // namespace qc
