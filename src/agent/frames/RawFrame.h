#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"

#include <QImage>

#include <filesystem>
#include <memory>

namespace qc::movie {
class MovieReader;
}

// Still pictures of a recording's "screen.mov", as they were captured (no pointer, no edits).
namespace qc::agent {

// One open screen movie that hands out pictures at recording times. Asking for times in
// ascending order is cheap. Not thread-safe: one request uses it.
class RawFrames {
public:
    // Fails with the reader's sentence when the movie cannot be opened.
    static Result<RawFrames, McpError> open(const std::filesystem::path& movie);
    RawFrames(RawFrames&&) noexcept;
    RawFrames& operator=(RawFrames&&) noexcept;
    ~RawFrames();

    // The first picture at `time` or up to 0.1 s after it, never an earlier one (a time before
    // the start gives the first picture; where no picture starts within 0.1 s, the one on
    // screen), scaled down to fit `maxWidth` wide and 4 x `maxWidth` high, never up.
    Result<QImage, McpError> at(double time, double maxWidth);

    // The picture on screen at `time` (the last one that began by then), at full size.
    Result<QImage, McpError> shownAt(double time);

private:
    explicit RawFrames(std::unique_ptr<movie::MovieReader> reader);
    std::unique_ptr<movie::MovieReader> reader_;
};

} // namespace qc::agent
