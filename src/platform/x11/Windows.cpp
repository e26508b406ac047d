#include "platform/x11/Windows.h"

#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <thread>

namespace qc::x11 {

using detail::Atoms;
using detail::sendToRoot;
using detail::userToolSource;

namespace {

bool contains(const std::vector<unsigned long>& list, Atom atom)
{
    return std::find(list.begin(), list.end(), atom) != list.end();
}

// The window manager's check window, when a live EWMH window manager owns the screen: the
// root names a window that names itself. A stale property left by a window manager that has
// quit points at a window that is gone.
std::optional<Window> supportingWmWindow(::Display* display, const Atoms& atoms)
{
    ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    const auto check = detail::longs(display, root, atoms.netSupportingWmCheck, XA_WINDOW);
    if (check.empty() || check[0] == None)
        return std::nullopt;
    const auto self = detail::longs(display, Window(check[0]), atoms.netSupportingWmCheck, XA_WINDOW);
    if (trap.failed() || self.empty() || self[0] != check[0])
        return std::nullopt;
    return Window(check[0]);
}

bool supports(::Display* display, const Atoms& atoms, Atom feature)
{
    ErrorTrap trap(display);
    return contains(detail::longs(display, DefaultRootWindow(display), atoms.netSupported, XA_ATOM),
                    feature);
}

// The window that a child of the root holds for its application: itself when it carries
// WM_STATE or nothing below does, else the first window below it that carries WM_STATE.
Window clientBelow(::Display* display, const Atoms& atoms, Window top)
{
    if (detail::hasProperty(display, top, atoms.wmState))
        return top;
    std::vector<Window> level{top};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window w : level) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, w, &root, &parent, &children, &count))
                continue;
            for (unsigned int i = 0; i < count; ++i) {
                if (detail::hasProperty(display, children[i], atoms.wmState)) {
                    const Window found = children[i];
                    XFree(children);
                    return found;
                }
                next.push_back(children[i]);
            }
            if (children != nullptr)
                XFree(children);
        }
        level = std::move(next);
    }
    return top;
}

// Where a window stands in the server's tree: its screen's root and its parent (None for a root).
struct TreePlace {
    Window root = None;
    Window parent = None;
};

// Nothing when the window is gone.
std::optional<TreePlace> placeInTree(::Display* display, Window window)
{
    TreePlace place;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &place.root, &place.parent, &children, &count))
        return std::nullopt;
    if (children != nullptr)
        XFree(children);
    return place;
}

// The child of the root that holds the window: the window manager's frame, or the window.
Window topLevelOf(::Display* display, Window window)
{
    Window current = window;
    for (int depth = 0; depth < 16; ++depth) {
        const auto place = placeInTree(display, current);
        if (!place)
            return window;
        if (place->parent == place->root || place->parent == None)
            return current;
        current = place->parent;
    }
    return current;
}

Layer layerOf(const Atoms& atoms, const std::vector<unsigned long>& types,
              const std::vector<unsigned long>& states)
{
    Layer layer = Layer::normal;
    // The first type the window names that we know decides; later ones are fallbacks.
    for (unsigned long type : types) {
        if (type == atoms.typeDock) {
            layer = Layer::dock;
        } else if (type == atoms.typeMenu || type == atoms.typeDropdownMenu ||
                   type == atoms.typePopupMenu || type == atoms.typeTooltip ||
                   type == atoms.typeNotification || type == atoms.typeCombo ||
                   type == atoms.typeDnd) {
            layer = Layer::popUp;
        } else if (type == atoms.typeUtility || type == atoms.typeToolbar ||
                   type == atoms.typeSplash) {
            layer = Layer::floating;
        } else if (type == atoms.typeNormal || type == atoms.typeDialog) {
            layer = Layer::normal;
        } else {
            continue;
        }
        break;
    }
    if (layer == Layer::normal || layer == Layer::floating) {
        if (contains(states, atoms.netWmStateBelow))
            layer = Layer::below;
        else if (contains(states, atoms.netWmStateAbove))
            layer = Layer::floating;
    }
    return layer;
}

