/*
 * Stacks a title row, a description label and the caller's content in one column and paints a line
 * at the bottom. The description label exists even when there is no description, so setDescription
 * can fill, name and show or hide it at any time, starting with the constructor's own call.
 */
#include "ui-kit/panels/PanelSection.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/access/SpokenProgress.h"
#include "ui-kit/common/IconView.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace qc {

PanelSection::PanelSection(const QString& title, std::optional<QString> description, std::optional<QString> help,
                           QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kPadding, 0, kPadding);
    column->setSpacing(10);

    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(plainLabel(title, kitFont(13, QFont::DemiBold), Theme::text1()), 0, Qt::AlignVCenter);
    if (help) {
        auto* mark = new IconView(QStringLiteral("questionmark.circle"), 12, QFont::Normal, Theme::text2());
        mark->setToolTip(plainToolTip(*help));
        titleRow->addWidget(mark, 0, Qt::AlignVCenter);
    }
    titleRow->addStretch(1);
    header->addLayout(titleRow);
    description_ = plainLabel(QString(), kitFont(11.5), Theme::text2());
    description_->setWordWrap(true);
    header->addWidget(description_);
    // The label must exist and be in the layout by now, as setDescription works on description_
    // without a check.
    setDescription(description);
    column->addLayout(header);
    // The layout makes the content a child of this section, which then owns it; a null content
    // leaves just the heading.
    if (content) column->addWidget(content);
}

void PanelSection::setDescription(const std::optional<QString>& description)
{
    const QString text = description.value_or(QString());
    if (description_->text() != text) description_->setText(text);
    setScreenReaderName(description_, spokenProgress(text));
    // Visibility follows whether a description was given, not its text: an empty string keeps the
    // label shown, nullopt hides it.
    description_->setVisible(description.has_value());
}

void PanelSection::paintEvent(QPaintEvent*)
{
    // The closing line takes no room of its own: it covers the last point of the padding.
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), QColor::fromRgbF(1, 1, 1, 0.07f));
}

}  // namespace qc
