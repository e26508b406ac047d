#include "platform/x11/Displays.h"

#include "platform/x11/Edid.h"
#include "platform/x11/ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace qc::x11 {

namespace {

// The monitor's name from the EDID block its output reports; empty without one.
std::string monitorName(::Display* display, RROutput output, const std::string& outputName)
{
    const Atom edidAtom = XInternAtom(display, "EDID", True);
    if (edidAtom == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // 128 longs: the base block and three extensions, far more than the name needs.
    if (XRRGetOutputProperty(display, output, edidAtom, 0, 128, False, False, AnyPropertyType, &type, &format,
                             &count, &after, &data) != Success || data == nullptr)
        return {};
    std::optional<EdidNames> edid;
    if (format == 8)
        edid = parseEdid(std::span<const std::uint8_t>(data, count));
    XFree(data);
    if (!edid || edid->model.empty())
        return {};
    const std::string title = monitorTitle(edid, makerName(edid->maker), outputName);
    return title == outputName ? std::string() : title;
}

std::vector<DisplayInfo> randrMonitors(::Display* display, Window root)
{
    std::vector<DisplayInfo> result;
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Asked of the core protocol first: the RandR library keeps an allocation it never frees
    // when it finds its extension missing.
    if (!XQueryExtension(display, "RANDR", &opcode, &eventBase, &errorBase) ||
        !XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return result;

    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (monitors == nullptr)
        return result;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        if (m.width <= 0 || m.height <= 0)
            continue;
        DisplayInfo info;
        info.id = m.noutput > 0 ? std::uint32_t(m.outputs[0]) : std::uint32_t(m.name);
        if (char* name = m.name != None ? XGetAtomName(display, m.name) : nullptr) {
            info.name = name;
            XFree(name);
        }
        if (m.noutput > 0)
            info.monitor = monitorName(display, m.outputs[0], info.name);
        info.frame = {m.x, m.y, m.width, m.height};
        info.primary = m.primary != 0;
        result.push_back(std::move(info));
    }
    XRRFreeMonitors(monitors);
    std::stable_partition(result.begin(), result.end(), [](const DisplayInfo& d) { return d.primary; });
    // With no primary output chosen, the first monitor plays its part, as desktops treat it.
    if (!result.empty())
        result.front().primary = true;
    return result;
}

} // namespace

std::vector<DisplayInfo> displays(::Display* display)
{
    ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    std::vector<DisplayInfo> result = randrMonitors(display, root);
    if (trap.failed())
        result.clear();
    if (!result.empty())
        return result;

    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes) || trap.failed())
        return {};
    return {DisplayInfo{0, "screen", {0, 0, attributes.width, attributes.height}, true}};
}

} // namespace qc::x11
