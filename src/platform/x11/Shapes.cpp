/*
 * Sets, clears, reads and watches window shapes through the XFixes and Shape extensions. Both
 * setters share setShape, which builds a temporary server-side region from the rectangles. Calls
 * that name a window run under their own ErrorTrap, so errors about a vanished window are caught
 * there.
 */
#include "platform/x11/Shapes.h"

#include "platform/x11/ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace qc::x11 {

namespace {

void setShape(::Display* display, std::uint32_t window, int kind, const std::vector<Rect>& rects)
{
    std::vector<XRectangle> boxes;
    boxes.reserve(rects.size());
    for (const Rect& r : rects) {
        // Checked before the casts below, which would turn a negative size into a large unsigned
        // one.
        if (r.width <= 0 || r.height <= 0)
            continue;
        boxes.push_back(XRectangle{short(r.x), short(r.y), static_cast<unsigned short>(r.width),
                                   static_cast<unsigned short>(r.height)});
    }
    ErrorTrap trap(display);
    // With no boxes this is an empty region, which leaves the window no area of that kind. That
    // differs from None, which removes the shape.
    const XserverRegion region = XFixesCreateRegion(display, boxes.data(), int(boxes.size()));
    XFixesSetWindowShapeRegion(display, Window(window), kind, 0, 0, region);
    // The window keeps its own copy of the shape, so the region can go at once.
    XFixesDestroyRegion(display, region);
    // Waits for the server to process the requests; a failure is absorbed and not reported.
    trap.failed();
}

} // namespace

void setInputShape(::Display* display, std::uint32_t window, const std::vector<Rect>& rects)
{
    setShape(display, window, ShapeInput, rects);
}

void setBoundingShape(::Display* display, std::uint32_t window, const std::vector<Rect>& rects)
{
    setShape(display, window, ShapeBounding, rects);
}

void clearBoundingShape(::Display* display, std::uint32_t window)
{
    ErrorTrap trap(display);
    XFixesSetWindowShapeRegion(display, Window(window), ShapeBounding, 0, 0, None);
    trap.failed();
}

std::optional<std::vector<Rect>> boundingShape(::Display* display, std::uint32_t window)
{
    ErrorTrap trap(display);
    Bool bounded = False, clipped = False;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned bw = 0, bh = 0, cw = 0, ch = 0;
    const Status asked = XShapeQueryExtents(display, Window(window), &bounded, &bx, &by, &bw, &bh, &clipped, &cx,
                                            &cy, &cw, &ch);
    // A vanished window gives an empty list, while an unshaped one gives std::nullopt below;
    // callers must keep the two apart.
    if (trap.failed() || !asked)
        return std::vector<Rect>{};
    if (!bounded)
        return std::nullopt;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, Window(window), ShapeBounding, &count, &ordering);
    // The window can vanish between the two queries, so the trap is asked again.
    if (trap.failed())
        return std::vector<Rect>{};
    std::vector<Rect> shape;
    shape.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        shape.push_back(Rect{rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects)
        XFree(rects);
    return shape;
}

void followShapes(::Display* display, std::uint32_t window)
{
    ErrorTrap trap(display);
    XShapeSelectInput(display, Window(window), ShapeNotifyMask);
    trap.failed();
}

std::optional<int> shapeNotifyEvent(::Display* display)
{
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    // The server assigns the extension's event base, so the number is computed at run time and
    // compared with an event's type.
    return eventBase + ShapeNotify;
}

} // namespace qc::x11
