#pragma once

#include <QString>

class QWidget;

namespace qc {

// Tells screen readers a sentence once, as the window of `within` shows it: a result, a
// state that changed away from the keyboard's place (an export finished, a zoom added). The
// sentence is shown as a notification of the window, which screen readers speak when it
// appears, whatever control has the keyboard; nothing is drawn. An empty sentence says
// nothing.
void announce(QWidget* within, const QString& sentence);

}  // namespace qc
