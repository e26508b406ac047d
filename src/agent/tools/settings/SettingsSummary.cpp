/*
 * Turns an edit document into the JSON summary that settings tools reply with. settingsSummary
 * builds one object per group of settings, with helpers that turn enum values into lower-case
 * words and pass lengths, shares and volumes through twoDecimals. jsonText then writes such an
 * object as text. Nothing here keeps state or changes the document.
 */
#include "agent/tools/settings/SettingsSummary.h"

#include "agent/core/FixedNumber.h"
#include "model/json/JsonFields.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qc::agent::settings {
namespace {

using Json = nlohmann::json;

// The copy into std::string gives fromUtf8 the terminating null it reads up to, and it lives until
// the whole expression is done.
template <typename Enum>
std::string lowerWord(Enum value)
{
    return QString::fromUtf8(std::string(json::rawValue(value)).c_str()).toLower().toStdString();
}

// Gives "custom" when preset() is empty. Otherwise spaces become underscores, so a value spelled
// "Two Words" would read two_words.
std::string presetWord(const CaptionSettings& captions)
{
    const auto preset = captions.preset();
    if (!preset)
        return "custom";
    std::string word = lowerWord(*preset);
    for (char& c : word)
        if (c == ' ')
            c = '_';
    return word;
}

// Unset options are answered with words instead of being left out: no language reads as auto, no
// weight as default. A font name, when set, wins over the font enum.
Json captionsSummary(const CaptionSettings& c)
{
    return Json{
        {"enabled", c.enabled},
        {"position", lowerWord(c.position)},
        {"size", twoDecimals(c.size)},
        {"highlight_words", c.highlightWords},
        {"language", c.language ? *c.language : std::string("auto (the narration's)")},
        {"preset", presetWord(c)},
        {"backing", lowerWord(c.backing)},
        {"font", c.fontName ? *c.fontName : lowerWord(c.font)},
        {"box_color", c.backColor},
        {"weight", c.weight ? weightName(*c.weight) : std::string("default")},
        {"italic", c.italic},
        {"underline", c.underline},
        {"styled_words", c.wordStyles.size()},
        {"uppercase", c.uppercase},
        {"text_color", c.textColor},
        {"highlight_color", c.highlightColor},
        {"max_words", c.maxWords},
        {"pop_word", c.popWord},
        {"punctuation", c.punctuation},
    };
}

// There is no default label, so a compiler that checks switches can point out a corner added
// without its word. bottomRight leaves through the final return, as do values outside the enum.
std::string cornerWord(CameraSettings::Corner corner)
{
    switch (corner) {
    case CameraSettings::Corner::topLeft: return "top_left";
    case CameraSettings::Corner::topRight: return "top_right";
    case CameraSettings::Corner::bottomLeft: return "bottom_left";
    case CameraSettings::Corner::bottomRight: break;
    }
    return "bottom_right";
}

std::string modeWord(CameraSection::Mode mode)
{
    switch (mode) {
    case CameraSection::Mode::picture: return "picture";
    case CameraSection::Mode::fullscreen: return "fullscreen";
    case CameraSection::Mode::split: return "split";
    case CameraSection::Mode::hidden: break;
    }
    return "hidden";
}

Json cameraSummary(const CameraSettings& camera, const std::vector<CameraSection>& sections)
{
    // Starts as an array so that a camera without sections reads [] and not null.
    Json layout = Json::array();
    for (const CameraSection& section : sections) {
        Json entry{{"start", twoDecimals(section.start)}, {"mode", modeWord(section.mode)}};
        if (section.cut)
            entry["cut"] = true;
        layout.push_back(std::move(entry));
    }
    // Both arms of face_x are wrapped in Json because a double and a string literal have no common
    // type for the conditional operator.
    return Json{
        {"shape", lowerWord(camera.shape)},
        {"corner", cornerWord(camera.corner)},
        {"size", twoDecimals(camera.size)},
        {"shadow", camera.shadow},
        {"mirror", camera.mirror},
        {"rounded_corners", camera.roundedCorners},
        {"split_share", twoDecimals(camera.splitShare)},
        {"face_x", camera.faceX ? Json(twoDecimals(*camera.faceX)) : Json("auto")},
        {"layout", std::move(layout)},
    };
}

Json soundSummary(const AudioSettings& audio)
{
    return Json{
        {"key_sounds", audio.keySounds},
        {"click_sounds", audio.clickSounds},
        {"style", audio.soundStyle == SoundEffects::Style::synthetic ? "synthetic" : "recorded"},
        {"effects_volume", twoDecimals(audio.effectsVolume)},
        {"system_volume", twoDecimals(audio.systemVolume)},
        {"mic_volume", twoDecimals(audio.micVolume)},
    };
}

std::string sizeWord(CanvasSettings::Size size)
{
    switch (size) {
    case CanvasSettings::Size::original: return "original";
    case CanvasSettings::Size::hd1080: return "1080p";
    case CanvasSettings::Size::uhd4k: return "4k";
    case CanvasSettings::Size::vertical: return "vertical";
    case CanvasSettings::Size::square: return "square";
    case CanvasSettings::Size::custom: break;
    }
    return "custom";
}

// A channel 0...1 as a byte, its fraction dropped; out-of-range stored values are held to a byte.
int channelByte(double channel)
{
    // Tested first because clamp lets NaN through and casting NaN to int is undefined. Infinity
    // also gives 0, not 255.
    if (!std::isfinite(channel))
        return 0;
    return int(std::clamp(channel * 255.0, 0.0, 255.0));
}

std::string backgroundWord(const CanvasSettings& canvas)
{
    // An index outside 0 to 7 must not reach the preset table; such a gradient is described by the
    // canvas colour instead.
    if (canvas.background == CanvasSettings::Background::gradient && canvas.gradient >= 0 && canvas.gradient <= 7)
        return std::string(CanvasSettings::gradientPresets()[std::size_t(canvas.gradient)].name);
    // Exactly room for #, six hex digits and the null, as channelByte keeps each channel to two
    // digits. Channels 1, 0.5 and 0 give 255, 127 (from 127.5) and 0, so #FF7F00.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channelByte(canvas.color.r), channelByte(canvas.color.g),
                  channelByte(canvas.color.b));
    return text;
}

