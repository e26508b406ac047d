/*
 * Maps export formats to stable names and file extensions, and names and finds the partial files
 * beside a target. Name lookup goes through the same switch as name writing, so the two can't
 * drift apart.
 */
#include "media/export/ExportFormat.h"

namespace qc::media {

std::string_view rawValue(ExportFormat format)
{
    switch (format) {
    case ExportFormat::h264:
        return "h264";
    case ExportFormat::hevc:
        return "hevc";
    case ExportFormat::proRes:
        return "proRes";
    case ExportFormat::gif:
        return "gif";
    }
    return "h264";
}

std::optional<ExportFormat> exportFormatFromRaw(std::string_view raw)
{
    // The match is exact, case included: "H264" gives nullopt.
    for (ExportFormat f : kExportFormats)
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

std::string_view fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::h264:
    case ExportFormat::hevc:
        return "mp4";
    case ExportFormat::proRes:
        return "mov";
    case ExportFormat::gif:
        return "gif";
    }
    return "mp4";
}

std::string partialPrefix(const std::filesystem::path& target)
{
    return "." + target.stem().string() + ".partial-";
}

std::vector<std::filesystem::path> partialFilesOf(const std::filesystem::path& target)
{
    const std::string prefix = partialPrefix(target);
    const std::string suffix = target.extension().string();
    // A bare file name has an empty parent path, which can't be iterated, so "." stands in.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // The error code keeps a missing folder from throwing: the list is then empty, or holds what
    // was found before the failure.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // For "Demo.mp4" the length must be 14 + 6 + 4 = 24.
        if (name.size() == prefix.size() + 6 + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
            found.push_back(it->path());
    }
    return found;
}

} // namespace qc::media
