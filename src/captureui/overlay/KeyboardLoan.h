#pragma once

#include "ui-kit/access/KeyboardLoan.h"

namespace qc::overlay {

// The kit's keyboard loan for a picker's overlays: while an overlay has the keyboard (a picker
// opening again over itself) the window noted first stays the one to hand it back to.
class KeyboardLoan : public qc::KeyboardLoan {
public:
    void take();
};

} // namespace qc::overlay
