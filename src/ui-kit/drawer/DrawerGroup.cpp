/*
 * Stacks a heading and optional content in a fixed-width column, and paints the hairline in the
 * padding to the left of that column.
 */
#include "ui-kit/drawer/DrawerGroup.h"

#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace qc {

DrawerGroup::DrawerGroup(const QString& title, double width, std::optional<QString> help, QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    // The padding keeps the column clear of the hairline, which paintEvent draws in the first
    // pixel from the left edge.
    outer->setContentsMargins(kLeadingPadding, 0, 0, 0);
    outer->setSpacing(0);
    column_ = new QWidget;
    column_->setFixedWidth(int(width));
    // The tooltip belongs to the column, so the leading padding does not carry it.
    if (help) column_->setToolTip(plainToolTip(*help));
    auto* stack = new QVBoxLayout(column_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(9);
    QLabel* heading = plainLabel(title, Theme::fSection(), Theme::text2());
    heading->setWordWrap(false);
    stack->addWidget(heading);
    if (content) stack->addWidget(content);
    // The stretch takes up spare height, keeping heading and content together at the top.
    stack->addStretch(1);
    outer->addWidget(column_, 0, Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void DrawerGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient spans the current height, so the strongest point stays at the middle when the
    // group is resized.
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, withOpacity(Theme::hairline(), 0));
    fade.setColorAt(0.5, withOpacity(Theme::hairline(), 1.4));
    fade.setColorAt(1, withOpacity(Theme::hairline(), 0));
    p.fillRect(QRectF(0, 0, 1, height()), fade);
}

}  // namespace qc
