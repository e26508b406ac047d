#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace qc::xcursor {

// One pointer shape of an X cursor theme, at the largest size its file holds.
struct ThemeCursor {
    QString name;  // the file name in the theme's "cursors" folder
    QImage image;  // premultiplied ARGB, at the largest size the file holds
    // Size and hot spot in desktop pixels at the desktop's pointer size: what the desktop shows
    // and the recorder stores.
    double width = 0;
    double height = 0;
    double hotX = 0;
    double hotY = 0;
};

// The largest side of a theme image that is read; larger images are skipped.
inline constexpr int largestCursorSide = 1024;

// Every pointer shape in the "cursors" folder `folder` of an X cursor theme (for example
// /usr/share/icons/Adwaita/cursors), sorted by name. Names that are links to the same file are
// read once, under the first name. `desktopSize` is the pointer size the desktop draws (the
// Xcursor nominal size, 24 by default): a theme image of nominal size n counts desktopSize / n
// desktop pixels per image pixel. Files that are not Xcursor files are skipped; a missing folder
// gives an empty list.
std::vector<ThemeCursor> readCursorTheme(const QString& folder, int desktopSize = 24);

} // namespace qc::xcursor
