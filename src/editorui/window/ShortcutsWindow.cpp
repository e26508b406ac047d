#include "editorui/window/ShortcutsWindow.h"

#include "editorui/model/EditorShortcuts.h"
#include "ui-kit/theme/Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qc::editorui {

ShortcutsWindow::ShortcutsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    setAccessibleName(windowTitle());
    setFixedSize(kWidth, kHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);
    QFont heading = font();
    heading.setPixelSize(13);
    heading.setWeight(QFont::DemiBold);
    QFont keys = QFont(QStringLiteral("monospace"));
    keys.setStyleHint(QFont::Monospace);
    keys.setPixelSize(12);
    keys.setWeight(QFont::Medium);
    QFont action = font();
    action.setPixelSize(12);
    for (const ShortcutSection& section : editorShortcuts()) {
        auto* block = new QWidget(content);
        auto* grid = new QGridLayout(block);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(6);
        grid->setHorizontalSpacing(8);
        grid->setColumnMinimumWidth(0, kKeyColumn);
        grid->setColumnStretch(1, 1);
        auto* title = new QLabel(section.section, block);
        title->setFont(heading);
        title->setTextFormat(Qt::PlainText);
        grid->addWidget(title, 0, 0, 1, 2);
        int row = 1;
        for (const ShortcutRow& item : section.items) {
            auto* key = new QLabel(item.keys, block);
            key->setFont(keys);
            key->setTextFormat(Qt::PlainText);
            auto* what = new QLabel(item.action, block);
            what->setFont(action);
            what->setTextFormat(Qt::PlainText);
            what->setWordWrap(true);
            QPalette dim = what->palette();
            dim.setColor(QPalette::WindowText, Theme::text2());
            what->setPalette(dim);
            key->setAccessibleName(item.keys + QStringLiteral(": ") + item.action);
            grid->addWidget(key, row, 0, Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(what, row, 1, Qt::AlignTop);
            ++row;
        }
        column->addWidget(block);
    }
    column->addStretch();
    scroll->setWidget(content);
}

} // namespace qc::editorui
