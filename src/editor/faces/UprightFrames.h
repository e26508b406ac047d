#pragma once

#include "platform/faces/FaceDetector.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace qc::editor {

// Reads grey pictures of a movie's first video track, turned upright as the movie asks to be
// shown and scaled to fit within `largestSide` pixels. Not thread-safe; one reader per thread.
class UprightFrames {
public:
    // None when the movie cannot be read or holds no pictures.
    static std::optional<UprightFrames> open(const std::filesystem::path& movie, int largestSide);
    UprightFrames(UprightFrames&&) noexcept;
    ~UprightFrames();

    double duration() const;
    // The picture shown at `seconds`; none when it cannot be decoded.
    std::optional<faces::GrayImage> at(double seconds);

    // Clockwise quarter turns that make the movie's pictures upright (0 to 3).
    static int quarterTurns(const std::filesystem::path& movie);
    static faces::GrayImage turned(const faces::GrayImage& image, int quarterTurns);

    struct State;

private:
    explicit UprightFrames(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace qc::editor
