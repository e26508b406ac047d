#pragma once

#include "motion/path/PathPoint.h"
#include "motion/path/Spring.h"
#include "zoom/camera/Camera.h"

#include <algorithm>
#include <cmath>

// Small formulas shared by the steps of the camera's construction.
namespace qc::camera_math {

constexpr double kSlow = 0.08; // screen fractions per second below which the pointer rests
// Both springs are critically damped: the calm pointer follow and the stiffer caret follow.
constexpr Spring kFollow{92, 19.183326093250876}; // damping 2·√92
constexpr Spring kCaret{400, 40};

inline double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

inline PathPoint finitePoint(PathPoint p) { return {finiteOr(p.x, 0.5), finiteOr(p.y, 0.5)}; }

// One 1/240 s step of a spring towards a target, per axis.
inline void step(const Spring& spring, PathPoint target, PathPoint& position, PathPoint& velocity)
{
    velocity.x += ((target.x - position.x) * spring.stiffness - velocity.x * spring.damping) * Camera::dt;
    velocity.y += ((target.y - position.y) * spring.stiffness - velocity.y * spring.damping) * Camera::dt;
    position.x += velocity.x * Camera::dt;
    position.y += velocity.y * Camera::dt;
}

inline double distance(PathPoint a, PathPoint b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

inline PathPoint screenClamp(PathPoint p, double w, double h)
{
    return {std::clamp(p.x, w / 2, 1 - w / 2), std::clamp(p.y, h / 2, 1 - h / 2)};
}

// The view centre that shows p a third of the way across and about half way down.
inline PathPoint aim(PathPoint p, double w, double h, bool stops)
{
    PathPoint target{p.x + 0.17 * w, p.y - 0.01 * h};
    return stops ? screenClamp(target, w, h) : target;
}

// The zoom-in and zoom-out curve: still for the first 6 %, then a critically damped rise that
// reaches exactly 1 at p = 1. The curve is exactly 0 up to p = 0.06, and from p = 1.5 on its
// formula exceeds 1 by about 1 % before the cap, so those stretches skip the exponential.
inline double settle(double p)
{
    if (p <= 0.06)
        return 0;
    if (p >= 1.5)
        return 1;
    const double q = std::max(p - 0.06, 0.0);
    return std::min(1.0, (1 - (1 + 7.06 * q) * std::exp(-7.06 * q)) / 0.9899830208624756);
}

} // namespace qc::camera_math
