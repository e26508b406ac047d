#pragma once

#include "session/take/TakeTypes.h"
#include "capture/ratio/CaptureRatio.h"
#include "platform/settings/Setting.h"

#include <QRectF>

#include <optional>
#include <string>
#include <string_view>

namespace qc::capture_settings {

// The capture choices kept between launches, each declared once.
inline constexpr EnumSetting<CaptureMode> captureMode{"captureMode", CaptureMode::display,
    [](const std::string& raw) { return captureModeFromRaw(raw); },
    [](CaptureMode mode) { return std::string(rawValue(mode)); }};
inline constexpr OptionalStringSetting captureRegion{"captureRegion"};
inline constexpr EnumSetting<CaptureRatio> captureRatio{"captureRatio", CaptureRatio::free,
    [](const std::string& raw) { return CaptureRatio::fromRawValue(raw); },
    [](CaptureRatio ratio) { return std::string(ratio.rawValue()); }};
inline constexpr BoolSetting areaWindowOnly{"areaWindowOnly", false};
inline constexpr BoolSetting recordSystemAudio{"recordSystemAudio", true};
inline constexpr BoolSetting recordMicrophone{"recordMicrophone", false};
inline constexpr BoolSetting recordCamera{"recordCamera", false};
inline constexpr OptionalStringSetting cameraDeviceID{"cameraDeviceID"};
inline constexpr OptionalStringSetting microphoneDeviceID{"microphoneDeviceID"};
inline constexpr BoolSetting mirrorCamera{"mirrorCamera", true};
inline constexpr BoolSetting showRecordingFrame{"showRecordingFrame", true};
inline constexpr BoolSetting dimOutsideArea{"dimOutsideArea", false};
inline constexpr IntSetting countdownSeconds{"countdownSeconds", 0, 0, 3600};

// Whether other programs may start takes with a "quellcast://record" link: the user is asked
// at the first such link, and the answer is kept ("allowed", "refused") until changed in
// Settings.
enum class RecordLinks { ask, allowed, refused };
inline constexpr EnumSetting<RecordLinks> recordLinks{"recordLinks", RecordLinks::ask,
    [](const std::string& raw) -> std::optional<RecordLinks> {
        if (raw == "allowed")
            return RecordLinks::allowed;
        if (raw == "refused")
            return RecordLinks::refused;
        return std::nullopt;
    },
    [](RecordLinks answer) { return std::string(answer == RecordLinks::allowed ? "allowed"
                                                : answer == RecordLinks::refused ? "refused" : "ask"); }};

// An area as stored: "{{x, y}, {width, height}}", the rectangle-string form the settings
// file has always held.
std::string regionText(const QRectF& region);
// None for text that does not read as four numbers in that form, or for an empty rectangle.
std::optional<QRectF> regionFromText(std::string_view text);

} // namespace qc::capture_settings
