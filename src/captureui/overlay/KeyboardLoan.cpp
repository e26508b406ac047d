/*
 * Runs the kit's keyboard loan with a test that recognises picker overlays by `dynamic_cast`.
 */
#include "captureui/overlay/KeyboardLoan.h"

#include "captureui/overlay/OverlayWindow.h"

namespace qc::overlay {

void KeyboardLoan::take()
{
    qc::KeyboardLoan::take([](const QWidget* window) { return dynamic_cast<const OverlayWindow*>(window) != nullptr; });
}

} // namespace qc::overlay
