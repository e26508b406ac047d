#pragma once

// Screen videos of someone typing, drawn frame by frame and written by the movie writer: a
// line of text that grows by one glyph at each key time and a one-point caret bar after it.

#include "base/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qc::testing {

struct TypingScene {
    int width = 320; // pixels, one pixel a point
    int height = 240;
    int fps = 30;
    double duration = 7.5;
    std::vector<double> keys; // each adds one glyph
    bool caret = true;
    bool blinks = true;  // the caret blinks at 0.5 s beats from the last key, else stays on
    bool noisy = false;  // a fixed speckled background instead of plain white
    int textLeft = 100;  // where the first glyph starts
    int textTop = 150;   // the caret's top; glyphs stand on the same baseline
    int glyphAdvance = 7;
    int caretHeight = 20;
};

// The caret's left pixel column after `typed` glyphs.
int caretColumn(const TypingScene& scene, int typed);

Result<void, std::string> writeTypingMovie(const std::filesystem::path& file, const TypingScene& scene);

} // namespace qc::testing
