#include "model/timecode/Timecode.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qc {
namespace {

// The largest count we form; exactly representable as a double and far from the int64 limit,
// so the conversions and the arithmetic below never overflow.
constexpr double largestCount = 4611686018427387904.0; // 2^62

// A time fit for counting: NaN and negatives are 0, anything huge is held at the largest count.
double countable(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return std::min(seconds, largestCount);
}

// floor(x) as an integer, for an x that may lie outside the integer range.
std::int64_t wholeCount(double x)
{
    if (!(x > 0))
        return 0;
    return static_cast<std::int64_t>(std::floor(std::min(x, largestCount)));
}

template <class... Args>
std::string format(const char* pattern, Args... args)
{
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, std::size_t(std::clamp(length, 0, int(sizeof buffer) - 1)));
}

} // namespace

std::string_view Timecode::rawValue(Style style)
{
    switch (style) {
    case Style::timecode:
        return "timecode";
    case Style::seconds:
        return "seconds";
    }
    return "timecode";
}

std::optional<Timecode::Style> Timecode::style(std::string_view rawValue)
{
    if (rawValue == "timecode")
        return Style::timecode;
    if (rawValue == "seconds")
        return Style::seconds;
    return std::nullopt;
}

std::string Timecode::position(double seconds, Style style) const
{
    const double t = countable(seconds);
    if (style == Style::seconds) {
        const std::int64_t whole = wholeCount(t);
        const std::int64_t hundredths = wholeCount((t - double(whole)) * 100);
        return format("%" PRId64 ":%02" PRId64 ".%02" PRId64, whole / 60, whole % 60, hundredths);
    }
    const std::int64_t rate = std::max(fps, 1);
    const std::int64_t frames = wholeCount(t * double(rate) + 0.000001);
    const std::int64_t s = frames / rate;
    if (s >= 3600)
        return format("%" PRId64 ":%02" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600, (s / 60) % 60, s % 60,
                      frames % rate);
    return format("%02" PRId64 ":%02" PRId64 ":%02" PRId64, (s / 60) % 60, s % 60, frames % rate);
}

double Timecode::rulerStep(double pointsPerSecond, double spacing) const
{
    const int rate = std::max(fps, 1);
    const auto wideEnough = [&](double step) { return pointsPerSecond * step >= spacing; };

    // Frame steps that divide a second evenly, smallest first: the divisors up to the square
    // root in rising order, then their partners in rising order. No list is built, so a huge
    // rate costs only its square root.
    int root = 1;
    while (std::int64_t(root + 1) * (root + 1) <= rate)
        ++root;
    for (int i = 1; i <= root; ++i) {
        if (rate % i == 0 && i < rate && wideEnough(double(i) / rate))
            return double(i) / rate;
    }
    for (int i = root; i >= 1; --i) {
        const int partner = rate / i;
        if (rate % i == 0 && partner != i && partner < rate && wideEnough(double(partner) / rate))
            return double(partner) / rate;
    }
    for (const double step : {1, 2, 5, 10, 15, 30, 60, 120, 300, 600}) {
        if (wideEnough(step))
            return step;
    }
    return 1200;
}

std::string Timecode::rulerLabel(double seconds) const
{
    const std::int64_t rate = std::max(fps, 1);
    const double nearest = countable(seconds + 0.5 / double(rate));
    const std::int64_t frames = wholeCount(nearest * double(rate) + 0.000001);
    const std::int64_t s = frames / rate;
    const std::int64_t r = frames % rate;
    if (r != 0)
        return format("%" PRId64 ":%02" PRId64 ":%02" PRId64, s / 60, s % 60, r);
    return format("%" PRId64 ":%02" PRId64, s / 60, s % 60);
}

std::string Timecode::minutesSeconds(double seconds)
{
    const std::int64_t x = wholeCount(std::round(countable(seconds)));
    return format("%" PRId64 ":%02" PRId64, x / 60, x % 60);
}

} // namespace qc
