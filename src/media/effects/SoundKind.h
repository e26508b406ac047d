#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace qc::SoundEffects {

// Which added sound an event plays. `click` is a short press and release in one sound;
// `mouseDown` and `mouseUp` are the two halves of a long press; `highlight` is a marker swipe.
// The names also name the sound library's folders.
enum class Kind { key, space, returnKey, backspace, click, mouseDown, mouseUp, highlight };

inline constexpr std::array<Kind, 8> allKinds{Kind::key,   Kind::space,     Kind::returnKey, Kind::backspace,
                                             Kind::click, Kind::mouseDown, Kind::mouseUp,   Kind::highlight};

std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRaw(std::string_view raw);

} // namespace qc::SoundEffects
