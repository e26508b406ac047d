#include "media/effects/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qc::SoundEffects {

namespace {

struct Mode {
    double freq;  // Hz
    double decay; // seconds: time constant of the exponential decay
    double gain;
};

struct Tap {
    double delay; // seconds from the start of the sound
    std::vector<Mode> modes;
    double gain;
};

struct Voice {
    double gain;
    std::vector<Tap> taps;
};

// The tables were tuned by ear against recorded keyboards and mice: the second partial of
// each key sits at 1.5 times the first, and a click is a press followed 60 ms later by a
// release.
Voice voiceOf(Kind kind)
{
    const Tap press{0, {{1950, 0.0010, 1.0}, {2925, 0.0007, 0.15}}, 1};
    const Tap release{0.06, {{2300, 0.0008, 1.0}}, 0.6};
    switch (kind) {
    case Kind::key: return {0.45, {{0, {{1520, 0.0013, 1.0}, {2280, 0.0009, 0.18}}, 1}}};
    case Kind::space: return {0.45, {{0, {{1130, 0.0014, 1.0}, {1695, 0.0010, 0.16}, {770, 0.0013, 0.25}}, 1}}};
    case Kind::returnKey:
        return {0.47, {{0, {{1039.6, 0.00168, 1.0}, {1559.4, 0.0012, 0.16}, {708.4, 0.00156, 0.25}}, 1}}};
    case Kind::backspace: return {0.5, {{0, {{610, 0.0016, 1.0}, {915, 0.0011, 0.15}}, 1}}};
    case Kind::click: return {0.38, {press, release}};
    case Kind::mouseDown: return {0.38, {press}};
    case Kind::mouseUp: return {0.38, {{0, release.modes, 0.6}}};
    case Kind::highlight: break;
    }
    return {0, {}};
}

} // namespace

std::vector<float> synthesize(Kind kind, std::optional<double> length, SeededRandom& rng)
{
    if (kind == Kind::highlight)
        return highlightSwipe(length.value_or(0.8), std::nullopt, rng);
    const Voice voice = voiceOf(kind);
    const double pitch = rng.uniform(0.97, 1.03);
    const double gain = voice.gain * rng.uniform(0.88, 1.05);

    double longest = 0;
    for (const Tap& tap : voice.taps) {
        double decay = 0.001;
        if (!tap.modes.empty()) {
            decay = 0;
            for (const Mode& m : tap.modes)
                decay = std::max(decay, m.decay);
            decay *= 7;
        }
        longest = std::max(longest, tap.delay + decay);
    }
    const std::size_t count = voice.taps.empty() ? 480 : static_cast<std::size_t>(longest * kSampleRate);
    std::vector<float> out(count, 0.0f);
    constexpr double onset = 0.00025; // a raised-cosine attack keeps the tap from clicking
    for (const Tap& tap : voice.taps) {
        const auto start = static_cast<std::size_t>(tap.delay * kSampleRate);
        for (std::size_t i = start; i < count; ++i) {
            const double t = static_cast<double>(i - start) / kSampleRate;
            const double attack = t < onset ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / onset) : 1.0;
            double value = 0;
            for (const Mode& m : tap.modes)
                value += m.gain * std::exp(-t / m.decay) * std::sin(2 * std::numbers::pi * m.freq * pitch * t);
            out[i] += static_cast<float>(gain * value * attack * tap.gain);
        }
    }
    const std::size_t fade = std::min<std::size_t>(count, 48);
    for (std::size_t j = 0; j < fade; ++j)
        out[count - 1 - j] *= static_cast<float>(double(j) / double(fade));
    return out;
}

} // namespace qc::SoundEffects
