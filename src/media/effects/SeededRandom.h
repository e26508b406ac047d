#pragma once

#include <cstdint>

namespace qc::SoundEffects {

// Every random choice of the added sounds comes from one of these, seeded afresh for each
// render, so the same edit always gives the same sound. SplitMix64.
class SeededRandom {
public:
    static constexpr std::uint64_t kRenderSeed = 6041319;

    explicit SeededRandom(std::uint64_t seed = kRenderSeed) : state_(seed) {}

    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [a, b).
    double uniform(double a, double b) { return a + (b - a) * unit(); }
    // One of n items.
    std::uint64_t pick(std::uint64_t n) { return next() % n; }

private:
    std::uint64_t state_;
};

} // namespace qc::SoundEffects
