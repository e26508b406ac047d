#include "platform/movie/SoundDrift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace qc::movie {
namespace {

// Three minutes of 10 ms pieces from cards whose clocks run fast or slow against the host clock,
// with stamps that jitter by up to 2 ms: the laid track never strays more than a few
// milliseconds from the stamps, where laying pieces end to end drifts by tens.
TEST(SoundDrift, KeepsAFastOrSlowCardWithinAFewMillisecondsOfItsStamps)
{
    constexpr int rate = 48000;
    constexpr std::size_t piece = 480;
    for (const double skew : {0.00023, -0.00023, 0.001, -0.001}) {
        long long placed = 0;
        long long worst = 0;
        long long worstUncorrected = 0;
        std::srand(7);
        for (int i = 0; i < 18000; ++i) {
            // The card delivers `piece` samples per (1 + skew) of its nominal time.
            const double exact = i * (static_cast<double>(piece) / rate) / (1.0 + skew);
            const double jitter = (std::rand() % 2001 - 1000) / 1e6 * 2.0;
            const long long start = std::llround((exact + jitter) * rate);
            const long long truth = std::llround(exact * rate);
            const long long change = driftCorrection(start, placed, piece, rate);
            EXPECT_LE(std::llabs(change), 1) << "at most one sample per piece of 480";
            placed += static_cast<long long>(piece) + change;
            worst = std::max(worst, std::llabs(placed - truth - static_cast<long long>(piece)));
            worstUncorrected = std::max(worstUncorrected, std::llabs(static_cast<long long>(i + 1) * piece - truth - static_cast<long long>(piece)));
        }
        EXPECT_LE(worst, rate * 4 / 1000) << "skew " << skew << ": within 4 ms";
        EXPECT_GT(worstUncorrected, rate * 30 / 1000) << "skew " << skew << ": the case drifts without correction";
    }
}

TEST(SoundDrift, StretchingKeepsTheEndsAndChangesTheLengthOnly)
{
    std::vector<float> ramp;
    for (int i = 0; i < 1000; ++i) {
        ramp.push_back(static_cast<float>(i));
        ramp.push_back(static_cast<float>(-i));
    }
    for (const long long change : {-1LL, 1LL, 0LL}) {
        const auto out = stretched(ramp.data(), 1000, 2, change);
        ASSERT_EQ(out.size(), static_cast<std::size_t>((1000 + change) * 2));
        EXPECT_FLOAT_EQ(out[0], 0.0f);
        EXPECT_FLOAT_EQ(out[out.size() - 2], 999.0f);
        EXPECT_FLOAT_EQ(out[out.size() - 1], -999.0f);
        for (std::size_t i = 2; i < out.size(); i += 2)
            EXPECT_GT(out[i], out[i - 2]) << "a ramp stays a ramp";
    }
    EXPECT_TRUE(stretched(ramp.data(), 0, 2, 1).empty());
}

} // namespace
} // namespace qc::movie
