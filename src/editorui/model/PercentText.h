#pragma once

#include <QString>

namespace qc::editorui {

// A fraction as whole percent, halves away from zero: 0.5 → "50%", 1.5 → "150%".
// The export's progress and the look panels' sliders read the same way.
QString percentText(double fraction);

} // namespace qc::editorui
