/*
 * Keeps a warning's sentence and shows it in a Popover built anew at each showing; a null popover_
 * is what marks the note as hidden.
 */
#include "capturebar/views/WarningNote.h"

#include "capturebar/views/Popover.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qc::bar {

WarningNote::WarningNote(QWidget* anchor, int width) : anchor_(anchor), width_(width) {}

// Hiding also clears the closed handler, which captures this note and must not be called after it
// is gone.
WarningNote::~WarningNote() { setShown(false); }

void WarningNote::setText(const QString& text)
{
    text_ = text;
    if (!popover_)
        return;
    // The label is found by type alone, so the panel relies on holding a single QLabel.
    if (auto* label = popover_->findChild<QLabel*>()) {
        label->setText(text);
        popover_->fitContent();
    }
}

void WarningNote::setShown(bool shown)
{
    if (shown == this->shown())
        return;
    if (!shown) {
        popover_->closed = nullptr;
        popover_->close();
        popover_ = nullptr;
        return;
    }
    auto* popover = new Popover(anchor_, false);
    popover->setFixedWidth(width_);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(12, 12, 12, 12);
    QFont font;
    font.setPointSizeF(12.5);
    QLabel* text = plainLabel(text_, font, Theme::text1(), popover);
    text->setWordWrap(true);
    column->addWidget(text);
    popover->setAccessibleName(text_);
    popover->closed = [this] { popover_ = nullptr; };
    popover_ = popover;
    popover->open();
}

} // namespace qc::bar
