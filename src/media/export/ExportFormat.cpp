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

std::filesystem::path partialFile(const std::filesystem::path& target)
{
    return target.parent_path() / ("." + target.stem().string() + ".partial" + target.extension().string());
}

} // namespace qc::media
