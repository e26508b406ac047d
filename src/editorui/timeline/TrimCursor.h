#pragma once

#include <QCursor>

namespace qc::editorui {

// Pointers drawn as brackets with arrows pointing out of them: over a segment's trailing edge
// (`end`), its leading edge (`start`) and a join that rolls (`roll`), so the pointer says which
// side of the cut gives or takes material. Made once, on first use.
struct TrimCursor {
    static const QCursor& start();
    static const QCursor& end();
    static const QCursor& roll();
};

} // namespace qc::editorui
