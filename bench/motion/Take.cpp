/*
 * Builds a take from random numbers by repeating one round until the duration is reached: a move,
 * sometimes a circling gesture, then a rest with clicks and perhaps typing. One clock, t, runs
 * through the round and stamps what it records. The voice envelope and the cuts are laid over the
 * whole duration afterwards.
 */
#include "Take.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace qc::bench {

Take makeTake(double minutes)
{
    // The fixed seed repeats the same take with the same standard library. Adding or reordering a
    // draw changes everything drawn after it.
    std::mt19937_64 random(7);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    Take take;
    take.duration = minutes * 60;
    auto& track = take.track;
    track.screenWidth = 1920;
    track.screenHeight = 1080;
    // These lists are optional, and the code below dereferences them, so they must exist even
    // while empty.
    track.keys.emplace();
    track.keyKinds.emplace();
    track.carets.emplace();
    track.clickTargets.emplace();
    track.apps.emplace();
    const double w = track.screenWidth, h = track.screenHeight;

    double t = 0, x = 960, y = 540;
    // Reads t by reference, so the caller advances the clock first.
    const auto sample = [&](double px, double py) { track.samples.push_back({t, px / w, py / h, 0}); };
    const double rate = 1.0 / 240;
    while (t < take.duration) {
        // A move to somewhere else, slightly curved, eased.
        const double tx = uniform(50, w - 50), ty = uniform(50, h - 50);
        const double moveTime = uniform(0.25, 0.7);
        const double bow = uniform(-0.15, 0.15);
        const double sx = x, sy = y;
        for (double u = rate; u < moveTime; u += rate) {
            t += rate;
            const double p = u / moveTime;
            const double e = p * p * (3 - 2 * p);
            // The sine is 0 at both ends, so the bow bends the path without shifting its ends. At
            // bow 0.15, a move of 1000 points swings 150 aside halfway.
            const double side = std::sin(std::numbers::pi * p) * bow;
            sample(sx + (tx - sx) * e - (ty - sy) * side, sy + (ty - sy) * e + (tx - sx) * side);
        }
        x = tx;
        y = ty;
        // Now and then the speaker circles something.
        if (uniform(0, 1) < 0.03) {
            const double r = uniform(30, 80), turns = uniform(1.3, 2.2), length = uniform(1.2, 2.5);
            for (double u = 0; u < length; u += rate) {
                t += rate;
                // The angle starts at 0, which is the pointer's own position, with the centre r
                // above it. The slowest turn takes 2.5 / 1.3 = 1.92 s, within the 2 s that
                // circlesByFullScan allows.
                const double a = 2 * std::numbers::pi * turns * u / length;
                sample(x + r * std::sin(a), y - r + r * std::cos(a));
            }
        }
        // The rest: a click, maybe a second, maybe typing; tremor samples four times a second.
        double restEnd = t + uniform(0.3, 1.2);
        const auto click = [&](double at) {
            track.clicks.push_back({at, x / w, y / h, 0});
            const char* roles[] = {"AXButton", "AXTextField", "AXWindow", "AXWebArea", "AXLink"};
            track.clickTargets->push_back(
                {at, roles[random() % 5], x / w - 0.02, y / h - 0.01, 0.04, 0.02});
        };
        click(t + 0.1);
        if (uniform(0, 1) < 0.5)
            click(t + 0.4);
        if (uniform(0, 1) < 0.55) {
            double k = t + 0.6;
            const int count = static_cast<int>(uniform(15, 40));
            double caretX = x / w;
            for (int i = 0; i < count; ++i, k += uniform(0.06, 0.14)) {
                const double p = uniform(0, 1);
                const std::int64_t kind = p < 0.85 ? 0 : p < 0.93 ? 3 : p < 0.98 ? 1 : p < 0.99 ? 2 : 4;
                track.keys->push_back(k);
                track.keyKinds->push_back(kind);
                // Kinds 0 and 3 advance the caret, 1 takes it back, and 2 and 4 leave it. Only
                // kind 0 records it, so other steps show at the next recorded caret.
                caretX += kind == 1 ? -0.004 : kind == 0 || kind == 3 ? 0.004 : 0;
                if (kind == 0 && uniform(0, 1) < 0.8)
                    track.carets->push_back({k + 0.03, caretX, y / h, 0.001, 0.018, true});
            }
            // Typing stretches the rest: 20 keys 0.1 s apart end it about 2.9 s after it began.
            restEnd = std::max(restEnd, k + 0.3);
        }
        // Like the tracker, a sample only when the pointer moves: the hand trembles by a point
        // now and then.
        while (t + rate < restEnd) {
            t += rate;
            if (uniform(0, 1) < 0.04)
                sample(x + uniform(-1, 1), y + uniform(-1, 1));
        }
        t = restEnd;
        if (uniform(0, 1) < 0.01)
            track.apps->push_back({t, "App", std::nullopt});
    }
    // The voice: stretches of speech and silence.
    const std::size_t values = static_cast<std::size_t>(take.duration / 0.02);
    take.envelope.resize(values);
    bool talking = false;
    for (std::size_t i = 0; i < values; ++i) {
        // A 1 in 100 chance per value makes a stretch last 100 values, or 2 s, on average.
        if (uniform(0, 1) < 0.01)
            talking = !talking;
        take.envelope[i] = static_cast<float>(talking ? uniform(0.05, 0.3) : uniform(0, 0.004));
    }
    // About 100 cuts an hour.
    const int cutCount = std::max(1, static_cast<int>(100 * minutes / 60));
    for (int i = 0; i < cutCount; ++i) {
        // Each cut starts in the middle 60% of its own slot. Slots last at least 36 s once there
        // are two, so starts are at least 14.4 s apart and cuts of up to 3 s stay ordered and
        // separate.
        const double at = take.duration * (i + uniform(0.2, 0.8)) / cutCount;
        take.cuts.push_back({at, at + uniform(0.5, 3)});
    }
    return take;
}

} // namespace qc::bench
