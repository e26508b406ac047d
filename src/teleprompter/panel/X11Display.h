#pragma once

#include <QGuiApplication>

namespace qc::teleprompter {

// The X display Qt's own connection uses; none when the application does not run on X11.
inline ::Display* qtDisplay()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

} // namespace qc::teleprompter
