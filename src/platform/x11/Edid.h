#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace qc::x11 {

// What a monitor's EDID block says about who made it and what it is called.
struct EdidNames {
    std::string maker; // the three-letter PNP id, "DEL", "GSM", ...
    std::string model; // the monitor name descriptor, "DELL U2720Q"; empty without one
};

// None unless the bytes start with a whole EDID base block (128 bytes, its header and checksum
// right).
std::optional<EdidNames> parseEdid(std::span<const std::uint8_t> bytes);

// The maker's name for a PNP id from the hwdata list ("GSM" -> "LG Electronics"); none when
// the list is not installed or does not hold the id.
std::optional<std::string> makerName(const std::string& pnpId,
                                     const std::filesystem::path& list = "/usr/share/hwdata/pnp.ids");

// The name a user knows a monitor by: its maker and model, the model alone where the model
// already names the maker, else the output name.
std::string monitorTitle(const std::optional<EdidNames>& edid, const std::optional<std::string>& maker,
                         const std::string& outputName);

} // namespace qc::x11
