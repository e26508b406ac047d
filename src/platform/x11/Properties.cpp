/*
 * Reads window properties through Xlib and copies them into standard containers, and sends client
 * messages to the root window. The typed readers and windowTitle go through read(), which fills a
 * Property that frees Xlib's buffer when it leaves scope. Atoms interns its names once, and
 * windowTitle takes it to tell text encodings apart. Nothing here sets an ErrorTrap, so a caller
 * that may name a vanished window needs one in place.
 */
#include "platform/x11/Properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>

namespace qc::x11::detail {

Atoms::Atoms(::Display* display)
{
    // The order must match the fields array below, entry for entry: the atom of names[i] is stored
    // through fields[i].
    static const char* names[] = {
        "UTF8_STRING", "WM_STATE", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK",
        "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW",
        "_NET_MOVERESIZE_WINDOW", "_NET_WM_PID", "_NET_WM_NAME", "_NET_FRAME_EXTENTS",
        "_NET_WM_WINDOW_OPACITY", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
        "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP",
        "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
        "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
        "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
        "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND", "_NET_WM_WINDOW_TYPE_NORMAL",
    };
    constexpr int count = int(sizeof names / sizeof names[0]);
    std::array<Atom, count> a{};
    // One call interns the whole list. False creates atoms that do not exist yet, so later
    // comparisons do not meet None for a missing name.
    XInternAtoms(display, const_cast<char**>(names), count, False, a.data());
    Atom* fields[] = {
        &utf8String, &wmState, &netSupported, &netSupportingWmCheck, &netClientList,
        &netClientListStacking, &netActiveWindow, &netMoveResizeWindow, &netWmPid, &netWmName,
        &netFrameExtents, &netWmWindowOpacity, &netWmState, &netWmStateAbove, &netWmStateBelow,
        &netWmStateHidden, &netWmStateMaximizedVert, &netWmStateMaximizedHorz,
        &netWmStateFullscreen, &netWmWindowType, &typeDesktop, &typeDock, &typeToolbar, &typeMenu,
        &typeUtility, &typeSplash, &typeDialog, &typeDropdownMenu, &typePopupMenu, &typeTooltip,
        &typeNotification, &typeCombo, &typeDnd, &typeNormal,
    };
    // Catches an entry added to only one of the lists, but not two entries in a different order.
    static_assert(sizeof fields / sizeof fields[0] == count);
    for (int i = 0; i < count; ++i)
        *fields[i] = a[i];
}

namespace {

// Owns the buffer Xlib allocates for one property reply. Whatever is returned from it must be
// copied out first, since the destructor frees it.
struct Property {
    Atom type = None;
    int format = 0;
    // Counts items of the given format, not bytes.
    unsigned long count = 0;
    unsigned char* data = nullptr;

    ~Property()
    {
        if (data != nullptr)
            XFree(data);
    }
};

// True when the property exists, even if its type is not the one asked for: the server then
// reports the actual type and no items. Callers that need a certain type therefore compare
// out.type themselves.
bool read(::Display* display, Window window, Atom property, Atom type, Property& out)
{
    unsigned long after = 0;
    // The length is in 32-bit units; a generous limit keeps a hostile property from eating memory.
    const int status = XGetWindowProperty(display, window, property, 0, 1 << 20, False, type,
                                          &out.type, &out.format, &out.count, &after, &out.data);
    return status == Success && out.data != nullptr && out.type != None;
}

std::string latin1ToUtf8(const unsigned char* text, unsigned long length)
{
    std::string result;
    result.reserve(length);
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            result.push_back(char(c));
        } else {
            // Code points 0x80 to 0xff take two bytes in UTF-8: 0xe9 becomes 0xc3 0xa9.
            result.push_back(char(0xC0 | (c >> 6)));
            result.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

} // namespace

void sendToRoot(::Display* display, Window window, Atom type, const std::array<long, 5>& data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.serial = 0;
    event.xclient.send_event = True;
    event.xclient.display = display;
    // Names the window the request is about; the event itself goes to the root, where the masks
    // below reach the window manager.
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[std::size_t(i)];
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

std::vector<unsigned long> longs(::Display* display, Window window, Atom property, Atom type)
{
    Property p;
    if (!read(display, window, property, type, p) || p.format != 32 || p.type != type)
        return {};
    // Xlib hands 32-bit items back as longs, whatever the size of long.
    const auto* items = reinterpret_cast<const unsigned long*>(p.data);
    return std::vector<unsigned long>(items, items + p.count);
}

bool hasProperty(::Display* display, Window window, Atom property)
{
    Property p;
    // A property of zero length counts as well, because Xlib allocates a terminating byte even for
    // an empty value.
    return read(display, window, property, AnyPropertyType, p);
}

std::optional<std::string> bytes(::Display* display, Window window, Atom property, Atom type)
{
    Property p;
    // No value means missing or of another type or format; a property that is present but empty
    // gives an empty string.
    if (!read(display, window, property, type, p) || p.format != 8 || p.type != type)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p.data), p.count);
}

std::string windowTitle(::Display* display, const Atoms& atoms, Window window)
{
    // A _NET_WM_NAME that is set but empty still wins, and WM_NAME is not consulted.
    if (auto name = bytes(display, window, atoms.netWmName, atoms.utf8String))
        return *name;

    Property p;
    if (!read(display, window, XA_WM_NAME, AnyPropertyType, p) || p.format != 8)
        return {};
    // STRING is Latin-1 by the X conventions, so it has to be re-encoded.
    if (p.type == XA_STRING)
        return latin1ToUtf8(p.data, p.count);
    if (p.type == atoms.utf8String)
        return std::string(reinterpret_cast<const char*>(p.data), p.count);

    // COMPOUND_TEXT and other encodings go through Xlib's converter.
    XTextProperty text{p.data, p.type, p.format, p.count};
    char** list = nullptr;
    int items = 0;
    std::string result;
    // A positive result counts characters that could not be converted and the list is still
    // usable; only negative values are errors.
    if (Xutf8TextPropertyToTextList(display, &text, &list, &items) >= Success && list != nullptr) {
        // A property may hold several strings; they are joined without a separator.
        for (int i = 0; i < items; ++i)
            result += list[i];
        XFreeStringList(list);
    }
    return result;
}

} // namespace qc::x11::detail
