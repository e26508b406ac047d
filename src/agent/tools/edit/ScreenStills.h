#pragma once

#include "model/package/RecordingProject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SwsContext;

namespace qc::movie {
class MovieReader;
}

namespace qc::agent::editing {

// Pictures of a recording's screen movie in full-range 8-bit grey, for pixel tests: decoded
// straight to grey (no colour picture is made), the movie opened once, when the first picture
// is asked for. Not thread-safe: one call uses it.
class ScreenStills {
public:
    explicit ScreenStills(RecordingProject project);
    ~ScreenStills();
    ScreenStills(ScreenStills&&) noexcept;

    struct Grey {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels; // rows of `width` bytes
        std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    };

    static constexpr int thumbnailWidth = 64;
    static constexpr int thumbnailHeight = 36;

    // The picture on screen at `time`, at full size; none when it cannot be read.
    std::optional<Grey> full(double time);
    // The same picture averaged down to 64 x 36 (2304 bytes) whatever its shape; none when it
    // cannot be read.
    std::optional<std::vector<std::uint8_t>> thumbnail(double time);

private:
    RecordingProject project_;
    std::unique_ptr<movie::MovieReader> reader_;
    bool openFailed_ = false;
    SwsContext* scaler_ = nullptr;
};

} // namespace qc::agent::editing
