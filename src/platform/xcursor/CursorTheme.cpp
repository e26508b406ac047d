/*
 * Loads the pointer shapes of a theme folder and scales their measurements to the desktop's
 * pointer size. readCursorTheme lists the files and drops repeated targets; readCursor opens each
 * remaining one, picks an image and copies its pixels, since Xcursor's own memory is freed on
 * return. Only width, height and hot spot are scaled; the image keeps its full resolution.
 */
#include "platform/xcursor/CursorTheme.h"

#include <QDir>
#include <QFileInfo>

#include <X11/Xcursor/Xcursor.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace qc::xcursor {
namespace {

struct ImagesDeleter {
    void operator()(XcursorImages* images) const { XcursorImagesDestroy(images); }
};

std::optional<ThemeCursor> readCursor(const QString& path, int desktopSize)
{
    std::unique_ptr<XcursorImages, ImagesDeleter> images(XcursorFilenameLoadAllImages(QFile::encodeName(path).constData()));
    if (!images || images->nimage < 1)
        return std::nullopt;
    const XcursorImage* best = nullptr;
    for (int i = 0; i < images->nimage; ++i) {
        const XcursorImage* image = images->images[i];
        // A nominal size of 0 is refused here because perPixel divides by it later.
        if (!image || image->width < 1 || image->height < 1 || image->width > largestCursorSide ||
            image->height > largestCursorSide || image->size < 1)
            continue;
        // Frames of an animated pointer share one nominal size, so the strict comparison keeps the
        // first frame.
        if (!best || image->size > best->size)
            best = image;
    }
    if (!best)
        return std::nullopt;
    const int w = static_cast<int>(best->width), h = static_cast<int>(best->height);
    QImage copy(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        std::copy_n(best->pixels + static_cast<std::ptrdiff_t>(y) * w, w, reinterpret_cast<XcursorPixel*>(copy.scanLine(y)));
    // An image of nominal size 48 on a desktop size of 24 gives 0.5, so a hot spot at 10 becomes
    // 5.
    const double perPixel = static_cast<double>(desktopSize) / best->size;
    ThemeCursor cursor;
    cursor.image = std::move(copy);
    cursor.width = w * perPixel;
    cursor.height = h * perPixel;
    cursor.hotX = best->xhot * perPixel;
    cursor.hotY = best->yhot * perPixel;
    return cursor;
}

} // namespace

std::vector<ThemeCursor> readCursorTheme(const QString& folder, int desktopSize)
{
    std::vector<ThemeCursor> cursors;
    if (desktopSize < 1)
        return cursors;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    std::set<QString> seen;
    for (const QFileInfo& entry : entries) {
        const QString target = entry.canonicalFilePath();
        // The canonical path is empty for a broken link. Entries come sorted by name, so the first
        // name of a shared target is the one kept.
        if (target.isEmpty() || !seen.insert(target).second)
            continue;
        if (auto cursor = readCursor(target, desktopSize)) {
            cursor->name = entry.fileName();
            cursors.push_back(std::move(*cursor));
        }
    }
    return cursors;
}

} // namespace qc::xcursor
