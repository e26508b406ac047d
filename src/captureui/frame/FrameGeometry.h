#pragma once

#include <QRectF>

#include <optional>

namespace qc::frame {

// Where an outline is drawn: around the outside of an area or window, so it never covers the
// recorded pixels, or along the inside of a display's edges.
enum class FrameStyle { outside, inside };

inline constexpr double kLineWidth = 3;

// What one screen's outline window draws for a target, in that window's coordinates.
struct FramePaint {
    QRectF stroke;               // the centre line of the 3-point stroke
    std::optional<QRectF> hole;  // with dimming: everything but this is darkened
};

// `target` and `screen` are global; nothing when the outline does not touch the screen.
std::optional<FramePaint> framePaint(const QRectF& target, const QRectF& screen, FrameStyle style, bool dim);

} // namespace qc::frame
