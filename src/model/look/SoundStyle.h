#pragma once

#include "model/json/JsonFields.h"

namespace qc::SoundEffects {

// The voice of the added key and click sounds: sampled, or synthesized and crisper.
enum class Style { recorded, synthetic };

} // namespace qc::SoundEffects

namespace qc::json {
template <>
struct EnumCases<SoundEffects::Style> {
    static constexpr std::array cases{
        std::pair{SoundEffects::Style::recorded, std::string_view("recorded")},
        std::pair{SoundEffects::Style::synthetic, std::string_view("synthetic")},
    };
};
} // namespace qc::json
