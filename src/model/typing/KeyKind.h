#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>

namespace qc {

// What kind of key a recorded key press was. Only the kind is ever kept, never the key itself.
// Used like an enumeration (`KeyKind::space`, `switch (kind)`), with the raw integers that the
// pointer record stores.
class KeyKind {
public:
    enum Value : int {
        character = 0,
        deleteKey = 1,
        navigation = 2,
        space = 3,
        returnKey = 4,
    };

    constexpr KeyKind() = default;
    constexpr KeyKind(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // None for a raw value outside 0...4.
    static std::optional<KeyKind> fromRaw(std::int64_t raw);
    constexpr int rawValue() const { return static_cast<int>(value_); }

    // A macOS virtual key code, as in recordings made on a Mac.
    static KeyKind fromKeyCode(std::uint16_t keyCode);
    // An X11 keysym, as the pointer tracker sees key presses here.
    static KeyKind fromKeysym(std::uint32_t keysym);

    // Positions, in typing order, of keys that were typed and then deleted, together with the
    // deletes that removed them. Moving the caret ends what a later delete can take back.
    static std::set<std::size_t> typoIndices(std::span<const KeyKind> kinds);

private:
    Value value_ = character;
};

} // namespace qc

template <>
struct std::hash<qc::KeyKind> {
    std::size_t operator()(qc::KeyKind kind) const noexcept { return std::hash<int>{}(kind.rawValue()); }
};
