/*
 * Keeps a bottom-to-top list of the root window's children in step with X events, and answers from
 * it where kept-out windows lie in an area and whether a change there would be seen in the
 * recording. handle() updates moves, mapping and shapes in place, but only sets a flag when the
 * order or the set of windows may have changed. Both questions go through stack(), which re-reads
 * the tree first if that flag is set. An index from window id to list position is rebuilt on each
 * re-read.
 */
#include "platform/screen/TopWindows.h"

#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Shapes.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>

namespace qc::screen::detail {

// Rectangles that merely touch count as apart and give an empty result, so callers can test the
// width alone. For example {0,0,100,100} and {90,50,40,40} give {90,50,10,40}.
x11::Rect intersect(const x11::Rect& a, const x11::Rect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Returns -1 when the property is missing or not a single 32-bit cardinal. Xlib hands format-32
// data over as an array of longs, hence the read through unsigned long.
long processOf(::Display* display, Window window, Atom netWmPid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success
        && data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

} // namespace

TopWindows::TopWindows(::Display* display, const CaptureTarget& target)
    : display_(display), root_(DefaultRootWindow(display)), target_(target)
{
    keepIn_.insert(target.keepIn.begin(), target.keepIn.end());
    keepOut_.insert(target.keepOut.begin(), target.keepOut.end());
    shapeNotify_ = x11::shapeNotifyEvent(display);
    refresh();
}

// A root child is kept out when it, or the application window inside the window manager's
// frame, is named in the keep-out list, or belongs to the kept-out process without being
// named in the keep-in list.
bool TopWindows::decideKeptOut(Window id)
{
    static_assert(sizeof(Window) >= sizeof(std::uint32_t));
    const Atom netWmPid = XInternAtom(display_, "_NET_WM_PID", False);
    std::vector<Window> level{id}, inside;
    long pid = -1;
    // Goes at most three levels deep, the root child itself being the first, since a window
    // manager's frame hides the application window below it. The first process id found, from the
    // outside in, stands for the whole group.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window w : level) {
            inside.push_back(w);
            if (pid < 0)
                pid = processOf(display_, w, netWmPid);
            Window r = None, parent = None, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, w, &r, &parent, &children, &count)) {
                next.insert(next.end(), children, children + count);
                if (children)
                    XFree(children);
            }
        }
        level = std::move(next);
    }
    bool named = false, kept = false;
    for (Window w : inside) {
        named = named || keepOut_.count(w);
        kept = kept || keepIn_.count(w);
    }
    // The keep-out list wins over the keep-in list, which only exempts windows from the process
    // rule below.
    if (named)
        return true;
    return target_.keepOutProcess && pid == *target_.keepOutProcess && !kept;
}

TopWindow TopWindows::describe(Window id)
{
    TopWindow w;
    w.id = id;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, id, &a)) {
        w.inputOnly = true; // gone: treated as contributing nothing
        return w;
    }
    // X reports the outer corner of the border, so the border width is added to get the corner of
    // the content: x 10 with a border of 2 gives 12. Width and height already leave the border
    // out.
    w.rect = {a.x + a.border_width, a.y + a.border_width, a.width, a.height};
    w.mapped = a.map_state == IsViewable;
    w.inputOnly = a.c_class == InputOnly;
    w.depth = a.depth;
    w.visual = a.visual;
    // An unmapped window is left undecided here; the decision is made when its MapNotify arrives.
    if (w.mapped)
        w.keptOut = decideKeptOut(id);
    if (w.keptOut)
        followShape(w);
    return w;
}

// Events are asked for before the shape is read, so no change falls between the two.
void TopWindows::followShape(TopWindow& window)
{
    x11::followShapes(display_, static_cast<std::uint32_t>(window.id));
    window.shape = x11::boundingShape(display_, static_cast<std::uint32_t>(window.id));
}

void TopWindows::refresh()
{
    x11::ErrorTrap trap(display_);
    Window r = None, parent = None, *children = nullptr;
    unsigned count = 0;
    // On failure the old list and the dirty flag both stay, so the next use of stack() tries
    // again.
    if (!XQueryTree(display_, root_, &r, &parent, &children, &count))
        return;
    std::vector<TopWindow> fresh;
    fresh.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        auto it = index_.find(children[i]);
        // Known windows keep their entry, which handle() has kept current, so only new ones cost
        // round trips to the server. The lookup relies on index_ still matching the old stack_,
        // which is why both are replaced only after the loop.
        fresh.push_back(it != index_.end() ? stack_[it->second] : describe(children[i]));
    }
    if (children)
        XFree(children);
    stack_ = std::move(fresh);
    index_.clear();
    for (std::size_t i = 0; i < stack_.size(); ++i)
        index_[stack_[i].id] = i;
    orderDirty_ = false;
}

