#pragma once

#include <cstdint>
#include <string>

namespace qc::accessibility {

// A rectangle in screen pixels: origin at the top-left corner of the root window, y downwards.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// One accessible object of some application: its connection on the accessibility bus and its
// object path there.
struct Element {
    std::string service;
    std::string path;
    friend bool operator==(const Element&, const Element&) = default;
};

// A text selection or caret: character offsets, end not included. start == end is a caret.
struct TextRange {
    int start = 0;
    int end = 0;
};

} // namespace qc::accessibility
