#include "ui-kit/common/Readout.h"

#include "ui-kit/common/FocusRing.h"

#include <QPainter>

namespace qc {

Readout::Readout(const QString& title, QWidget* parent) : QLabel(parent), title_(title)
{
    setTextFormat(Qt::PlainText);
    // A label without a name of its own tells screen readers each time its text changes.
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
    // The ring is drawn on the label's edges; the text keeps clear of it.
    setContentsMargins(kFocusRingRoom, 1, kFocusRingRoom, 1);
}

QString Readout::spoken() const
{
    return text().isEmpty() ? title_ : title_ + QLatin1Char(' ') + text();
}

void Readout::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!showsFocusRing(this)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(painter, qc::Shape::rounded(4), QRectF(rect()));
}

}  // namespace qc