// Where the window and its decorations are on the root, or nothing when it is gone.
std::optional<Rect> frameOf(::Display* display, const Atoms& atoms, Window window,
                            XWindowAttributes* attributesOut = nullptr)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child))
        return std::nullopt;
    // _NET_FRAME_EXTENTS: left, right, top, bottom widths of the decorations.
    long left = 0, right = 0, top = 0, bottom = 0;
    const auto extents = detail::longs(display, window, atoms.netFrameExtents, XA_CARDINAL);
    if (extents.size() < 4) {
        // A window manager that frames windows without saying how thick the frame is: the
        // frame window itself is the outline.
        const Window outer = topLevelOf(display, window);
        XWindowAttributes frame{};
        if (outer != window && XGetWindowAttributes(display, outer, &frame)) {
            if (attributesOut != nullptr)
                *attributesOut = attributes;
            return Rect{frame.x, frame.y, frame.width + 2 * frame.border_width,
                        frame.height + 2 * frame.border_width};
        }
    } else {
        left = long(extents[0]);
        right = long(extents[1]);
        top = long(extents[2]);
        bottom = long(extents[3]);
    }
    const int border = attributes.border_width;
    if (attributesOut != nullptr)
        *attributesOut = attributes;
    return Rect{x - border - int(left), y - border - int(top),
                attributes.width + 2 * border + int(left + right),
                attributes.height + 2 * border + int(top + bottom)};
}

// A full description of a client window; nothing when it is gone or is a desktop element.
std::optional<WindowInfo> describe(::Display* display, const Atoms& atoms, Window client)
{
    ErrorTrap trap(display);
    const auto types = detail::longs(display, client, atoms.netWmWindowType, XA_ATOM);
    if (contains(types, atoms.typeDesktop))
        return std::nullopt;

    WindowInfo info;
    info.id = std::uint32_t(client);
    XWindowAttributes attributes{};
    // Every request here waits for its reply, so an error is known without an extra sync.
    const std::optional<Rect> frame = frameOf(display, atoms, client, &attributes);
    if (!frame || trap.errorCode() != 0)
        return std::nullopt;
    info.frame = *frame;

    const auto states = detail::longs(display, client, atoms.netWmState, XA_ATOM);
    info.layer = layerOf(atoms, types, states);
    info.onScreen = attributes.map_state == IsViewable && !contains(states, atoms.netWmStateHidden);
    info.frameId = std::uint32_t(topLevelOf(display, client));

    if (const auto pid = detail::longs(display, client, atoms.netWmPid, XA_CARDINAL); !pid.empty())
        info.pid = std::int32_t(pid[0]);
    info.title = detail::windowTitle(display, atoms, client);
    XClassHint hint{};
    if (XGetClassHint(display, client, &hint)) {
        info.appInstance = hint.res_name != nullptr ? hint.res_name : "";
        info.appName = hint.res_class != nullptr && *hint.res_class != '\0' ? hint.res_class
                                                                             : info.appInstance;
        if (hint.res_name != nullptr)
            XFree(hint.res_name);
        if (hint.res_class != nullptr)
            XFree(hint.res_class);
    }
    if (const auto opacity = detail::longs(display, client, atoms.netWmWindowOpacity, XA_CARDINAL);
        !opacity.empty())
        info.alpha = double(opacity[0] & 0xFFFFFFFFul) / double(0xFFFFFFFFul);

    if (trap.errorCode() != 0)
        return std::nullopt;
    return info;
}

