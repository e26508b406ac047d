#pragma once

#include "platform/movie/MovieReader.h"

#include <optional>

namespace qc::media {

// The decoded pictures one output frame is drawn from: the screen's, the webcam's (read on the
// webcam's own clock) and the other shot of a slide or app switch in progress. A picture the
// frame does not show, or a track that could not be read, is absent.
struct FramePictures {
    movie::Picture screen;
    std::optional<movie::Picture> camera;
    std::optional<movie::Picture> otherShot;
};

} // namespace qc::media
