#pragma once

#include "base/Result.h"
#include "model/pointer/CaretSample.h"
#include "model/pointer/ClickEvent.h"
#include "model/typing/KeyKind.h"
#include "platform/movie/MovieReader.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qc::VisualCarets {

// What the search needs of a recording.
struct SearchInputs {
    std::filesystem::path video; // the recording's "screen.mov"
    std::vector<double> keys;    // key press times
    // One kind per key; another count is ignored and every key counts as a character.
    std::optional<std::vector<KeyKind>> kinds;
    std::vector<ClickEvent> clicks;
    // The accessibility rectangles of the focused fields (samples that are not exact).
    std::vector<CaretSample> fields;
    double screenWidth = 0; // the recorded picture's size, as the pointer record gives it
    double screenHeight = 0;
    // Of that size, how much makes one of the desktop's points: the search's rules (how tall a
    // caret may be, how far a glyph from it) hold in points.
    double screenScale = 1;
    std::vector<double> appSwitches; // times
};

struct Found {
    std::vector<CaretSample> carets;
    // Where the video could not be decoded whole, in time order: carets there may be missing
    // or wrong, so the result is not final and is not to be kept for later openings.
    std::vector<movie::Undecoded> undecoded;

    bool whole() const { return undecoded.empty(); }
};

// Where the blinking text caret stood right after as many key presses as the screen video
// shows, as exact caret samples ascending by time. Reads the video once, front to back, and
// only turns into grey the frames around typing and in the pauses between keys. Fails with a
// sentence when the video cannot be read, even part way, and when `stop` is requested: a
// failed search is not an empty one. Damaged stretches the decoder passed over are named in
// the result. `progress` hears the share of the video read (0...1). Slow; any thread but the
// main one.
Result<Found, std::string> find(const SearchInputs& inputs, std::stop_token stop = {},
                                const std::function<void(double)>& progress = {});

} // namespace qc::VisualCarets
