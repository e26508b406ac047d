#pragma once

#include <QString>

class QWidget;

namespace qc {

// Tells screen readers a sentence once, as the window of `within` shows it: a result, a
// state that changed away from the keyboard's place (an export finished, a zoom added). The
// sentence is shown as a notification of the window, which screen readers speak when it
// appears, whatever control has the keyboard; nothing is drawn. A sentence a screen reader
// has not come to yet when the next one is told is passed over for the newer one. An empty
// sentence says nothing.
void announce(QWidget* within, const QString& sentence);

}  // namespace qc
