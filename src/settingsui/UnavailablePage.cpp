/*
 * Builds a page of one wrapped sentence, held at the top by the stretch below it.
 */
#include "settingsui/UnavailablePage.h"

#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qc::settingsui {

UnavailablePage::UnavailablePage(const QString& name, const QString& sentence, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(name);
    // Passing this to the layout installs it on the page, which then owns it and the label.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    QLabel* text = plainLabel(sentence, kitFont(12), Theme::text2(), this);
    text->setWordWrap(true);
    text->setAccessibleName(sentence);
    column->addWidget(text);
    column->addStretch();
}

} // namespace qc::settingsui
