#pragma once

#include <cstdint>
#include <optional>
#include <string>

typedef struct _XDisplay Display;

namespace qc::input {

// The desktop's identifier of the application that owns a top-level window ("org.gnome.Nautilus"),
// as the toolkits publish it on the window: GTK's _GTK_APPLICATION_ID, else KDE's
// _KDE_NET_WM_DESKTOP_FILE. Nothing when the window carries neither or is gone.
// On the thread that owns the connection.
std::optional<std::string> applicationId(::Display* display, std::uint32_t window);

} // namespace qc::input
