/*
 * Keeps the whole text in full_ and gives QLabel a copy shortened to the width, made again on
 * every new text and resize.
 */
#include "settingsui/MiddleElidedLabel.h"

#include <QFontMetrics>

namespace qc::settingsui {

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent)
{
    // An ignored width hint keeps the shortened text from deciding the width it is fitted to.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void MiddleElidedLabel::setFullText(const QString& text)
{
    full_ = text;
    setAccessibleName(text);
    refit();
}

QSize MiddleElidedLabel::minimumSizeHint() const { return {40, QLabel::minimumSizeHint().height()}; }

void MiddleElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void MiddleElidedLabel::refit() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(width(), 40))); }

} // namespace qc::settingsui
