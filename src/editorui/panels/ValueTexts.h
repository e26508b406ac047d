#pragma once

#include "editorui/model/PercentText.h"
#include "model/look/CanvasSettings.h"
#include "model/look/ExternalAudio.h"

#include <QString>
#include <QSize>

namespace qc::editorui {

// The value texts of the look panels' sliders and lines. Numbers are written the same in every
// locale: they are short, and a comma in "1,50×" would read as two numbers.

// "Fit" at 0, else the percent text.
QString paddingText(double value);
// Two decimals and "×": 1.5 → "1.50×".
QString zoomText(double value);
// Two significant digits and "×": 2 → "2×", 1.5 → "1.5×".
QString scaleText(double value);
// The whole part and a unit: 12.7 → "12 px", 10 → "10 pt".
QString pixelText(double value);
QString pointText(double value);
// One or two decimals of seconds: "1.0 s", "0.80 s".
QString tenthsText(double seconds);
QString hundredthsText(double seconds);
// The whole part of a speed: 30 → "30 chars/s".
QString charsPerSecondText(double value);
// Milliseconds with their sign: -0.02 → "-20 ms", 0 → "+0 ms".
QString nudgeText(double seconds);

// "Output frame: 1920 × 1080 px." from the whole parts of the sides.
QString sizeDescription(double width, double height);
// The frame the video is drawn at: the screen's own size while the canvas adds nothing, else
// the canvas size (custom sides clamped, every side even).
PixelSize outputFrame(const CanvasSettings& canvas, QSize videoSize);

// The status line of an attached voice recording.
QString externalAudioStatus(const ExternalAudio& external, bool syncing);

} // namespace qc::editorui
