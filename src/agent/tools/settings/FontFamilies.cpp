/*
 * Lists the installed font families through fontconfig and finds one by name whatever its case.
 * Each lookup loads the configuration and builds the list again, so it costs more than a search
 * but sees fonts added since the last call. If fontconfig can't load, the list is empty and no
 * name is found.
 */
#include "agent/tools/settings/FontFamilies.h"

#include <QString>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace qc::agent::settings {

std::vector<std::string> installedFontFamilies()
{
    std::vector<std::string> families;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return families;
    // An empty pattern matches every font, and the object set asks for the family name alone.
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                            FcObjectSetDestroy);
    if (pattern && objects) {
        if (FcFontSet* fonts = FcFontList(config, pattern.get(), objects.get())) {
            for (int i = 0; i < fonts->nfont; ++i) {
                // A font may give its family in several languages; the first is its usual name.
                FcChar8* family = nullptr;
                // The string belongs to the font's pattern, so it is copied before
                // FcFontSetDestroy frees it.
                if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                    families.emplace_back(reinterpret_cast<const char*>(family));
            }
            FcFontSetDestroy(fonts);
        }
    }
    FcConfigDestroy(config);
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

std::optional<std::string> installedFamily(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    for (const std::string& family : installedFontFamilies())
        if (QString::fromStdString(family).compare(wanted, Qt::CaseInsensitive) == 0)
            return family;
    return std::nullopt;
}

} // namespace qc::agent::settings
