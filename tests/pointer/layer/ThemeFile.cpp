/*
 * Saves one picture as an X cursor file: the image is brought to premultiplied 32-bit pixels,
 * copied row by row into an Xcursor image, and that image is put into a one-slot container which
 * libXcursor writes to disk.
 */
#include "ThemeFile.h"

#include <X11/Xcursor/Xcursor.h>

#include <cstring>

namespace qc::render {

bool writeThemeFile(const std::filesystem::path& folder, const QString& name, const QImage& image, int nominal,
                    int hotX, int hotY)
{
    std::filesystem::create_directories(folder);
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    XcursorImages* images = XcursorImagesCreate(1);
    XcursorImage* cursor = XcursorImageCreate(pixels.width(), pixels.height());
    if (!images || !cursor) {
        XcursorImageDestroy(cursor);
        XcursorImagesDestroy(images);
        return false;
    }
    cursor->size = static_cast<XcursorDim>(nominal);
    cursor->xhot = static_cast<XcursorDim>(hotX);
    cursor->yhot = static_cast<XcursorDim>(hotY);
    // Both hold premultiplied 0xAARRGGBB words.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(cursor->pixels + static_cast<std::ptrdiff_t>(y) * pixels.width(), pixels.constScanLine(y),
                    static_cast<std::size_t>(pixels.width()) * 4);
    // From here the container owns the cursor, so destroying the container frees both; destroying
    // the cursor as well would free it twice. Raising nimage is what makes the slot count as
    // filled.
    images->images[images->nimage++] = cursor;
    const bool saved = XcursorFilenameSaveImages((folder / name.toStdString()).c_str(), images) != 0;
    XcursorImagesDestroy(images);
    return saved;
}

} // namespace qc::render
