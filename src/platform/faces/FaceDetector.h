#pragma once

#include "base/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qc::faces {

// An 8-bit grey picture, rows top to bottom without padding.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A face's bounding box as fractions of the picture (origin top left).
struct FaceBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Finds faces looking at the camera in a picture. Implementations may be used from one thread
// at a time.
class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // The faces in the order the detector reports them; empty when there are none.
    virtual std::vector<FaceBox> faces(const GrayImage& image) = 0;

    // OpenCV's frontal-face cascade as the system's OpenCV data installs it. Fails with a
    // sentence when the cascade file is missing or unreadable.
    static Result<std::unique_ptr<FaceDetector>, std::string> openCv();
};

} // namespace qc::faces
