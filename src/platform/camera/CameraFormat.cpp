/*
 * Picks one format in a single pass, keeping the best one within the limits and, as a fallback,
 * the smallest of all valid ones.
 */
#include "platform/camera/CameraFormat.h"

#include <tuple>

namespace qc::camera {

namespace {
constexpr long long kLargestArea = 1920LL * 1080;
}

std::optional<CameraFormat> chooseFormat(const std::vector<CameraFormat>& offered)
{
    std::optional<CameraFormat> best;
    std::optional<CameraFormat> smallest;
    auto area = [](const CameraFormat& f) { return static_cast<long long>(f.width) * f.height; };
    // Tuples compare area first, so MJPEG only breaks ties: 1280 × 720 YUYV (921600) beats 640 ×
    // 480 MJPEG (307200).
    auto rank = [&](const CameraFormat& f) { return std::make_tuple(area(f), f.code == PixelCode::mjpeg); };
    for (const CameraFormat& f : offered) {
        if (f.width < 1 || f.height < 1)
            continue;
        if (!smallest || area(f) < area(*smallest))
            smallest = f;
        if (f.width > 1920 || f.height > 1080 || area(f) > kLargestArea)
            continue;
        if (!best || rank(f) > rank(*best))
            best = f;
    }
    return best ? best : smallest;
}

} // namespace qc::camera
