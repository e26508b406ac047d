#include "media/effects/Synthesis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::SoundEffects {
namespace {

TEST(MarkerSwipeTest, ASwipeLastsTheDragClampedAndRepeatsFromTheSameGenerator)
{
    for (const auto& [length, samples] : {std::pair{0.05, 7680u}, std::pair{1.0, 50880u}, std::pair{30.0, 962879u} /* (20 + 0.06) × 48000 falls just short of 962880 */}) {
        SCOPED_TRACE(length);
        SeededRandom a, b;
        const std::vector<float> first = highlightSwipe(length, std::nullopt, a);
        ASSERT_EQ(first.size(), samples);
        EXPECT_EQ(first, highlightSwipe(length, std::nullopt, b));
        EXPECT_EQ(first.front(), 0.0f);
        float peak = 0;
        for (float s : first)
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 0.21f); // v × tanh never reaches 0.2 × 1.03
    }
    // The synthesized highlight of an event without a length is 0.8 s long.
    SeededRandom rng;
    EXPECT_EQ(synthesize(Kind::highlight, std::nullopt, rng).size(), static_cast<std::size_t>(0.86 * 48000));
}

TEST(MarkerSwipeTest, TheSpeedCurveShapesTheSwipe)
{
    // Moving for the first half only: the second half is much quieter.
    std::vector<float> curve(200, 0.0f);
    std::fill(curve.begin(), curve.begin() + 100, 1.0f);
    SeededRandom rng;
    const std::vector<float> sound = highlightSwipe(1.0, curve, rng);
    auto energy = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(sound[i]) * sound[i];
        return sum;
    };
    EXPECT_GT(energy(4800, 20000), 20 * energy(30000, 45000));
}

std::vector<float> constant(std::size_t count, float value = 1.0f)
{
    return std::vector<float>(count, value);
}

TEST(MarkerSwipeTest, RecordedStrokesAreFittedWithoutTouchingTheirAttackAndEnding)
{
    SeededRandom rng;
    const std::vector<float> tiny = constant(4320);
    EXPECT_EQ(fitted(tiny, 2.0, rng), tiny); // too short to fit: left as recorded

    // A one-second stroke whose samples count up, so each output sample tells where it came from.
    std::vector<float> ramp(48000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 48000.0f;
    EXPECT_EQ(fitted(ramp, 1.2, rng).size(), 57600u);
    const std::vector<float> longer = fitted(ramp, 2.0, rng);
    ASSERT_EQ(longer.size(), 96000u);
    // Head of 80 ms (less the 25 ms crossfade) and tail of 150 ms come straight from the recording.
    for (std::size_t i : {0u, 1000u, 2639u})
        EXPECT_EQ(longer[i], ramp[i]) << i;
    for (std::size_t back : {1u, 500u, 6000u})
        EXPECT_EQ(longer[96000 - back], ramp[48000 - back]) << back;
}

TEST(MarkerSwipeTest, ShorteningCrossfadesLinearlyForSmallCutsAndWithEqualPowerForLargerOnes)
{
    SeededRandom rng;
    const std::vector<float> flat = constant(48000);
    // In the middle of the 60 ms crossfade: linear weights sum to 1, equal-power ones to √2.
    const std::vector<float> small = nearlyAsRecorded(flat, 48000 - 400, rng);
    const std::vector<float> large = nearlyAsRecorded(flat, 48000 - 480, rng);
    EXPECT_NEAR(small[24000 - 200], 1.0, 1e-5);
    EXPECT_NEAR(large[24000 - 240], std::sqrt(2.0), 1e-3);
    EXPECT_EQ(small.size(), 47600u);
    EXPECT_TRUE(nearlyAsRecorded(flat, 0, rng).empty());
}

TEST(MarkerSwipeTest, TextureAndStrokeEdgeCases)
{
    SeededRandom rng;
    // Too short a stretch to take grains from: silence of the asked length.
    EXPECT_EQ(continueTexture(constant(7200), 5000, rng, true), std::vector<float>(5000, 0.0f));
    EXPECT_TRUE(continueTexture(constant(20000), 0, rng, false).empty());
    // A texture continued from a steady sound keeps its level.
    const std::vector<float> texture = continueTexture(constant(24000, 0.5f), 48000, rng, true);
    ASSERT_EQ(texture.size(), 48000u);
    EXPECT_NEAR(texture[10000], 0.5, 0.05);

    // A drag whose pointer never moves faster than 0.08 of its fastest gives silence.
    const std::vector<std::vector<float>> strokes{constant(48000, 0.3f)};
    EXPECT_TRUE(recordedStroke(strokes, 1.0, std::vector<float>(200, 0.05f), rng).empty());
    // A curve moving from 0.1 s to 0.6 s: silent lead, then a stroke of 0.5 s, quiet where slow.
    std::vector<float> curve(200, 0.0f);
    std::fill(curve.begin() + 20, curve.begin() + 121, 1.0f);
    const std::vector<float> stroke = recordedStroke(strokes, 1.0, curve, rng);
    ASSERT_EQ(stroke.size(), 4800u + 24000u);
    EXPECT_EQ(stroke[100], 0.0f);
    EXPECT_NE(stroke[10000], 0.0f);
}

} // namespace
} // namespace qc::SoundEffects
