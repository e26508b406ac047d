#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qc::crash {

// Takes personal paths out of a text before it leaves the machine: the user's home folder and
// other accounts' home folders ("/home/<name>", "/Users/<name>", "/root") become "~", and a
// recording package's folder name ("<name>.quellcast" or "<name>.ferrowind") becomes
// "<recording>". A text without "/" comes back unchanged.
std::string scrub(std::string_view text);

// Every string anywhere in a JSON value goes through `scrub`; keys and other values stay.
nlohmann::json scrub(const nlohmann::json& value);

} // namespace qc::crash
