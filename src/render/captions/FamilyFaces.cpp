/*
 * Lists the installed faces of a font family and picks the one closest to a wanted weight and
 * slant. `familyFaces` asks the font database once per family, under the shared font lock, and
 * keeps the answer for the life of the process. `nearestFace` only reads the list it is given, so
 * it needs no lock.
 */
#include "render/captions/FamilyFaces.h"

#include "render/captions/CaptionFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace qc::render::captions {

namespace {

bool widthWord(const QString& style)
{
    static const char* const words[] = {"Condensed", "Narrow", "Compressed", "Expanded", "Extended", "Wide"};
    for (const char* w : words)
        if (style.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

std::vector<FontFace> familyFaces(const QString& family)
{
    std::lock_guard hold(fontLock());
    static auto* known = new std::map<QString, std::vector<FontFace>>();
    if (auto found = known->find(family); found != known->end())
        return found->second;
    std::vector<FontFace> faces;
    // A family that is not installed leaves the list empty, and that empty answer is cached too.
    if (QFontDatabase::hasFamily(family)) {
        for (const QString& style : QFontDatabase::styles(family)) {
            const QFont::Style slant = QFontDatabase::font(family, style, 12).style();
            faces.push_back({style, QFontDatabase::weight(family, style), slant != QFont::StyleNormal,
                             slant == QFont::StyleOblique, !widthWord(style)});
        }
    }
    (*known)[family] = faces;
    return faces;
}

std::optional<FontFace> nearestFace(const std::vector<FontFace>& faces, int weight, bool slanted)
{
    const bool anyNormal = std::any_of(faces.begin(), faces.end(), [](const FontFace& f) { return f.normalWidth; });
    // Slant is looked for only among faces the width rule keeps, so the two filters below cannot
    // reject every face of a non-empty list.
    const bool anySlant = std::any_of(faces.begin(), faces.end(), [&](const FontFace& f) {
        return (f.normalWidth || !anyNormal) && f.slanted == slanted;
    });
    const FontFace* best = nullptr;
    for (const FontFace& f : faces) {
        if (anyNormal && !f.normalWidth)
            continue;
        if (anySlant && f.slanted != slanted)
            continue;
        const int d = std::abs(f.weight - weight);
        // Asked for 500 with faces of 400 and 600, both are 100 away and 400 wins in either order.
        if (!best || d < std::abs(best->weight - weight) || (d == std::abs(best->weight - weight) && f.weight < best->weight))
            best = &f;
    }
    return best ? std::optional(*best) : std::nullopt;
}

} // namespace qc::render::captions
