#pragma once

#include "agent/frames/RawFrame.h"
#include "model/package/RecordingProject.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qc::agent::editing {

// 8-bit grey pictures of a recording's screen movie for pixel tests: the movie is opened once,
// when the first picture is asked for. Not thread-safe: one call uses it.
class ScreenStills {
public:
    explicit ScreenStills(RecordingProject project) : project_(std::move(project)) {}

    struct Grey {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels; // rows of `width` bytes
        std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    };

    // The picture on screen at `time`, at full size; none when it cannot be read.
    std::optional<Grey> full(double time);
    // The same picture stretched to 64 x 36 (2304 bytes); none when it cannot be read.
    std::optional<std::vector<std::uint8_t>> thumbnail(double time);

private:
    std::optional<QImage> picture(double time);

    RecordingProject project_;
    std::optional<RawFrames> frames_;
    bool openFailed_ = false;
};

} // namespace qc::agent::editing
