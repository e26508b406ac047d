#pragma once

#include "base/Result.h"
#include "base/Uuid.h"
#include "model/json/JsonFields.h"
#include "model/look/CameraSettings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qc {

struct LegacyCameraBlock;

// From `start` until the next section's start, the webcam is shown in one mode.
struct CameraSection {
    enum class Mode { picture, fullscreen, split, hidden };

    Uuid id = Uuid::make();
    double start = 0;
    Mode mode = Mode::picture;
    // The change into this section is instant instead of animated.
    bool cut = false;

    // "start" is required; a present "id" must be an identifier and a present "mode" one of
    // the mode names. A missing id is a fresh one.
    static Result<CameraSection, std::string> fromJson(const nlohmann::json& value);
    // Writes "cut" only when it is true.
    nlohmann::json toJson() const;

    // Sorted by start; a section less than 0.01 s after the one kept before it hands that one
    // its mode and cut; never empty (an empty list gives one picture section, whose id is
    // `idIfEmpty` or a fresh one); the first section starts at 0.
    static std::vector<CameraSection> normalized(std::vector<CameraSection> sections,
                                                 std::optional<Uuid> idIfEmpty = std::nullopt);
    // Converts the older webcam blocks: a base mode from the settings, each block's span in its
    // own mode, overlaps cut off at the earlier block's end, repeated modes merged. The ids of
    // the sections made here follow from their place and mode, so converting the same blocks
    // twice gives the same sections.
    static std::vector<CameraSection> sections(const std::vector<LegacyCameraBlock>& blocks,
                                               const CameraSettings& settings);

    bool operator==(const CameraSection&) const = default;
};

// The older form of webcam layout: a block with a span and a mode. Read, never written.
struct LegacyCameraBlock {
    double start = 0;
    double end = 0;
    CameraSection::Mode mode = CameraSection::Mode::picture;

    // All three keys are required.
    static Result<LegacyCameraBlock, std::string> fromJson(const nlohmann::json& value);
};

namespace json {
template <>
struct EnumCases<CameraSection::Mode> {
    static constexpr std::array cases{
        std::pair{CameraSection::Mode::picture, std::string_view("Picture")},
        std::pair{CameraSection::Mode::fullscreen, std::string_view("Full screen")},
        std::pair{CameraSection::Mode::split, std::string_view("Split")},
        std::pair{CameraSection::Mode::hidden, std::string_view("Hidden")},
    };
};
} // namespace json

} // namespace qc
