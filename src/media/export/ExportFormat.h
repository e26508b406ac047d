#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace qc::media {

// The four kinds of file an export writes, in the order the export sheet shows them.
enum class ExportFormat { h264, hevc, proRes, gif };

inline constexpr std::array<ExportFormat, 4> kExportFormats{ExportFormat::h264, ExportFormat::hevc, ExportFormat::proRes,
                                                            ExportFormat::gif};

// "h264", "hevc", "proRes", "gif".
std::string_view rawValue(ExportFormat format);
std::optional<ExportFormat> exportFormatFromRaw(std::string_view raw);
// "mp4", "mp4", "mov", "gif".
std::string_view fileExtension(ExportFormat format);

// The hidden file an export to `target` writes until it is complete: ".<stem>.partial.<ext>"
// beside the target ("Demo.mp4" is written as ".Demo.partial.mp4").
std::filesystem::path partialFile(const std::filesystem::path& target);

} // namespace qc::media
