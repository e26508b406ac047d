#include "motion/polish/Circles.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace qc::CursorPolish {
namespace {

// The kept samples in screen points, with prefix sums: the path length, the coordinates and
// their squares up to each sample, so that any window's length and centre cost O(1).
struct Points {
    std::vector<double> t, x, y;
    std::vector<double> length; // length[i]: path length from sample 0 to sample i
    std::vector<double> sumX, sumY, sumSquares; // of samples 0 ... i − 1

    std::size_t size() const { return t.size(); }
};

// The bounding box of a window [first, last] whose two ends only move forwards.
class SlidingBox {
public:
    explicit SlidingBox(const Points& p) : p_(p) {}

    void add(std::size_t i)
    {
        push(maxX_, i, [&](std::size_t a) { return p_.x[a] <= p_.x[i]; });
        push(minX_, i, [&](std::size_t a) { return p_.x[a] >= p_.x[i]; });
        push(maxY_, i, [&](std::size_t a) { return p_.y[a] <= p_.y[i]; });
        push(minY_, i, [&](std::size_t a) { return p_.y[a] >= p_.y[i]; });
    }
    void dropBefore(std::size_t first)
    {
        for (auto* q : {&maxX_, &minX_, &maxY_, &minY_})
            while (!q->empty() && q->front() < first)
                q->pop_front();
    }
    void clear()
    {
        for (auto* q : {&maxX_, &minX_, &maxY_, &minY_})
            q->clear();
    }
    double width() const { return p_.x[maxX_.front()] - p_.x[minX_.front()]; }
    double height() const { return p_.y[maxY_.front()] - p_.y[minY_.front()]; }
    double minX() const { return p_.x[minX_.front()]; }
    double maxX() const { return p_.x[maxX_.front()]; }
    double minY() const { return p_.y[minY_.front()]; }
    double maxY() const { return p_.y[maxY_.front()]; }

private:
    template <class Dominated>
    static void push(std::deque<std::size_t>& q, std::size_t i, Dominated dominated)
    {
        while (!q.empty() && dominated(q.back()))
            q.pop_back();
        q.push_back(i);
    }

    const Points& p_;
    std::deque<std::size_t> maxX_, minX_, maxY_, minY_;
};

struct Found {
    Circle circle;
    std::size_t endIndex = 0;
};

// Tests window k...l for a circle.
std::optional<Found> asCircle(const Points& p, std::size_t k, std::size_t l, double width, double height)
{
    const double count = static_cast<double>(l - k + 1);
    const double cx = (p.sumX[l + 1] - p.sumX[k]) / count;
    const double cy = (p.sumY[l + 1] - p.sumY[k]) / count;
    // The mean squared distance from the centre bounds the mean distance from both sides
    // (mean² ≤ mean square < 1.16 mean² for a round enough window): windows far outside
    // 6 ... 200 points are turned away without measuring every sample.
    const double meanSquare = (p.sumSquares[l + 1] - p.sumSquares[k]) / count - (cx * cx + cy * cy);
    if (meanSquare < 35 || meanSquare > 46401)
        return std::nullopt;
    // The distances first: most windows fail on them, before any angle is measured.
    double sumR = 0, sumR2 = 0;
    for (std::size_t i = k; i <= l; ++i) {
        // Screen points are far from overflow, so the plain root serves (and vectorises).
        const double dx = p.x[i] - cx, dy = p.y[i] - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        sumR += r;
        sumR2 += r * r;
    }
    const double meanR = sumR / count;
    const double spread = std::sqrt(std::max(0.0, sumR2 / count - meanR * meanR));
    if (!(meanR >= 6 && meanR <= 200 && spread / meanR < 0.4))
        return std::nullopt;
    double a = std::atan2(p.y[k] - cy, p.x[k] - cx);
    double turned = 0;
    for (std::size_t i = k; i <= l; ++i) {
        const double theta = std::atan2(p.y[i] - cy, p.x[i] - cx);
        double d = theta - a;
        if (d > std::numbers::pi)
            d -= 2 * std::numbers::pi;
        else if (d < -std::numbers::pi)
            d += 2 * std::numbers::pi;
        turned += d;
        a = theta;
    }
    if (!(std::abs(turned) >= 1.7 * std::numbers::pi))
        return std::nullopt;
    return Found{{p.t[k], p.t[l], cx / width, cy / height, meanR / width, std::abs(turned) / (2 * std::numbers::pi)}, l};
}

// Finds, for every start k, the last circle among the windows k...l of at most 4 s, which is
// what growing the window one sample at a time and keeping the last circle gives. Only
// windows between 12 and 400 points across can be candidates, and a window's extent only
// grows with its end and shrinks with its start: the first end that reaches 12 points is
// followed with a sliding box as k moves on, so long rests cost nothing per start, and the
// windows from there to 400 points are measured forwards and tested backwards, the first
// circle met from the back being the answer.
class Scanner {
public:
    Scanner(const Points& p, double width, double height) : p_(p), reach_(p), width_(width), height_(height) {}

