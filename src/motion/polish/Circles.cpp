#include "motion/polish/Circles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qc::CursorPolish {
namespace {

struct Points {
    std::vector<double> t, x, y;
};

// What the growing window k...l knows at each l, in the order it is accumulated.
struct Window {
    double ext = 0, small = 0, length = 0, sumX = 0, sumY = 0;
};

struct Found {
    Circle circle;
    std::size_t endIndex = 0;
};

// Tests window k...l for a circle. The sums are the running sums of the points k...l.
std::optional<Found> asCircle(const Points& p, std::size_t k, std::size_t l, const Window& w, double width,
                              double height)
{
    const double count = static_cast<double>(l - k + 1);
    const double cx = w.sumX / count;
    const double cy = w.sumY / count;
    double a = std::atan2(p.y[k] - cy, p.x[k] - cx);
    double sumR = 0, sumR2 = 0, turned = 0;
    for (std::size_t i = k; i <= l; ++i) {
        const double r = std::hypot(p.x[i] - cx, p.y[i] - cy);
        const double theta = std::atan2(p.y[i] - cy, p.x[i] - cx);
        double d = theta - a;
        if (d > std::numbers::pi)
            d -= 2 * std::numbers::pi;
        else if (d < -std::numbers::pi)
            d += 2 * std::numbers::pi;
        sumR += r;
        sumR2 += r * r;
        turned += d;
        a = theta;
    }
    const double meanR = sumR / count;
    const double spread = std::sqrt(std::max(0.0, sumR2 / count - meanR * meanR));
    if (!(meanR >= 6 && meanR <= 200 && spread / meanR < 0.4 && std::abs(turned) >= 1.7 * std::numbers::pi))
        return std::nullopt;
    Found f;
    f.circle = {p.t[k], p.t[l], cx / width, cy / height, meanR / width, std::abs(turned) / (2 * std::numbers::pi)};
    f.endIndex = l;
    return f;
}

// The last circle among the windows that start at k. A window wider than 400 points can never
// be a candidate, and the extent only grows with the window, so the windows are measured
// forwards until they pass 400 points or 4 s and then tested backwards: the first circle met
// from the back is the one a forward scan would have kept last.
std::optional<Found> scan(const Points& p, std::size_t k, std::vector<Window>& windows, double width, double height)
{
    const std::size_t n = p.t.size();
    windows.clear();
    double minX = p.x[k], maxX = p.x[k], minY = p.y[k], maxY = p.y[k];
    Window w{0, 0, 0, p.x[k], p.y[k]};
    windows.push_back(w);
    for (std::size_t l = k + 1; l < n; ++l) {
        if (p.t[l] - p.t[k] > 4)
            break;
        minX = std::min(minX, p.x[l]);
        maxX = std::max(maxX, p.x[l]);
        minY = std::min(minY, p.y[l]);
        maxY = std::max(maxY, p.y[l]);
        w.length += std::hypot(p.x[l] - p.x[l - 1], p.y[l] - p.y[l - 1]);
        w.sumX += p.x[l];
        w.sumY += p.y[l];
        w.ext = std::max(maxX - minX, maxY - minY);
        w.small = std::min(maxX - minX, maxY - minY);
        if (w.ext > 400)
            break;
        windows.push_back(w);
    }
    for (std::size_t at = windows.size(); at-- > 1;) {
        const std::size_t l = k + at;
        const auto& v = windows[at];
        const bool candidate = p.t[l] - p.t[k] >= 0.35 && v.ext >= 12 && v.ext <= 400 && v.ext / 2.5 < v.small &&
                               v.length >= 2.6 * v.ext;
        if (!candidate)
            continue;
        if (auto found = asCircle(p, k, l, v, width, height))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<Circle>> circles(std::span<const CursorSample> samples, double screenWidth,
                                           double screenHeight, std::stop_token stop)
{
    std::vector<CursorSample> sorted;
    sorted.reserve(samples.size());
    for (const auto& s : samples)
        if (!std::isnan(s.t) && s.x >= -0.05 && s.x <= 1.05 && s.y >= -0.05 && s.y <= 1.05)
            sorted.push_back(s);
    std::stable_sort(sorted.begin(), sorted.end(), [](const CursorSample& a, const CursorSample& b) { return a.t < b.t; });
    std::vector<Circle> out;
    const std::size_t n = sorted.size();
    if (n <= 10)
        return out;
    Points p;
    p.t.reserve(n);
    p.x.reserve(n);
    p.y.reserve(n);
    for (const auto& s : sorted) {
        p.t.push_back(s.t);
        p.x.push_back(screenWidth * s.x);
        p.y.push_back(screenHeight * s.y);
    }
    std::vector<Window> windows;
    std::size_t k = 0;
    std::size_t sinceCheck = 0;
    do {
        if (++sinceCheck == 512) {
            sinceCheck = 0;
            if (stop.stop_requested())
                return std::nullopt;
        }
        std::optional<Found> found;
        if (k + 1 < n)
            found = scan(p, k, windows, screenWidth, screenHeight);
        if (found && found->circle.loops >= 1.2 && (found->circle.end - found->circle.start) / found->circle.loops <= 2 &&
            found->circle.radius * screenWidth >= 10) {
            out.push_back(found->circle);
            k = found->endIndex + 1;
        } else {
            k += 2;
        }
    } while (k + 8 < n);
    return out;
}

} // namespace qc::CursorPolish
