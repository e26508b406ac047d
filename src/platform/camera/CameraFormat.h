#pragma once

#include <optional>
#include <vector>

namespace qc::camera {

// The pixel layouts a camera may deliver that we convert.
enum class PixelCode {
    yuyv,  // packed 4:2:2, Y0 U Y1 V
    mjpeg, // one JPEG picture per frame
};

struct CameraFormat {
    PixelCode code = PixelCode::yuyv;
    int width = 0;
    int height = 0;
    bool operator==(const CameraFormat&) const = default;
};

// The format to ask a camera for among those it offers: the largest picture up to 1920 × 1080
// (the camera's best quality without more pixels than a webcam overlay ever shows), and at that
// size MJPEG before YUYV, because USB cameras send uncompressed pictures of that size only at a
// few frames a second. Nothing when nothing fits; then the smallest picture offered is taken.
std::optional<CameraFormat> chooseFormat(const std::vector<CameraFormat>& offered);

} // namespace qc::camera
