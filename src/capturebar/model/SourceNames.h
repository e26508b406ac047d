#pragma once

#include "capture/ratio/CaptureRatio.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qc::bar {

struct NamedDisplay {
    std::uint32_t id = 0;
    QString name; // the monitor's name, else its output's name
};

// "Display" when no display is chosen; the display's name when it is listed; else "Display"
// and its number.
QString screenName(std::optional<std::uint32_t> id, const std::vector<NamedDisplay>& displays);

// A window's menu title: the application's name ("Window" without one), then " — " and the
// title when there is one, cut to 47 user-perceived characters and "…" when longer than 50.
QString windowName(const QString& appName, const QString& title);

// The area segment's help text for the current area, if any.
QString areaHelp(const std::optional<QRectF>& region);

// What the window menu shows above the window rows: the picker item and, with nothing listed,
// the "No windows" line; without screen-recording access only the item that asks for it.
struct WindowMenuHead {
    QString pickTitle;
    bool divider = false;
    bool noWindows = false;
};
WindowMenuHead windowMenuHead(bool screenAccess, bool windowsListed);

// The window-resize submenu's title and whether it can be used.
struct ResizeMenuHead {
    QString title;
    bool enabled = false;
};
ResizeMenuHead resizeMenuHead(bool windowMode, bool windowChosen, const QString& selectedApp);

// The screen an area lies on, as the exact-size rows need it.
struct AreaScreen {
    QSizeF frame; // the whole screen in points
    double scale = 1;
};

struct SizeRow {
    QString title;
    QSizeF pixels;
    bool enabled = false;
};

// The short label of a shape ("16:9" for "16:9  Widescreen").
QString shortLabel(CaptureRatio ratio);
// "Exact size (16:9)": the free shape offers the 16:9 sizes.
QString sizeSectionTitle(CaptureRatio ratio);
// The exact sizes the area menu offers for `ratio`; a row is usable only when it fits the whole
// frame of the area's screen.
std::vector<SizeRow> areaSizeRows(CaptureRatio ratio, const std::optional<AreaScreen>& screen);

} // namespace qc::bar