// Cuts toward zero, so 1079.9 gives 1079. The clamp keeps the value within long long, since
// casting a larger double is undefined.
long long wholePixels(double value)
{
    return std::isfinite(value) ? (long long)std::clamp(std::trunc(value), -1e15, 1e15) : 0;
}

Json canvasSummary(const EditDocument& document)
{
    const CanvasSettings& canvas = document.canvas;
    // The first hold with a negative at supplies freeze_end, and 0 stands for none. Holds with at
    // 3, length 1.5 and at -1, length 2 give 2.
    double freezeEnd = 0;
    for (const FrameHold& hold : document.holds)
        if (hold.at < 0) {
            freezeEnd = hold.length;
            break;
        }
    return Json{
        {"size", sizeWord(canvas.size)},
        {"custom_size", Json::array({wholePixels(canvas.customWidth), wholePixels(canvas.customHeight)})},
        {"frame_rate", canvas.frameRate},
        {"padding", twoDecimals(canvas.padding)},
        {"zoom", twoDecimals(canvas.zoom)},
        {"focus_x", twoDecimals(canvas.focusX)},
        {"focus_y", twoDecimals(canvas.focusY)},
        {"corner_radius", twoDecimals(canvas.cornerRadius)},
        {"shadow", twoDecimals(canvas.shadow)},
        {"background", backgroundWord(canvas)},
        {"motion_blur", document.settings.motionBlur},
        {"freeze_end", twoDecimals(freezeEnd)},
    };
}

Json cursorSummary(const EditDocument& document)
{
    const CursorSettings& s = document.settings;
    return Json{
        {"size", twoDecimals(s.size)},
        {"smoothing", lowerWord(s.smoothing)},
        {"path", s.pathStyle == PathStyle::natural ? "natural" : "straight"},
        {"ignore_moves_under", twoDecimals(s.ignoreUnder)},
        {"click_effect", s.clickEffect},
        {"click_ripple", s.clickRipple},
        {"shadow", s.shadow},
        {"hide_when_idle", s.hideWhenIdle},
        {"click_where_text_starts", s.clickWhereTextStarts},
        {"path_edited", document.cursorKeyframes.has_value()},
    };
}

} // namespace

double twoDecimals(double value)
{
    // Read back from its "%.2f" text, so the reply never shows 0.26000000000000001.
    if (!std::isfinite(value))
        return 0;
    const std::string text = fixed(value, 2);
    double parsed = 0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed;
}

std::string weightName(int weight)
{
    // Needs at least one entry, as best starts at the first. The strict comparison keeps the
    // earlier entry on a tie: between neighbours 400 and 500, a weight of 450 is 50 from both and
    // stays with 400. The lighter name therefore wins only while the table runs from light to
    // heavy.
    const auto& table = CaptionSettings::systemWeights;
    std::size_t best = 0;
    for (std::size_t i = 1; i < table.size(); ++i)
        if (std::abs(table[i].first - weight) < std::abs(table[best].first - weight))
            best = i;
    return QString::fromUtf8(std::string(table[best].second).c_str()).toLower().toStdString();
}

Json settingsSummary(const EditDocument& document)
{
    return Json{
        {"captions", captionsSummary(document.captions)},
        {"camera", cameraSummary(document.camera, document.cameraSections)},
        {"sound", soundSummary(document.audio)},
        {"canvas", canvasSummary(document)},
        {"cursor", cursorSummary(document)},
    };
}

std::string jsonText(const Json& value)
{
    try {
        // Non-ASCII text is written as it is. The replace handler puts U+FFFD in place of invalid
        // UTF-8, where the default handler would throw.
        return value.dump(2, ' ', false, Json::error_handler_t::replace);
    } catch (const Json::exception&) {
        return "{}";
    }
}

} // namespace qc::agent::settings
