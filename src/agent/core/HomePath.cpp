/*
 * Swaps a leading "~" for the home folder by plain text tests; "~name/x" stays as it is.
 */
#include "agent/core/HomePath.h"

#include "base/folders/StandardLocations.h"

namespace qc::agent {

std::filesystem::path expandHome(const std::string& path)
{
    if (path == "~")
        return files::homeFolder();
    if (path.starts_with("~/"))
        return files::homeFolder() / path.substr(2);
    return path;
}

} // namespace qc::agent
