#include "platform/input/ApplicationId.h"

#include "platform/x11/ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qc::input {
namespace {

std::optional<std::string> textProperty(::Display* display, Window window, const char* name)
{
    const Atom property = XInternAtom(display, name, True);
    if (property == None)
        return std::nullopt;  // no client ever used the name: no window has it
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    x11::ErrorTrap trap(display);
    const int status = XGetWindowProperty(display, window, property, 0, 256, False, AnyPropertyType, &type,
                                          &format, &count, &remaining, &data);
    std::optional<std::string> text;
    if (status == Success && !trap.failed() && data != nullptr && format == 8 && count > 0)
        text = std::string(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    if (text && text->empty())
        text.reset();
    return text;
}

} // namespace

std::optional<std::string> applicationId(::Display* display, std::uint32_t window)
{
    if (auto gtk = textProperty(display, window, "_GTK_APPLICATION_ID"))
        return gtk;
    return textProperty(display, window, "_KDE_NET_WM_DESKTOP_FILE");
}

} // namespace qc::input
