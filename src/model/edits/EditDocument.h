#pragma once

#include "base/Result.h"
#include "model/look/AudioSettings.h"
#include "model/look/CameraSection.h"
#include "model/look/CameraSettings.h"
#include "model/look/CanvasSettings.h"
#include "model/look/CaptionSettings.h"
#include "model/look/CursorSettings.h"
#include "model/look/HighlightSettings.h"
#include "model/look/TextHighlight.h"
#include "model/path/CursorKeyframe.h"
#include "model/pointer/CursorHide.h"
#include "model/typing/CutEdit.h"
#include "model/typing/FrameHold.h"
#include "model/typing/TypingEdit.h"
#include "model/zoom/ZoomSegment.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qc {

// Everything decided about how one recording is edited, stored as "edits.cast" in its package.
// All times are recording (source) seconds.
//
// Reading is lenient: each key is read on its own and anything missing or unreadable takes its
// default, so a bad part never costs the rest; older forms ("freezeEnd", "cameraSegments", zoom
// blocks with keyframes) are converted and never written back. Items stored without an id get
// one derived from their content, so reading the same text twice gives the same document.
struct EditDocument {
    CursorSettings settings;
    std::vector<ZoomSegment> zooms;
    std::vector<TypingEdit> typing;
    AudioSettings audio;
    // Clip split times; kept as stored, neither sorted nor filtered.
    std::vector<double> splits;
    std::vector<CutEdit> cuts;
    // The hand-edited pointer path; none = computed from the recording.
    std::optional<std::vector<CursorKeyframe>> cursorKeyframes;
    CameraSettings camera;
    // Never empty once read; the first section starts at 0.
    std::vector<CameraSection> cameraSections;
    CanvasSettings canvas;
    std::vector<CursorHide> cursorHides;
    // The automatic pointer hides over typing have been added (once per recording).
    bool typingHidesAdded = false;
    // The keyframes of the last automatic polish.
    std::optional<std::vector<CursorKeyframe>> polishedPath;
    // Times of recorded clicks that are not shown.
    std::vector<double> ignoredClicks;
    std::vector<TextHighlight> highlights;
    HighlightSettings highlightSettings;
    CaptionSettings captions;
    std::vector<FrameHold> holds;

    // Reads a document from the text of "edits.cast". Fails only when the text is not JSON or
    // its top level is not an object; the error says what the parser found.
    static Result<EditDocument, std::string> decode(std::string_view text);
    // Reads a document from a parsed JSON object (anything else reads as an empty object).
    static EditDocument fromJson(const nlohmann::json& value);

    // The JSON form: every key, "cursorKeyframes" and "polishedPath" only when present. Fails
    // with a sentence when a number anywhere in the document is not finite.
    Result<nlohmann::json, std::string> toJson() const;
    // Compact JSON text of `toJson()`.
    Result<std::string, std::string> encode() const;
    // Compact JSON text of a value `toJson()` gave, for callers that keep the value too.
    static Result<std::string, std::string> encode(const nlohmann::json& value);

    bool operator==(const EditDocument&) const = default;
};

} // namespace qc
