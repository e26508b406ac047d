/*
 * Puts a title beside a button that opens a menu of options, knowing the setting only through the
 * functions in Choices. Each click builds a new menu from them; picking an item calls choose and
 * then refresh, which puts the current label on the button. A change made elsewhere shows on the
 * button after a call to refresh.
 */
#include "ui-kit/rows/MenuRow.h"

#include "ui-kit/common/LimitedText.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QMenu>

namespace qc {

MenuRow::MenuRow(const QString& title, Choices choices, QWidget* parent) : QWidget(parent), choices_(std::move(choices))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new LimitedText(title, kitFont(12.5), Theme::text1(), 2), 0, Qt::AlignVCenter);
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    button_ = new MenuLabel(choices_.currentLabel());
    // Screen readers name the button by its setting and read the choice as its value.
    button_->setAccessibleName(title);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = buildMenu();
        // The menu is a child of the row, so without this every opening would leave one more menu
        // behind until the row is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(button_->mapToGlobal(QPoint(0, button_->height())));
    });
}

QMenu* MenuRow::buildMenu()
{
    auto* menu = new QMenu(this);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (std::size_t i = 0; i < choices_.count; ++i) {
        // Menu texts treat an ampersand as the mark of a shortcut letter, so labels go through
        // escapeMnemonic.
        QAction* item = menu->addAction(escapeMnemonic(choices_.labelAt(i)));
        item->setCheckable(true);
        item->setChecked(choices_.isCurrent(i));
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] {
            // Picking the item that is already checked triggers it too, so choose can be called
            // with the current option.
            choices_.choose(i);
            refresh();
        });
    }
    return menu;
}

void MenuRow::refresh() { button_->setLabelText(choices_.currentLabel()); }

}  // namespace qc
