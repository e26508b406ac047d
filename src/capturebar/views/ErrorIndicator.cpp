#include "capturebar/views/ErrorIndicator.h"

#include "capturebar/views/Popover.h"
#include "capturebar/views/RecordButtons.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qc::bar {

ErrorIndicator::ErrorIndicator(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(30, 34);
    connect(this, &QAbstractButton::clicked, this, [this] { setShowsError(!showsError()); });
}

void ErrorIndicator::setSentence(const QString& sentence)
{
    sentence_ = sentence;
    setAccessibleName("Warning: " + sentence);
    if (popover_)
        if (auto* label = popover_->findChild<QLabel*>())
            label->setText(sentence);
}

void ErrorIndicator::setShowsError(bool shows)
{
    if (shows == showsError())
        return;
    if (!shows) {
        popover_->closed = nullptr;
        popover_->close();
        popover_ = nullptr;
        return;
    }
    // Shown without taking the keyboard, so hovering does not steal focus from anything.
    auto* popover = new Popover(this, false);
    popover->setFixedWidth(280);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(12, 12, 12, 12);
    QFont font;
    font.setPointSizeF(12.5);
    QLabel* text = plainLabel(sentence_, font, Theme::text1(), popover);
    text->setWordWrap(true);
    column->addWidget(text);
    popover->closed = [this] { popover_ = nullptr; };
    popover_ = popover;
    popover->open();
}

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
    setShowsError(false);
    QAbstractButton::hideEvent(event);
}

} // namespace qc::bar
