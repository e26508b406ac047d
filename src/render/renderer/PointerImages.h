#pragma once

#include "pointer/vector/VectorCursors.h"
#include "image/Image.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace qc::render {

// The pictures of a recording's pointer shapes: each shape's recorded bitmap at 4 pixels per
// point, by shape id, and the vector drawings matched to them (absent: bitmaps only). Read-only
// once made; the vector drawings guard their own cache.
struct PointerImages {
    std::map<std::int64_t, Image> bitmaps;
    std::shared_ptr<const pointer::VectorCursors> vectors;

    // The pictures of `shapes`, read from the package folder `package` under the file names
    // the pointer record gives (a name that is not a bare file name is refused, for that shape
    // alone), matched against the X cursor theme in `themeFolder` (empty: the default theme).
    // A shape whose picture cannot be read has none. The same inputs (and picture files
    // unchanged in size and time) give the same object again, so that a renderer rebuilt after
    // an edit does not read and match the pictures anew.
    static std::shared_ptr<const PointerImages> read(const std::vector<CursorImageInfo>& shapes,
                                                     const std::filesystem::path& package, const QString& themeFolder);
};

} // namespace qc::render
