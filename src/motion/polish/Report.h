#pragma once

#include <string>
#include <vector>

namespace qc::CursorPolish {

// A rest added at the end of typed text: the time of the last typed character and when the
// pointer arrives there.
struct TextEnd {
    double lastChar = 0;
    double arrives = 0;

    bool operator==(const TextEnd&) const = default;
};

// What a polish changed.
struct Report {
    int clicksMoved = 0;        // click rests moved to where the typed text starts
    int hesitationsRemoved = 0; // short rests removed
    int driftRemoved = 0;       // rests merged into a click rest while its text was typed
    int hiddenRemoved = 0;      // rests removed inside cut-out stretches
    int endsPlaced = 0;         // rests added at the end of typed text
    int hidesExtended = 0;      // set by the caller from stretchedHides
    int straysIgnored = 0;      // clicks left out
    int circlesCleaned = 0;     // circling gestures redrawn as circles
    std::vector<TextEnd> ends;

    // One sentence for the user, such as "2 hesitations smoothed.", or "The cursor path was
    // already clean." when nothing changed.
    std::string summary() const;

    bool operator==(const Report&) const = default;
};

} // namespace qc::CursorPolish