// Client windows, front to back.
std::vector<Window> clientsFrontToBack(::Display* display, const Atoms& atoms)
{
    ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    std::vector<Window> result;
    if (supportingWmWindow(display, atoms)) {
        // The window manager keeps this list bottom to top.
        const auto stacking = detail::longs(display, root, atoms.netClientListStacking, XA_WINDOW);
        if (!stacking.empty() || detail::hasProperty(display, root, atoms.netClientListStacking)) {
            for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
                result.push_back(Window(*it));
            return result;
        }
    }

    // No window manager keeps a list: the server's own stacking order of the root's children,
    // bottom to top. Unmapped children count only when they look like application windows.
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return result;
    for (unsigned int i = count; i-- > 0;) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.c_class != InputOutput)
            continue;
        const Window client = clientBelow(display, atoms, children[i]);
        const bool named = detail::hasProperty(display, client, XA_WM_NAME) ||
                           detail::hasProperty(display, client, atoms.netWmName);
        if (attributes.map_state == IsViewable || named)
            result.push_back(client);
    }
    if (children != nullptr)
        XFree(children);
    return result;
}

} // namespace

std::vector<WindowInfo> windows(::Display* display)
{
    const Atoms atoms(display);
    std::vector<WindowInfo> result;
    for (Window client : clientsFrontToBack(display, atoms)) {
        if (auto info = describe(display, atoms, client))
            result.push_back(std::move(*info));
    }
    return result;
}

std::vector<WindowInfo> windowsOfProcess(::Display* display, std::int32_t pid)
{
    std::vector<WindowInfo> all = windows(display);
    std::erase_if(all, [pid](const WindowInfo& w) { return w.pid != pid; });
    return all;
}

Result<WindowInfo, WindowError> window(::Display* display, std::uint32_t id)
{
    const Atoms atoms(display);
    if (id == 0)
        return fail(WindowError::gone);
    if (auto info = describe(display, atoms, Window(id)))
        return std::move(*info);
    return fail(WindowError::gone);
}

Result<Rect, WindowError> windowFrame(::Display* display, std::uint32_t id)
{
    if (id == 0)
        return fail(WindowError::gone);
    const Atoms atoms(display);
    ErrorTrap trap(display);
    const std::optional<Rect> frame = frameOf(display, atoms, Window(id));
    if (!frame || trap.failed())
        return fail(WindowError::gone);
    return *frame;
}

std::optional<WindowInfo> activeWindow(::Display* display)
{
    const Atoms atoms(display);
    std::vector<unsigned long> active;
    {
        ErrorTrap trap(display);
        active = detail::longs(display, DefaultRootWindow(display), atoms.netActiveWindow, XA_WINDOW);
    }
    if (active.empty() || active[0] == None)
        return std::nullopt;
    return describe(display, atoms, Window(active[0]));
}

std::optional<bool> keyboardIsWithin(::Display* display, std::uint32_t window)
{
    ErrorTrap trap(display);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return std::nullopt;
    const Window root = DefaultRootWindow(display);
    for (Window at = focus; at != None && at != root;) {
        if (at == Window(window))
            return true;
        const auto place = placeInTree(display, at);
        if (!place)
            return false; // the focused window went meanwhile: it was not this one
        at = place->parent;
    }
    return false;
}

bool hasWindowManager(::Display* display)
{
    const Atoms atoms(display);
    return supportingWmWindow(display, atoms).has_value();
}

