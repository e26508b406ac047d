/*
 * Builds the product menu's wording from plain values and keeps no state.
 */
#include "capturebar/model/ProductMenuItems.h"

namespace qc::bar {

QString recentTitle(const std::filesystem::path& folder)
{
    std::filesystem::path path = folder;
    // A path that ends in a slash has an empty filename, so "/a/Demo.quellcast/" is first stepped
    // up to "/a/Demo.quellcast"; without this the title would come out empty.
    if (!path.has_filename())
        path = path.parent_path();
    if (path.extension() == ".quellcast")
        return QString::fromStdString(path.stem().string());
    return QString::fromStdString(path.filename().string());
}

QString countdownTitle(int seconds)
{
    if (seconds == 0)
        return "Off";
    return QString("%1 seconds").arg(seconds);
}

bool countdownChecked(int choice, int stored)
{
    return choice == stored;
}

QString productMenuAccessibleName(bool beta)
{
    return beta ? "Quellcast - Beta menu" : "Quellcast menu";
}

QString productMenuHelp(bool beta)
{
    return beta ? "Quellcast - Beta (a dev build): more options, recent projects"
                : "Quellcast: more options, recent projects";
}

} // namespace qc::bar
