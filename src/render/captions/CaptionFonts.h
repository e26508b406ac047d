#pragma once

#include "model/look/CaptionSettings.h"
#include "model/look/TranscriptWord.h"

#include <QFont>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Font faces of the subtitles. The four built-in families come from the fonts the set-up
// installs: Inter for the rounded and sans families (Linux has no rounded system design, so the
// rounded family takes the plain system face, as it does wherever that design is missing),
// DejaVu Serif and DejaVu Sans Mono. Sizes are whole pixels.
namespace qc::render::captions {

// Taken by every read of the font database for the subtitles, on any thread; held by nothing
// else.
std::mutex& fontLock();

// A weight on the 0...15 scale as a font weight: below 3 ultra-light, 3 thin, 4 light,
// 5 regular, 6 and 7 medium, 8 semibold, 9 and 10 bold, 11 heavy, above 11 black.
QFont::Weight systemWeight(int weight);

// A face of a built-in family; without a weight, the family's own (rounded 11, sans 12, serif
// and mono 9).
QFont builtInFont(CaptionSettings::Font family, int pixelSize, std::optional<int> weight, bool italic);

// The face the subtitles are drawn with: of the chosen family, else the built-in one, the
// installed face nearest the weight and slant (an upright one when the family has no italic or
// oblique face, a lighter one when it has nothing heavier). Never fails. Any thread.
QFont captionFont(const CaptionSettings& settings, int pixelSize, int weight, bool italic);

// The style names ("italic", "bold") that the chosen font cannot show for a word style: no
// slanted face, or no face heavier than the word's plain one.
std::vector<std::string> unshown(const CaptionSettings& settings, const std::optional<WordStyle>& style);

// The style names ("italic") that the chosen font cannot show for all the words as the settings
// ask: Italic on, and no slanted face of the family.
std::vector<std::string> unshownLook(const CaptionSettings& settings);

// A warning for the agent about the look the font cannot show for all the words, or none.
std::optional<std::string> unshownLookNote(const CaptionSettings& settings);

// A warning for the agent about word styles the font cannot show, or none.
std::optional<std::string> unshownNote(const CaptionSettings& settings, const std::vector<TranscriptWord>& words);

} // namespace qc::render::captions
