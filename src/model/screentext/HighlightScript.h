#pragma once

#include "model/look/HighlightSettings.h"
#include "model/look/TextHighlight.h"
#include "model/pointer/CursorTrack.h"
#include "model/screentext/ImageText.h"

#include <vector>

namespace qc {

// The pointer performance of a still picture with highlighted words: the pointer glides to
// each highlight, presses, drags across its words at a reading pace and lets go, one
// press-drag-release per line. A plain value, rebuilt (never edited) whenever the highlights or
// their timing change. Times are seconds of the recording; positions fractions of the picture.
struct HighlightScript {
    struct Pass {
        int first = 0;
        int last = 0;
        double down = 0;
        double up = 0;
        bool operator==(const Pass&) const = default;
    };

    // The generated motion's samples per second.
    static constexpr double sampleRate = 120;
    static constexpr double startX = 0.03;
    // Any one timing value counts as at most this many seconds, and no single move or drag is
    // drawn with more steps than this: values typed by hand or sent by an agent stay within
    // memory and within what the time map can hold.
    static constexpr double longestTiming = 600;
    static constexpr int mostSteps = 7200;

    // The pointer record to play instead of the recorded one: `base` with its samples, presses
    // and releases replaced and its keys and carets dropped.
    CursorTrack track;
    std::vector<Pass> passes;
    // At least 1 second.
    double duration = 1;

    // Never fails: highlights outside the words or with first > last are skipped.
    HighlightScript(const ImageText& text, const std::vector<TextHighlight>& highlights, const HighlightSettings& settings,
                    const CursorTrack& base);
    HighlightScript() = default;

    bool operator==(const HighlightScript&) const = default;
};

} // namespace qc
