#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qc::speech {

// Unpacks a zip archive into `destination` (which must exist), accepting only plain files and
// folders whose names stay inside it: entries with absolute paths, ".." components, links or
// devices are refused, and so is an archive whose unpacked bytes (as declared or as actually
// read) pass `maxBytes`. Returns why it refused, or none on success; what was unpacked before a
// refusal is left for the caller to delete with the folder.
std::optional<std::string> unpackArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                                         std::uint64_t maxBytes);

} // namespace qc::speech
