#pragma once

#include "ui-kit/common/PlainText.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace qc::permissionsui {

// A plain-text label that wraps to the width it is given.
inline QLabel* wrappedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, font, colour, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace qc::permissionsui