    std::optional<Found> scan(std::size_t k)
    {
        const std::size_t n = p_.size();
        if (!started_ || end_ < k) {
            started_ = true;
            reach_.clear();
            end_ = k;
            reach_.add(k);
        }
        reach_.dropBefore(k);
        const auto ext = [&] { return std::max(reach_.width(), reach_.height()); };
        while (ext() < 12 && end_ + 1 < n && p_.t[end_ + 1] - p_.t[k] <= 4)
            reach_.add(++end_);
        if (ext() < 12 || !(p_.t[end_] - p_.t[k] <= 4))
            return std::nullopt;

        // The windows from the first end of 12 points to the last of 400 points.
        double minX = reach_.minX(), maxX = reach_.maxX(), minY = reach_.minY(), maxY = reach_.maxY();
        windows_.clear();
        for (std::size_t l = end_; l < n; ++l) {
            if (p_.t[l] - p_.t[k] > 4)
                break;
            minX = std::min(minX, p_.x[l]);
            maxX = std::max(maxX, p_.x[l]);
            minY = std::min(minY, p_.y[l]);
            maxY = std::max(maxY, p_.y[l]);
            const double e = std::max(maxX - minX, maxY - minY);
            if (e > 400)
                break;
            windows_.push_back({e, std::min(maxX - minX, maxY - minY)});
        }
        for (std::size_t at = windows_.size(); at-- > 0;) {
            const std::size_t l = end_ + at;
            const auto [e, small] = windows_[at];
            const bool candidate = p_.t[l] - p_.t[k] >= 0.35 && e >= 12 && e <= 400 && e / 2.5 < small &&
                                   p_.length[l] - p_.length[k] >= 2.6 * e;
            if (!candidate)
                continue;
            if (auto found = asCircle(p_, k, l, width_, height_))
                return found;
        }
        return std::nullopt;
    }

private:
    const Points& p_;
    SlidingBox reach_; // the window k ... end_
    std::size_t end_ = 0;
    bool started_ = false;
    std::vector<std::pair<double, double>> windows_;
    double width_, height_;
};

} // namespace

std::optional<std::vector<Circle>> circles(std::span<const CursorSample> samples, double screenWidth,
                                           double screenHeight, std::stop_token stop)
{
    std::vector<CursorSample> sorted;
    sorted.reserve(samples.size());
    for (const auto& s : samples)
        if (std::isfinite(s.t) && s.x >= -0.05 && s.x <= 1.05 && s.y >= -0.05 && s.y <= 1.05)
            sorted.push_back(s);
    std::stable_sort(sorted.begin(), sorted.end(), [](const CursorSample& a, const CursorSample& b) { return a.t < b.t; });
    std::vector<Circle> out;
    const std::size_t n = sorted.size();
    if (n <= 10)
        return out;
    Points p;
    for (auto* v : {&p.t, &p.x, &p.y, &p.length})
        v->reserve(n);
    for (auto* v : {&p.sumX, &p.sumY, &p.sumSquares})
        v->reserve(n + 1);
    p.sumX.push_back(0);
    p.sumY.push_back(0);
    p.sumSquares.push_back(0);
    for (const auto& s : sorted) {
        const double x = screenWidth * s.x, y = screenHeight * s.y;
        p.length.push_back(p.t.empty() ? 0 : p.length.back() + std::hypot(x - p.x.back(), y - p.y.back()));
        p.t.push_back(s.t);
        p.x.push_back(x);
        p.y.push_back(y);
        p.sumX.push_back(p.sumX.back() + x);
        p.sumY.push_back(p.sumY.back() + y);
        p.sumSquares.push_back(p.sumSquares.back() + x * x + y * y);
    }
    Scanner scanner(p, screenWidth, screenHeight);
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
            found = scanner.scan(k);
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
