#pragma once

#include "base/Result.h"
#include "model/pointer/AppSwitch.h"
#include "model/pointer/CaretSample.h"
#include "model/pointer/ClickEvent.h"
#include "model/pointer/ClickTarget.h"
#include "model/pointer/CursorImageInfo.h"
#include "model/pointer/CursorSample.h"
#include "model/pointer/CursorTrackError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qc {

// Everything a take records besides sound and pictures: the pointer's path and shapes, mouse
// presses and releases, when keys were pressed (never which), text carets, application
// switches, the element under each click, the audio track names, the webcam's offset, the
// paused stretches and what was recorded. Built once when a take is saved and written whole;
// read-only afterwards.
//
// Times are seconds on the screen video's clock; positions and sizes are fractions of the
// recorded rectangle (top-left origin, y down), not clamped. Optional fields are absent when
// the take did not provide them; an empty array is a value of its own.
struct CursorTrack {
    double screenWidth = 0;  // points
    double screenHeight = 0; // points
    // Pixels of the screen in one of the desktop's points (2 on a desktop at twice the scale);
    // absent reads as 1. The screen's size above is in pixels, so the caret search, whose rules
    // hold in points, needs it.
    std::optional<double> screenScale;
    std::vector<CursorSample> samples;
    std::vector<ClickEvent> clicks;
    std::vector<CursorImageInfo> cursors; // entry n has id n
    std::optional<std::vector<double>> keys;
    // The kind of each key press as the raw value of KeyKind (model/typing), parallel to `keys`.
    // Kept as read, so a value this version does not know survives a read.
    std::optional<std::vector<std::int64_t>> keyKinds;
    std::optional<std::vector<ClickEvent>> releases;
    std::optional<std::vector<std::string>> audioTracks; // "system", then "mic"
    // Seconds to add to a webcam time to get the screen video's time; absent reads as 0.
    std::optional<double> cameraOffset;
    std::optional<std::vector<CaretSample>> carets;
    std::optional<std::vector<std::pair<double, double>>> pauses; // [start, end]
    std::optional<std::vector<AppSwitch>> apps;
    std::optional<std::vector<ClickTarget>> clickTargets;
    std::optional<std::string> captureMode; // "display", "window" or "area"

    // The JSON form. A number that is not finite cannot be stored, so the items holding one are
    // left out first (see withFiniteNumbers): encoding never fails.
    nlohmann::json toJson() const;
    // Strict: a required key missing or null, or any key of the wrong type, fails the whole
    // record. Unknown keys are ignored; nothing is sorted or checked for consistency.
    static Result<CursorTrack, std::string> fromJson(const nlohmann::json& json);

    // The record with every non-finite number removed: samples, clicks, releases, carets,
    // pauses, application switches and click targets whose time or position is not finite are
    // dropped; a key press with a non-finite time is dropped together with its kind; a click
    // target's frame with a non-finite part becomes unknown; a non-finite camera offset becomes
    // absent; non-finite sizes (the screen's, a pointer shape's) become 0.
    CursorTrack withFiniteNumbers() const;

    // The compact file text, and reading it back.
    std::string text() const;
    static Result<CursorTrack, CursorTrackError> parse(std::string_view text);

    static Result<CursorTrack, CursorTrackError> read(const std::filesystem::path& file);
    // Replaces the file in one step: a reader sees the old record or the new one, never a part.
    Result<void, CursorTrackError> write(const std::filesystem::path& file) const;

    bool operator==(const CursorTrack&) const = default;
};

} // namespace qc