namespace {

bool maximised(const Atoms& atoms, const std::vector<unsigned long>& states)
{
    return contains(states, atoms.netWmStateMaximizedVert) || contains(states, atoms.netWmStateMaximizedHorz) ||
           contains(states, atoms.netWmStateFullscreen);
}

// Window managers keep a maximised or full-screen window as it is and ignore requests to move
// it, so it leaves that state first. Its decorations may change with the state, so this waits
// (briefly) until the window manager has done it.
void leaveMaximisedState(::Display* display, const Atoms& atoms, Window window)
{
    if (!maximised(atoms, detail::longs(display, window, atoms.netWmState, XA_ATOM)))
        return;
    constexpr long removeState = 0;
    // Full screen first: leaving it can bring back a maximised state saved when it was entered.
    sendToRoot(display, window, atoms.netWmState,
               {removeState, long(atoms.netWmStateFullscreen), 0, userToolSource, 0});
    sendToRoot(display, window, atoms.netWmState,
               {removeState, long(atoms.netWmStateMaximizedVert), long(atoms.netWmStateMaximizedHorz),
                userToolSource, 0});
    const auto extents = detail::longs(display, window, atoms.netFrameExtents, XA_CARDINAL);
    // Deadlines in time rather than in tries: a busy window manager may take a while to answer.
    using Clock = std::chrono::steady_clock;
    const auto stateDeadline = Clock::now() + std::chrono::seconds(2);
    while (maximised(atoms, detail::longs(display, window, atoms.netWmState, XA_ATOM)) &&
           Clock::now() < stateDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The new decorations are published a moment after the state, and leaving full screen may
    // pass through the maximised decorations on the way: wait until they differ from the
    // starting ones and have held still for a moment.
    const auto extentsDeadline = Clock::now() + std::chrono::milliseconds(700);
    auto seen = extents;
    auto stillSince = Clock::now();
    while (Clock::now() < extentsDeadline) {
        const auto now = detail::longs(display, window, atoms.netFrameExtents, XA_CARDINAL);
        if (now != seen) {
            seen = now;
            stillSince = Clock::now();
        } else if (seen != extents && Clock::now() - stillSince >= std::chrono::milliseconds(60)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

Result<void, WindowError> moveResize(::Display* display, std::uint32_t id, const Rect& frame)
{
    if (id == 0)
        return fail(WindowError::gone);
    const Atoms atoms(display);
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, Window(id), &attributes) || trap.failed())
        return fail(WindowError::gone);

    if (supportingWmWindow(display, atoms) && supports(display, atoms, atoms.netMoveResizeWindow)) {
        // The request gives the client's size, and with north-west gravity the position of the
        // outer corner of the decorations, so the frame lands exactly where asked.
        leaveMaximisedState(display, atoms, Window(id));
        const auto extents = detail::longs(display, Window(id), atoms.netFrameExtents, XA_CARDINAL);
        long horizontal = 0, vertical = 0;
        if (extents.size() >= 4) {
            horizontal = long(extents[0] + extents[1]);
            vertical = long(extents[2] + extents[3]);
        }
        const long flags = NorthWestGravity | (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) |
                           (userToolSource << 12);
        sendToRoot(display, Window(id), atoms.netMoveResizeWindow,
                   {flags, frame.x, frame.y, std::max(1L, frame.width - horizontal),
                    std::max(1L, frame.height - vertical)});
    } else {
        // No window manager to ask (or one without the request): configure the window itself;
        // a plain ICCCM window manager gets this as a configure request.
        const int border = 2 * attributes.border_width;
        XMoveResizeWindow(display, Window(id), frame.x, frame.y,
                          unsigned(std::max(1, frame.width - border)),
                          unsigned(std::max(1, frame.height - border)));
    }
    if (trap.failed())
        return fail(trap.windowGone() ? WindowError::gone : WindowError::refused);
    return {};
}

Result<void, WindowError> activate(::Display* display, std::uint32_t id)
{
    if (id == 0)
        return fail(WindowError::gone);
    const Atoms atoms(display);
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, Window(id), &attributes) || trap.failed())
        return fail(WindowError::gone);

    if (supportingWmWindow(display, atoms) && supports(display, atoms, atoms.netActiveWindow)) {
        sendToRoot(display, Window(id), atoms.netActiveWindow, {userToolSource, CurrentTime, 0, 0, 0});
    } else {
        XMapRaised(display, Window(id));
        XSync(display, False);
        XSetInputFocus(display, Window(id), RevertToParent, CurrentTime);
    }
    if (trap.failed())
        return fail(trap.windowGone() ? WindowError::gone : WindowError::refused);
    return {};
}

} // namespace qc::x11
