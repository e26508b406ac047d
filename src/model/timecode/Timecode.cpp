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

namespace {

// A time cut into what its readout shows: whole seconds and the frames (or hundredths) past them.
struct Parts {
    std::int64_t seconds = 0;
    std::int64_t rest = 0;
};

Parts partsOf(double seconds, Timecode::Style style, int fps)
{
    const double t = countable(seconds);
    if (style == Timecode::Style::seconds) {
        const std::int64_t whole = wholeCount(t);
        return {whole, wholeCount((t - double(whole)) * 100)};
    }
    const std::int64_t rate = std::max(fps, 1);
    const std::int64_t frames = wholeCount(t * double(rate) + 0.000001);
    return {frames / rate, frames % rate};
}

std::string counted(std::int64_t count, const char* one, const char* many)
{
    return format("%" PRId64 " %s", count, count == 1 ? one : many);
}

} // namespace

std::string Timecode::position(double seconds, Style style) const
{
    const auto [s, rest] = partsOf(seconds, style, fps);
    if (style == Style::seconds)
        return format("%" PRId64 ":%02" PRId64 ".%02" PRId64, s / 60, s % 60, rest);
    if (s >= 3600)
        return format("%" PRId64 ":%02" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600, (s / 60) % 60, s % 60, rest);
    return format("%02" PRId64 ":%02" PRId64 ":%02" PRId64, (s / 60) % 60, s % 60, rest);
}

std::string Timecode::spokenPosition(double seconds, Style style) const
{
    const auto [s, rest] = partsOf(seconds, style, fps);
    if (style == Style::seconds) {
        const std::string secs = format("%" PRId64 ".%02" PRId64 " seconds", s % 60, rest);
        return s >= 60 ? counted(s / 60, "minute", "minutes") + " " + secs : secs;
    }
    std::string spoken;
    if (s >= 3600)
        spoken = counted(s / 3600, "hour", "hours") + " ";
    if (s >= 60)
        spoken += counted((s / 60) % 60, "minute", "minutes") + " ";
    return spoken + counted(s % 60, "second", "seconds") + format(", frame %" PRId64, rest);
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
