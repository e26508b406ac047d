#pragma once

#include "capture/caret/CaretSource.h"

#include <optional>
#include <string>

namespace qc {

// Where the text caret is, or the selected text, or failing both the frame of the focused text
// field (then `exact` is false).
struct CaretHit {
    accessibility::ScreenRect rect;
    bool exact = false;
};

// The element under a click: its role word and, when known, its frame.
struct TargetHit {
    std::string role;
    std::optional<accessibility::ScreenRect> frame;
};

// The caret or selection of the focused element, or nothing.
std::optional<CaretHit> findCaret(CaretSource& source);

// The element under a screen point, climbing to an ancestor whose role names what was clicked
// (a label inside a button reports the button). Nothing when no element is there.
std::optional<TargetHit> findTarget(CaretSource& source, int x, int y);

} // namespace qc
