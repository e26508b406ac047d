#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qc {

// A 128-bit identifier. Written as the standard 36-character form in upper case
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); read in either case.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh random (version 4) identifier.
    static Uuid make();
    // An identifier derived from text: the same text always gives the same identifier
    // (a name-based, version 5 identifier).
    static Uuid fromName(std::string_view name);
    static std::optional<Uuid> parse(std::string_view text);

    std::string string() const;
    bool isNull() const;

    auto operator<=>(const Uuid&) const = default;
    bool operator==(const Uuid&) const = default;
};

} // namespace qc

template <>
struct std::hash<qc::Uuid> {
    std::size_t operator()(const qc::Uuid& id) const noexcept;
};
