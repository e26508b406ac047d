#pragma once

#include "model/screentext/ImageText.h"

namespace qc::testing {

// Five lines: 0 and 1 touch, 3 holds no word. Words with plain, accented, emoji and combining
// characters, and an empty word.
inline ImageText sampleText()
{
    ImageText t;
    t.lines = {{0.1, 0.10, 0.8, 0.05}, {0.1, 0.15, 0.8, 0.05}, {0.1, 0.30, 0.8, 0.05}, {0.1, 0.40, 0.8, 0.05},
               {0.1, 0.50, 0.8, 0.05}};
    t.words = {
        {"a", 0, 0.10, 0.05},                      // 0
        {"bc", 0, 0.20, 0.10},                     // 1
        {"def", 0, 0.35, 0.15},                    // 2
        {"hello", 1, 0.10, 0.25},                  // 3
        {"\U0001F44D\U0001F3FD\U0001F44D", 2, 0.10, 0.20}, // 4: thumbs up with a skin tone, thumbs up
        {"e\u0301e\u0301", 2, 0.40, 0.20},         // 5: two e with a combining acute
        {"", 2, 0.70, 0.10},                       // 6
        {"end", 4, 0.10, 0.15},                    // 7
    };
    return t;
}

} // namespace qc::testing
