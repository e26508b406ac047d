/*
 * Checks the scale that `desktopScale` derives from the desktop's `Xft.dpi` resource. Each case
 * writes its resource text to the root window, opens a new connection, reads the scale there and
 * removes the text again, so the cases do not affect each other. Missing or unusable values have
 * to give 1.
 */
#include "platform/x11/DesktopScale.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qc::x11 {
namespace {

// Sets the desktop's resources on the root window as `xrdb` does (nothing: none set), and reads
// the scale on a connection opened after, as a take's is.
double scaleWithResources(const std::optional<std::string>& resources)
{
    Display* setter = XOpenDisplay(nullptr);
    EXPECT_NE(setter, nullptr);
    if (setter == nullptr)
        return 0;
    const Window root = DefaultRootWindow(setter);
    if (resources)
        XChangeProperty(setter, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources->data()), int(resources->size()));
    else
        XDeleteProperty(setter, root, XA_RESOURCE_MANAGER);
    XSync(setter, False);
    // Xlib reads the resource property while it opens a connection, so the reader is opened only
    // after XSync has put the property in place.
    Display* reader = XOpenDisplay(nullptr);
    const double scale = desktopScale(reader);
    XCloseDisplay(reader);
    XDeleteProperty(setter, root, XA_RESOURCE_MANAGER);
    XCloseDisplay(setter);
    return scale;
}

TEST(DesktopScale, IsTheDesktopsFontResolutionAgainstOnePixelAPoint)
{
    struct Case {
        const char* what;
        std::optional<std::string> resources;
        double scale;
    };
    // The scale is the resolution divided by 96: 192 gives 2 and 144 gives 1.5. A value of 9600
    // would give 100, and is dropped for 1.
    const std::vector<Case> cases = {
        {"no resources", std::nullopt, 1},
        {"twice the scale", "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
        {"one and a half", "Xft.dpi: 144\n", 1.5},
        {"the plain resolution", "Xft.dpi:\t96\n", 1},
        {"other resources only", "Xcursor.size:\t48\n", 1},
        {"a resolution out of reason", "Xft.dpi:\t9600\n", 1},
        {"not a number", "Xft.dpi:\thigh\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(scaleWithResources(c.resources), c.scale) << c.what;
    EXPECT_EQ(desktopScale(nullptr), 1);
}

} // namespace
} // namespace qc::x11
