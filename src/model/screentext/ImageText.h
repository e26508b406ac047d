#pragma once

#include "base/Result.h"

#include <QPointF>
#include <QRectF>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qc {

// The text visible in a still screen picture: its lines and its words, each with its place.
// Made outside this program and only ever read. Positions and sizes are fractions of the
// picture (x and widths of its width, y and heights of its height), top-left origin, y down.
// A word has no height of its own: its box is its x-range over its line's y-range.
//
// Every word names an existing line and the line indices never decrease along the words;
// reading refuses a file that breaks this, so the questions below never index out of range.
// Word ranges are inclusive at both ends.
struct ImageText {
    struct Line {
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
        bool operator==(const Line&) const = default;
    };
    struct Word {
        std::string text;
        std::int64_t line = 0;
        double x = 0;
        double w = 0;
        bool operator==(const Word&) const = default;
    };

    std::vector<Line> lines;
    std::vector<Word> words;

    // A file larger than this is not read: a page of text takes a few kilobytes.
    static constexpr std::uintmax_t maxFileSize = std::uintmax_t(8) << 20;

    // Every key is required; a missing key, a value of the wrong type, a number that is not
    // finite, a negative size or a word whose line is out of range or comes before the
    // previous word's line fails the whole record.
    static Result<ImageText, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;
    // The layout in "image.cast"; none when the file is missing, too large or unreadable.
    static std::optional<ImageText> read(const std::filesystem::path& file);

    // The word whose box is nearest the point (vertical gaps divided by `aspect`, the
    // picture's width over its height, so both count in picture widths), when it lies within
    // `reach`; ties keep the lower index.
    std::optional<int> wordNear(QPointF point, double aspect, double reach) const;
    // The rectangles a selection of words covers, in line order: the whole range, or with a
    // cursor up to the character boundary nearest it on the line the cursor is on.
    std::vector<QRectF> selectionRects(int first, int last, std::optional<QPointF> cursor = std::nullopt) const;
    // Characters as the user sees them (grapheme clusters) of `string(first, last)`.
    int characterCount(int first, int last) const;
    // The words' texts joined with single spaces; empty for a range outside the words.
    std::string string(int first, int last) const;

    // The box of one word; empty for an index outside the words.
    QRectF wordBox(int index) const;
    // Grapheme clusters of a UTF-8 text.
    static int graphemeCount(const std::string& text);

    bool operator==(const ImageText&) const = default;

private:
    bool validRange(int first, int last) const;
};

} // namespace qc