void TopWindows::handle(const XEvent& event)
{
    auto find = [this](Window id) -> TopWindow* {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : &stack_[it->second];
    };
    if (shapeNotify_ && event.type == *shapeNotify_) {
        const auto& e = reinterpret_cast<const XShapeEvent&>(event);
        // A window's clip and input shapes do not alter its outline, so only bounding changes
        // matter.
        if (e.kind != ShapeBounding)
            return;
        // No shape means the full rectangle, which is how showsChange() reads an empty optional.
        if (TopWindow* w = find(e.window); w && w->keptOut)
            w->shape = e.shaped ? x11::boundingShape(display_, static_cast<std::uint32_t>(w->id)) : std::nullopt;
        return;
    }
    switch (event.type) {
    case ConfigureNotify:
        // The same change can also be reported through the window itself; only the root's report
        // is used, whose coordinates are relative to the root.
        if (event.xconfigure.event != root_)
            return;
        if (TopWindow* w = find(event.xconfigure.window)) {
            const XConfigureEvent& c = event.xconfigure;
            const bool resized = c.width != w->rect.width || c.height != w->rect.height;
            w->rect = {c.x + c.border_width, c.y + c.border_width, c.width, c.height};
            // A window manager may cut its frame again to the new size.
            if (resized && w->keptOut && w->shape)
                w->shape = x11::boundingShape(display_, static_cast<std::uint32_t>(w->id));
        }
        orderDirty_ = true; // it may have been restacked too
        return;
    case MapNotify:
        if (event.xmap.event != root_)
            return;
        if (TopWindow* w = find(event.xmap.window)) {
            x11::ErrorTrap trap(display_);
            w->mapped = true;
            // Decided anew at every mapping, because the process id or the child windows may have
            // been set after the window was created.
            w->keptOut = decideKeptOut(w->id);
            if (w->keptOut)
                followShape(*w);
        } else {
            // An unknown window is picked up and described by the next refresh().
            orderDirty_ = true;
        }
        return;
    case UnmapNotify:
        if (event.xunmap.event != root_)
            return;
        if (TopWindow* w = find(event.xunmap.window))
            w->mapped = false;
        return;
    case CreateNotify:
    case DestroyNotify:
    case ReparentNotify:
    case CirculateNotify:
        // Reparenting and destruction count whichever window reports them, since they can take a
        // window out of the root's children; creation and circulation count only when they happen
        // directly under the root.
        if (event.xany.window == root_ || event.type == ReparentNotify || event.type == DestroyNotify) {
            // refresh() keeps the old list if the tree cannot be read, so the entry is marked
            // unmapped to stop a destroyed window from counting.
            if (event.type == DestroyNotify)
                if (TopWindow* w = find(event.xdestroywindow.window))
                    w->mapped = false;
            orderDirty_ = true;
        }
        return;
    default:
        return;
    }
}

// Gives boxes clipped to `area`, from the bottom window up; they may overlap, and they ignore
// window shapes.
std::vector<x11::Rect> TopWindows::keptOutIn(const x11::Rect& area)
{
    std::vector<x11::Rect> boxes;
    for (const TopWindow& w : stack()) {
        if (w.mapped && w.keptOut && !w.inputOnly) {
            const x11::Rect box = intersect(w.rect, area);
            if (box.width > 0)
                boxes.push_back(box);
        }
    }
    return boxes;
}

// For a 100 by 100 area, one kept-out window over the left 60 columns and another over the
// remaining 40 leave nothing, so the answer is false. If a recorded window lay between them in the
// stack and met those 40 columns, the walk would stop there with true.
bool TopWindows::showsChange(const x11::Rect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return false;
    const auto& windows = stack();
    // The part of `area` not yet known to lie on a kept-out window, walking down from the top:
    // the first recorded window that meets it shows the change, and so does the root beneath
    // everything.
    Region left = XCreateRegion();
    XRectangle whole{static_cast<short>(area.x), static_cast<short>(area.y), static_cast<unsigned short>(area.width),
                     static_cast<unsigned short>(area.height)};
    XUnionRectWithRegion(&whole, left, left);
    bool shows = true;
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        if (!w->mapped || w->inputOnly || w->rect.width <= 0 || w->rect.height <= 0)
            continue;
        // Tested against what is left, not the whole area, so a recorded window wholly hidden
        // under kept-out ones does not count as showing the change.
        if (XRectInRegion(left, w->rect.x, w->rect.y, static_cast<unsigned>(w->rect.width),
                          static_cast<unsigned>(w->rect.height))
            == RectangleOut)
            continue;
        if (!w->keptOut)
            break;
        // Only where the window exists: an overlay cut to a frame round the recorded area covers
        // nothing inside it, and a change there is the screen's.
        Region box = XCreateRegion();
        const x11::Rect own{0, 0, w->rect.width, w->rect.height};
        // Shape rectangles are relative to the window and may reach past it, so they are clipped
        // to `own` and then moved to root coordinates. For a window at (100,50), a part
        // {-2,-2,10,10} is clipped to {0,0,8,8} and lands at (100,50).
        auto add = [&](const x11::Rect& part) {
            if (part.width <= 0)
                return;
            XRectangle r{static_cast<short>(w->rect.x + part.x), static_cast<short>(w->rect.y + part.y),
                         static_cast<unsigned short>(part.width), static_cast<unsigned short>(part.height)};
            XUnionRectWithRegion(&r, box, box);
        };
        if (!w->shape)
            add(own);
        else
            for (const x11::Rect& set : *w->shape)
                add(intersect(set, own));
        XSubtractRegion(left, box, left);
        XDestroyRegion(box);
        if (XEmptyRegion(left)) {
            shows = false;
            break;
        }
    }
    XDestroyRegion(left);
    return shows;
}

// Re-reading on demand lets a burst of order events cost one query. The reference shows the list
// as it stands until the next refresh().
const std::vector<TopWindow>& TopWindows::stack()
{
    if (orderDirty_)
        refresh();
    return stack_;
}

} // namespace qc::screen::detail
