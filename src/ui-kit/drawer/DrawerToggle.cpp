/*
 * Puts a wrapping title, which takes the spare width, beside a switch that works on the caller's
 * binding, and passes refresh() on to that switch.
 */
#include "ui-kit/drawer/DrawerToggle.h"

#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>

namespace qc {

DrawerToggle::DrawerToggle(const QString& title, Binding<bool> isOn, const QString& help, QColor tint, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* heading = plainLabel(title, Theme::fLabel(), Theme::text1());
    heading->setWordWrap(true);
    row->addWidget(heading, 1);
    switch_ = new Switch(std::move(isOn), ControlSize::Mini, tint);
    // The visible title is a separate label, so the switch needs the name itself for a screen
    // reader to announce it.
    switch_->setAccessibleName(title);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    setToolTip(plainToolTip(help));
}

void DrawerToggle::refresh() { switch_->refresh(); }

}  // namespace qc
