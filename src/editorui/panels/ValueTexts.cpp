/*
 * Turns the numbers behind sliders and status lines into short texts for display. Decimals go
 * through one std::to_chars helper, so the user's locale has no effect, and whole numbers are cut
 * toward zero rather than rounded. The functions keep no state; each works from its arguments
 * alone.
 */
#include "editorui/panels/ValueTexts.h"

#include <charconv>
#include <cmath>

namespace qc::editorui {

namespace {

// A number as printf's "%.Nf" (fixed) or "%.Ng" (general) writes it in the C locale, whatever
// locale the program runs in: same rounding of halves, no digit grouping, a point.
QString number(double value, std::chars_format style, int precision)
{
    char buffer[64];
    // to_chars writes no terminating null, so the text's length comes from the returned end
    // pointer.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, style, precision).ptr;
    return QString::fromLatin1(buffer, int(end - buffer));
}

QString fixed(double value, int decimals) { return number(value, std::chars_format::fixed, decimals); }

// Truncates toward zero: 12.7 gives "12" and -12.7 gives "-12".
QString wholePart(double value)
{
    return QString::number(static_cast<long long>(std::trunc(value)));
}

} // namespace

QString paddingText(double value)
{
    // Only an exact 0 reads "Fit"; a tiny padding still gets a percent text.
    return value == 0 ? QStringLiteral("Fit") : percentText(value);
}

QString zoomText(double value) { return fixed(value, 2) + QStringLiteral("\u00d7"); }
QString scaleText(double value) { return number(value, std::chars_format::general, 2) + QStringLiteral("\u00d7"); }
QString pixelText(double value) { return wholePart(value) + QStringLiteral(" px"); }
QString pointText(double value) { return wholePart(value) + QStringLiteral(" pt"); }
QString tenthsText(double seconds) { return fixed(seconds, 1) + QStringLiteral(" s"); }
QString hundredthsText(double seconds) { return fixed(seconds, 2) + QStringLiteral(" s"); }
QString charsPerSecondText(double value) { return wholePart(value) + QStringLiteral(" chars/s"); }
QString nudgeText(double seconds)
{
    // The sign is taken from the rounded text: 0.0204 becomes "20" and gains a plus, while "-20"
    // keeps its own minus.
    const QString ms = fixed(seconds * 1000, 0);
    return (ms.startsWith(QLatin1Char('-')) ? ms : QStringLiteral("+") + ms) + QStringLiteral(" ms");
}

QString sizeDescription(double width, double height)
{
    return QStringLiteral("Output frame: ") + wholePart(width) + QStringLiteral(" \u00d7 ") + wholePart(height) +
           QStringLiteral(" px.");
}

PixelSize outputFrame(const CanvasSettings& canvas, QSize videoSize)
{
    const PixelSize screen{double(videoSize.width()), double(videoSize.height())};
    return canvas.isPlain() ? screen : canvas.canvasSize(screen);
}

QString externalAudioStatus(const ExternalAudio& external, bool syncing)
{
    // A running sync is reported first, even when an earlier match is still stored.
    if (syncing)
        return QStringLiteral("Matching the waveforms\u2026");
    if (!external.match)
        return QStringLiteral("Not lined up yet.");
    // The sign of the sum picks the wording: offset 1.2 with nudge -1.5 gives "starts 0.300 s
    // before the recording", printed without a minus.
    const double t = external.offset + external.nudge;
    const QString position = t >= 0 ? QStringLiteral("starts ") + fixed(t, 3) + QStringLiteral(" s into the recording")
                                    : QStringLiteral("starts ") + fixed(-t, 3) + QStringLiteral(" s before the recording");
    // The lower bounds belong to the better word: 3 is clear, 2.9 and 1.5 are likely, 1.4 is weak.
    const double match = *external.match;
    const QString word = match >= 3     ? QStringLiteral("clear match")
                         : match >= 1.5 ? QStringLiteral("likely match")
                                        : QStringLiteral("weak match");
    return QStringLiteral("Lined up: ") + position + QStringLiteral(" (") + word + QStringLiteral(").");
}

} // namespace qc::editorui
