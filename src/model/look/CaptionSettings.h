#pragma once

#include "base/Result.h"
#include "model/json/JsonFields.h"
#include "model/look/CaptionFix.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    // Named looks that set the look fields at once; derived from the fields, never stored.
    enum class Preset { classic, bold, clean, oneWord };

    // The effective weight, slant and underline of one word.
    struct ResolvedStyle {
        int weight = 5;
        bool italic = false;
        bool underline = false;
        bool operator==(const ResolvedStyle&) const = default;
    };

    // The weights offered for the built-in families, on the 0...15 scale, with their names.
    static constexpr std::array<std::pair<int, std::string_view>, 8> systemWeights{{
        {3, "Thin"}, {4, "Light"}, {5, "Regular"}, {6, "Medium"}, {8, "Semibold"}, {9, "Bold"}, {11, "Heavy"}, {12, "Black"},
    }};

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

    // A transcript word as the subtitles display it: in capitals when `uppercase`, and without
    // the punctuation around it when `punctuation` is off (a single character always stays).
    std::string shown(const std::string& word) const;
    // Resets the look to the classic one, then sets the preset's own values; leaves `enabled`,
    // `size`, `position`, `language`, `wordStyles` and `fixes` alone.
    void apply(Preset preset);
    // The preset whose look equals this one; none for a look of the user's own.
    std::optional<Preset> preset() const;
    // `weight` when set, else bold (9) for a chosen family, else the built-in family's weight.
    int baseWeight() const;
    ResolvedStyle resolved(const std::optional<WordStyle>& style) const;
    // The last word style whose range holds the midpoint of start...end (both ends inclusive).
    std::optional<WordStyle> wordStyle(double start, double end) const;
    // `other` with this record's `enabled`, `language`, `wordStyles` and `fixes`.
    CaptionSettings withStyle(const CaptionSettings& other) const;
    // `language`, else "fr" when the user's language is French, else "en".
    std::string transcriptLanguage() const;

    // A colour string "#RRGGBB" or "#RRGGBBAA" (the "#" and spaces around are optional) as sRGB
    // components 0...1; none when malformed.
    static std::optional<std::array<double, 4>> color(const std::string& text);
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
struct EnumCases<CaptionSettings::Preset> {
    static constexpr std::array cases{
        std::pair{CaptionSettings::Preset::classic, std::string_view("Classic")},
        std::pair{CaptionSettings::Preset::bold, std::string_view("Bold")},
        std::pair{CaptionSettings::Preset::clean, std::string_view("Clean")},
        std::pair{CaptionSettings::Preset::oneWord, std::string_view("One word")},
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
