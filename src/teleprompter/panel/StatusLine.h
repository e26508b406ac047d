#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace qc::teleprompter {

// The row in the panel's bottom-right corner, laid out before it is drawn: the status (an icon
// and its sentence) and then the hot-key hint. The status takes the room it needs first and may
// wrap onto more lines, never cut into; only an error is held to two lines, of at most 380
// points when it fits in them, else of the whole row, its second line ending in "…" when even
// that is too short (a narrow panel). The hint gets what is left
// and gives way piece by piece: only its leading pieces (split at " · ") that fit whole are
// shown, none when not even the first fits.
class StatusLine {
public:
    static constexpr double padding = 10;      // left and right of the row
    static constexpr double bottomPadding = 6; // below it
    static constexpr double gap = 8;           // between the items
    static constexpr double iconSize = 11;
    static constexpr double iconGap = 3; // between an icon and its text
    static constexpr double errorWidth = 380;
    static constexpr int errorLines = 2;

    struct Content {
        QString icon;  // none: no icon
        QString status;
        bool isError = false;
        QString hint;
    };

    // Lines of text drawn right-aligned in `box`, one under the other.
    struct Text {
        QStringList lines;
        QRectF box;
    };

    struct Layout {
        QRectF iconBox; // empty when there is no icon
        Text status;
        Text hint; // no lines when the hint gave way whole
        double lineHeight = 0;
    };

    // The font the row is drawn in: the panel's, 11 pixels, medium.
    static QFont font(const QFont& base);
    // The row for a panel of `panelWidth` × `panelHeight`.
    static Layout layout(const Content& content, const QFont& font, double panelWidth, double panelHeight);
};

} // namespace qc::teleprompter
