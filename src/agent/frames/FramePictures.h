#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The pictures the frame tools send: a coordinate grid over a frame, contact sheets of labelled
// frames, and the JPEG image item. Plain image work: any thread, with a QGuiApplication for the
// fonts.
namespace qc::agent {

struct LabelledFrame {
    std::string label;
    QImage image;
};

// The frame with a labelled 0-1 grid every 0.1 over it, read from the top-left as pointer
// positions are; none when it cannot be drawn.
std::optional<QImage> withGrid(const QImage& frame);

// The image item of a JPEG of the picture at quality 75.
Result<nlohmann::json, McpError> jpegImageItem(const QImage& picture);

// A sheet of the frames, 2 columns up to 6 frames, 3 up to 12, else 4, each cell `cellWidth`
// wide with its label in a band above the picture, every picture drawn at the first frame's
// aspect ratio.
Result<QImage, McpError> tiled(const std::vector<LabelledFrame>& frames, double cellWidth);

// The middle of each of `count` equal slices of from...to (so neither end is shown), each
// labelled with its recording time ("12.5 s").
std::vector<std::pair<double, std::string>> contactSheetTimes(double from, double to, int count);

} // namespace qc::agent
