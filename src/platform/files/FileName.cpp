/*
 * Judges the text alone, without asking the disk: "..." passes, "a/b" doesn't.
 */
#include "platform/files/FileName.h"

namespace qc::files {

bool isBareFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
           && name.find('\0') == std::string_view::npos;
}

} // namespace qc::files
