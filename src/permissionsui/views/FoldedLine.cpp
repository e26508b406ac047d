/*
 * Shows as much of line_ as the button has room for, cutting it again after a resize or a font or
 * style change.
 */
#include "permissionsui/views/FoldedLine.h"

#include "ui-kit/access/ControlAccessible.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace qc::permissionsui {

FoldedLine::FoldedLine(QString line, bool unfolded, QWidget* parent) : QPushButton(parent), line_(std::move(line))
{
    // Before anything asks how a screen reader sees it.
    setProperty(kExpandedProperty, unfolded);
    setText(line_);
    setFlat(true);
    // The line takes the list's width rather than widening the list.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

int FoldedLine::textRoom() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

void FoldedLine::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    fit();
}

void FoldedLine::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
}

void FoldedLine::fit()
{
    // Cut from the full line, not from the text on show, so a wider button brings the lost words
    // back. Where the style leaves a negative width for the text, it is taken as 0.
    const QString shown = fontMetrics().elidedText(line_, Qt::ElideRight, std::max(0, textRoom()));
    if (shown != text()) setText(shown);
    setToolTip(shown == line_ ? QString() : line_);
}

}  // namespace qc::permissionsui
