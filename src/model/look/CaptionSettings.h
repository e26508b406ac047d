#pragma once

#include "base/Result.h"
#include "model/json/JsonFields.h"
#include "model/look/CaptionFix.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace qc {

// Style of the transcript words whose midpoint lies in [start, end]; an unset flag leaves the
// word as the subtitle settings make it.
struct WordStyle {
    double start = 0;
    double end = 0;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;

    // "start" and "end" are required; flags are written only when set.
    static Result<WordStyle, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const WordStyle&) const = default;
};

// Whether a recording gets burned-in subtitles, and how they look.
struct CaptionSettings {
    enum class Position { bottom, top };
    enum class Backing { box, outline, shadow };
    enum class Font { rounded, sans, serif, mono };

    bool enabled = false;
    // Scale of the text, 1 = normal; read values are clamped to 0.3...3.
    double size = 1.0;
    Position position = Position::bottom;
    bool highlightWords = true;
    // Language code of the subtitles' transcript; none = the narration's own.
    std::optional<std::string> language;
    Backing backing = Backing::box;
    Font font = Font::rounded;
    bool uppercase = false;
    std::string textColor = "#FFFFFF";
    std::string highlightColor = "#FFD60A";
    // An installed font family chosen by the user; none = the built-in `font`.
    std::optional<std::string> fontName;
    std::string backColor = "#0000009E";
    // Weight on a 0...15 scale (5 regular, 9 bold); read values are clamped to 1...14.
    std::optional<int> weight;
    bool italic = false;
    bool underline = false;
    std::vector<WordStyle> wordStyles;
    int maxWords = 7;
    bool popWord = false;
    bool punctuation = true;
    std::vector<CaptionFix> fixes;

    // A bad value under "enabled", "position", "highlightWords", "language", "uppercase",
    // "textColor", "highlightColor", "maxWords", "popWord" or "punctuation" fails the record;
    // the other keys fall back to their defaults, and one bad element empties its whole list.
    static Result<CaptionSettings, std::string> fromJson(const nlohmann::json& value);
    // "language", "fontName" and "weight" are written only when present.
    nlohmann::json toJson() const;

    bool operator==(const CaptionSettings&) const = default;
};

namespace json {
template <>
struct EnumCases<CaptionSettings::Position> {
    static constexpr std::array cases{
        std::pair{CaptionSettings::Position::bottom, std::string_view("Bottom")},
        std::pair{CaptionSettings::Position::top, std::string_view("Top")},
    };
};
template <>
struct EnumCases<CaptionSettings::Backing> {
    static constexpr std::array cases{
        std::pair{CaptionSettings::Backing::box, std::string_view("Box")},
        std::pair{CaptionSettings::Backing::outline, std::string_view("Outline")},
        std::pair{CaptionSettings::Backing::shadow, std::string_view("Shadow")},
    };
};
template <>
struct EnumCases<CaptionSettings::Font> {
    static constexpr std::array cases{
        std::pair{CaptionSettings::Font::rounded, std::string_view("Rounded")},
        std::pair{CaptionSettings::Font::sans, std::string_view("Sans")},
        std::pair{CaptionSettings::Font::serif, std::string_view("Serif")},
        std::pair{CaptionSettings::Font::mono, std::string_view("Mono")},
    };
};
} // namespace json

} // namespace qc
