/*
 * Draws the warning triangle and opens or closes its note. Hovering, clicking and hiding all go
 * through setShowsError, and the open state is kept by the note alone, so there is no second flag
 * to fall out of step.
 */
#include "capturebar/views/ErrorIndicator.h"

#include "capturebar/views/RecordButtons.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>

namespace qc::bar {

ErrorIndicator::ErrorIndicator(QWidget* parent) : QAbstractButton(parent), note_(this)
{
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    setFixedSize(30, 34);
    // Toggles on the note's own state, which gives the keyboard, without a hover, a way to open
    // and close it.
    connect(this, &QAbstractButton::clicked, this, [this] { setShowsError(!showsError()); });
}

void ErrorIndicator::setSentence(const QString& sentence)
{
    sentence_ = sentence;
    setAccessibleName("Warning: " + sentence);
    setAccessibleDescription(sentence);
    note_.setText(sentence);
}

void ErrorIndicator::setShowsError(bool shows) { note_.setShown(shows); }

void ErrorIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Icons::paint(painter, QRectF(rect()), "exclamationmark.triangle.fill", 14, QFont::Normal, QColor(255, 204, 0));
    if (hasFocus())
        paintFocusRing(painter, QRectF(rect()));
}

void ErrorIndicator::enterEvent(QEnterEvent* event)
{
    setShowsError(true);
    QAbstractButton::enterEvent(event);
}

void ErrorIndicator::leaveEvent(QEvent* event)
{
    setShowsError(false);
    QAbstractButton::leaveEvent(event);
}

void ErrorIndicator::hideEvent(QHideEvent* event)
{
    // The idle bar hides this button when the error goes; the note must not outlast it.
    setShowsError(false);
    QAbstractButton::hideEvent(event);
}

} // namespace qc::bar
