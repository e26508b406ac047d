#include "zoom/camera/Camera.h"

#include <algorithm>
#include <cmath>

namespace qc {

Camera::Camera()
    : scales_{1, 1},
      cxs_{0.5, 0.5},
      cys_{0.5, 0.5},
      edgeStyles_{ZoomSegment::EdgeStyle::stop, ZoomSegment::EdgeStyle::stop},
      edgeTrims_{0, 0}
{
}

Camera::State Camera::state(double t) const
{
    const std::size_t n = scales_.size();
    const double last = static_cast<double>(n - 1);
    double x = t > 0 ? t / dt : 0.0; // NaN and negative times read as 0
    x = std::min(x, last);
    const std::size_t j = std::min(static_cast<std::size_t>(x), n - 2);
    const double f = std::min(x - static_cast<double>(j), 1.0);
    const auto lerp = [f](double a, double b) { return a + (b - a) * f; };
    const std::size_t pick = f < 0.5 ? j : j + 1;
    return State{lerp(scales_[j], scales_[j + 1]),
                 {lerp(cxs_[j], cxs_[j + 1]), lerp(cys_[j], cys_[j + 1])},
                 edgeStyles_[pick],
                 edgeTrims_[pick]};
}

} // namespace qc
