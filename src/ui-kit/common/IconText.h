#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace qc {

// A symbol followed by a single line of text, as most controls of the kit draw their labels.
// Either part may be empty; the gap is only left when both are present.
struct IconText {
    IconText() = default;
    IconText(QString icon, double iconPoints, QFont::Weight iconWeight, QString text, QFont font, double gap = 6,
             QString fallback = {})
        : icon(std::move(icon)), iconPoints(iconPoints), iconWeight(iconWeight), text(std::move(text)),
          font(std::move(font)), gap(gap), fallback(std::move(fallback))
    {
    }

    QString icon;
    double iconPoints = 12;
    QFont::Weight iconWeight = QFont::Normal;
    QString text;
    QFont font;
    double gap = 6;
    // Shown in place of a symbol there is no icon for, when there is no text either.
    QString fallback;

    // The row as drawn: a symbol without an icon gives way to the text, or to `fallback`.
    IconText resolved() const;
    QSizeF idealSize() const;
    // Draws the row at its ideal size, centred in `box`; text is never read as markup.
    void paint(QPainter& painter, const QRectF& box, const QColor& colour) const;
};

double textWidth(const QFont& font, const QString& text);

}  // namespace qc
