#include "ui-kit/rows/ToggleRow.h"

#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>

namespace qc {

ToggleRow::ToggleRow(const QString& title, std::optional<QString> description, Binding<bool> isOn, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel* heading = plainLabel(title, kitFont(12.5), Theme::text1());
    heading->setWordWrap(true);
    texts->addWidget(heading);
    if (description) {
        QLabel* text = plainLabel(*description, kitFont(11.5), Theme::text2());
        text->setWordWrap(true);
        texts->addWidget(text);
    }
    // The texts fill the row's height and keep to its top by a stretch below them: an aligned
    // layout would get only its natural height, not the one its wrapped lines need at the
    // row's width.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    switch_ = new Switch(std::move(isOn), ControlSize::Small, Theme::accent());
    switch_->setAccessibleName(title);
    row->addWidget(switch_, 0, Qt::AlignTop);
}

void ToggleRow::refresh() { switch_->refresh(); }

}  // namespace qc
