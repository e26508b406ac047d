#pragma once

#include "media/effects/SeededRandom.h"
#include "media/effects/SoundKind.h"

#include <optional>
#include <span>
#include <vector>

// How each added sound is made when no recording of it is at hand, and how a recorded marker
// stroke is fitted to a drag. Sounds are mono 32-bit float samples at 48000 a second. Every
// function draws from the generator it is given, in a fixed order: the order of draws is part
// of the result, so the same edit always sounds the same.
namespace qc::SoundEffects {

inline constexpr int kSampleRate = 48000;

// A key, a mouse button or a marker swipe, made on the spot. Keys and buttons are a few
// exponentially decaying partials per tap; `length` (seconds) counts for the swipe only.
std::vector<float> synthesize(Kind kind, std::optional<double> length, SeededRandom& rng);

// A marker pen across paper for `length` seconds (0.1...20), louder where `speed` (one value
// per 5 ms, largest 1) is high; 60 ms of fading tail follow.
std::vector<float> highlightSwipe(double length, const std::optional<std::vector<float>>& speed, SeededRandom& rng);

// One of the recorded strokes, the nearest in length, fitted to the drag and shaped by its
// speed. `strokes` must not be empty.
std::vector<float> recordedStroke(std::span<const std::vector<float>> strokes, double length,
                                  const std::optional<std::vector<float>>& speed, SeededRandom& rng);

// A recording made `length` seconds long, keeping its attack and its ending and growing or
// trimming the middle.
std::vector<float> fitted(const std::vector<float>& recording, double length, SeededRandom& rng);

// A recording within about a third of the wanted length: a crossfaded cut or insertion in its
// middle.
std::vector<float> nearlyAsRecorded(const std::vector<float>& recording, std::size_t count, SeededRandom& rng);

// More of a recorded stretch's texture, `count` samples of overlapping grains from its central
// part; with `keepSwell` its loudness contour is stretched over the new length.
std::vector<float> continueTexture(const std::vector<float>& stretch, std::size_t count, SeededRandom& rng,
                                   bool keepSwell);

} // namespace qc::SoundEffects
