#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qc::render::captions {

// One installed face of a font family, as the font database lists it.
struct FontFace {
    QString styleName;
    int weight = 400; // 100 (thin) ... 900 (black)
    bool slanted = false; // italic or oblique
    bool oblique = false;
    // Not condensed, narrow or expanded. The font database gives no width, so it is read from the
    // style name, which fonts write in English ("Condensed Bold").
    bool normalWidth = true;
    bool operator==(const FontFace&) const = default;
};

// The faces of an installed family in the font database's order; none when it is not installed.
// Read once per family and kept. Any thread.
std::vector<FontFace> familyFaces(const QString& family);

// The face a word of `weight` (100 ... 900), slanted or not, is drawn with: among the faces of
// normal width (all of them when the family has none), those of the asked slant when there are
// any, the nearest in weight (the lighter on a tie). None for no faces.
std::optional<FontFace> nearestFace(const std::vector<FontFace>& faces, int weight, bool slanted);

} // namespace qc::render::captions
