#include "editorui/window/ShortcutsWindow.h"

#include "editorui/model/EditorShortcuts.h"
#include "ui-kit/theme/Theme.h"

#include <QGuiApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace qc::editorui {

namespace {

// A top-level window's frame on the screen.
QRect frameOf(const QWidget& window)
{
    // As the window system has it now. A widget keeps the frame it first read, which on a busy
    // machine can be one from before the window manager had framed it (none, or a frame 1 x 1).
    if (const QWindow* handle = window.windowHandle())
        return handle->frameGeometry();
    return window.frameGeometry();
}

} // namespace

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
    // One key column for every section, as wide as its longest keys, so the actions line up.
    const QFontMetrics keyMetrics(keys);
    int keyColumn = kKeyColumn;
    for (const ShortcutSection& section : editorShortcuts())
        for (const ShortcutRow& item : section.items)
            keyColumn = std::max(keyColumn, keyMetrics.horizontalAdvance(item.keys) + 2);
    for (const ShortcutSection& section : editorShortcuts()) {
        auto* block = new QWidget(content);
        auto* grid = new QGridLayout(block);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(6);
        grid->setHorizontalSpacing(8);
        grid->setColumnMinimumWidth(0, keyColumn);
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

void ShortcutsWindow::openOver(const QWidget* asker)
{
    if (asker)
        asker_ = asker->window();
    show();
    raise();
    activateWindow();
}

void ShortcutsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    // The first time over the window it was asked from (else the middle of its screen), not
    // wherever the window manager puts a new window. The window that is active as it shows is
    // not always that one: another may have come forward, or none be active for a moment.
    const QWidget* over = asker_.data();
    QRect around;
    if (over && over != this)
        around = frameOf(*over);
    if (around.isEmpty())
        if (const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen())
            around = screen->availableGeometry();
    if (!around.isEmpty())
        move(around.center() - QPoint(width() / 2, height() / 2));
}

void ShortcutsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qc::editorui
