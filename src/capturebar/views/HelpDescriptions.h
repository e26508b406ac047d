#pragma once

#include <QObject>

class QWidget;

namespace qc::bar {

// Keeps every control under `root` described for screen readers by its help text: the
// accessible description follows the tooltip, so what a sighted user reads on hover a screen
// reader says too. Controls added later are followed as well. Owned by `root`.
void describeByHelp(QWidget* root);

// The tooltip's words without the markup that keeps Qt from guessing at rich text.
QString helpWords(const QString& toolTip);

} // namespace qc::bar
