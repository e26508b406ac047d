#pragma once

#include "model/look/CaptionSettings.h"

#include <optional>

namespace qc {

class SettingsStore;

// The subtitle look that new recordings start from, kept under the setting "captionStyle" as
// a caption settings record. Only the look is kept: whether subtitles are on, their language,
// word styles and fixes belong to a recording and are never stored here.

// None when the key is absent or does not decode. Any thread.
std::optional<CaptionSettings> savedCaptionStyle(const SettingsStore& store);
std::optional<CaptionSettings> savedCaptionStyle();
// Stores the look of `style`; none removes the key. Any thread.
void saveCaptionStyle(SettingsStore& store, const std::optional<CaptionSettings>& style);
void saveCaptionStyle(const std::optional<CaptionSettings>& style);

// The form a style is kept in: the look of `settings` on default recording-owned fields.
CaptionSettings newProjectStyle(const CaptionSettings& settings);

} // namespace qc
