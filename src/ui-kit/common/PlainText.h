#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace qc {

// Tooltip text that Qt shows exactly as given, never read as markup; empty stays empty.
QString plainToolTip(const QString& text);

// A button or menu title in which every "&" is shown, not taken as a shortcut marker.
QString escapeMnemonic(const QString& text);

// A label that shows `text` as plain text in `font` and `colour`.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

}  // namespace qc
