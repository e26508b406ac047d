#pragma once

#include <QString>

namespace qc {

// A tooltip as a screen reader's description: without the keys in parentheses that it shows
// sighted users ("Undo (Ctrl+Z)" is described as "Undo", "Split (W): the selected zoom" as
// "Split: the selected zoom"). A reader would spell the keys out after every name; a
// parenthesis that says more than its keys ("(Esc cancels)") stays.
QString withoutKeys(const QString& text);

}  // namespace qc
