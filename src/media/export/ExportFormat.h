#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>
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

// The hidden files an export to `target` writes until it is complete sit beside the target,
// named this prefix, six random letters, then the target's extension ("Demo.mp4" is written as
// ".Demo.partial-x3Fq9Z.mp4"), so that no one can have put anything at the name beforehand.
std::string partialPrefix(const std::filesystem::path& target);
// The files of that form beside `target` now: what unfinished exports to it are writing.
std::vector<std::filesystem::path> partialFilesOf(const std::filesystem::path& target);

} // namespace qc::media
