/*
 * Applies the set_canvas and set_sound arguments to the working document. Both functions copy the
 * current settings, check and change the copy argument by argument, and write it back at the end,
 * so a rejected value leaves the document's canvas or audio as it was. An absent argument keeps
 * the present value. The freeze at the end and motion blur live outside the canvas settings and
 * are written to the document directly.
 */
#include "agent/tools/settings/CanvasAndSoundTools.h"

#include "agent/core/ToolArguments.h"

#include <algorithm>
#include <cmath>

namespace qc::agent::settings {
namespace {

// Joins the preset names with commas for the error about an unknown background, so the message
// follows the preset list by itself.
std::string gradientList()
{
    std::string words;
    for (const GradientPreset& preset : CanvasSettings::gradientPresets())
        words += (words.empty() ? "" : ", ") + std::string(preset.name);
    return words;
}

// A number argument inside min...max, none when absent or not a number.
Result<std::optional<double>, McpError> within(const Json& arguments, std::string_view key, double min, double max,
                                               std::string_view sentence)
{
    const auto value = args::number(arguments, key);
    if (!value)
        return std::optional<double>();
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too.
    if (!(*value >= min && *value <= max))
        return fail(McpError{std::string(sentence)});
    return value;
}

// The freeze at the end is stored as a hold with a negative time, and this keeps at most one of
// those. An absent freeze_end changes nothing, 0 only removes the hold, and 2.5 replaces it with
// one at -1 lasting 2.5 seconds. Holds at zero or later are left alone.
SettingsChange setFreezeEnd(EditDocument& document, const Json& arguments)
{
    auto length = within(arguments, "freeze_end", 0, 3600, "freeze_end is 0 to 3600 seconds.");
    if (!length)
        return fail(length.error());
    if (!*length)
        return {};
    std::erase_if(document.holds, [](const FrameHold& hold) { return hold.at < 0; });
    if (**length > 0.01)
        document.holds.push_back(FrameHold{Uuid::make(), -1, **length});
    return {};
}

} // namespace

SettingsChange setCanvas(SettingsCall& call)
{
    const Json& a = call.arguments;
    EditDocument& document = call.document;
    CanvasSettings canvas = document.canvas;
    if (auto frozen = setFreezeEnd(document, a); !frozen)
        return frozen;

    if (const auto size = args::string(a, "size")) {
        const std::string word = lowered(*size);
        const auto found = std::find(sizeWords.begin(), sizeWords.end(), word);
        if (found == sizeWords.end())
            return fail(McpError{"size is one of original, 1080p, 4k, vertical, square, custom."});
        // The position in sizeWords is used as the enum value, so both must keep the same order:
        // "vertical" is found at index 3 and becomes Size value 3.
        canvas.size = static_cast<CanvasSettings::Size>(found - sizeWords.begin());
    }
    // Width and height are rounded and stored whatever the size word is; giving them does not
    // switch the size to custom.
    auto width = within(a, "width", 320, 7680, "width must be 320 to 7680 pixels.");
    if (!width)
        return fail(width.error());
    if (*width)
        canvas.customWidth = std::round(**width);
    auto height = within(a, "height", 320, 7680, "height must be 320 to 7680 pixels.");
    if (!height)
        return fail(height.error());
    if (*height)
        canvas.customHeight = std::round(**height);
    // A rate with a fraction (29.97) is not one this tool offers; it is ignored like a mistyped value.
    if (const auto rate = args::integer(a, "frame_rate")) {
        if (std::find(frameRates.begin(), frameRates.end(), *rate) == frameRates.end())
            return fail(McpError{"frame_rate is one of 24, 25, 30, 50, 60."});
        canvas.frameRate = int(*rate);
    }
    auto padding = within(a, "padding", 0, 0.25, "padding must be 0 to 0.25.");
    if (!padding)
        return fail(padding.error());
    if (*padding)
        canvas.padding = **padding;
    auto zoom = within(a, "zoom", 1, 3, "zoom must be 1 to 3.");
    if (!zoom)
        return fail(zoom.error());
    if (*zoom)
        canvas.zoom = **zoom;
    // Pairs each key with a pointer to the member it fills, so both axes go through the same
    // check.
    for (const auto& [key, field] : {std::pair{"focus_x", &CanvasSettings::focusX}, std::pair{"focus_y", &CanvasSettings::focusY}}) {
        auto focus = unit(a, key);
        if (!focus)
            return fail(focus.error());
        if (*focus)
            canvas.*field = **focus;
    }
    auto radius = within(a, "corner_radius", 0, 48, "corner_radius must be 0 to 48.");
    if (!radius)
        return fail(radius.error());
    if (*radius)
        canvas.cornerRadius = std::round(**radius);
    auto shadow = unit(a, "shadow");
    if (!shadow)
        return fail(shadow.error());
    if (*shadow)
        canvas.shadow = **shadow;
    if (const auto background = args::string(a, "background")) {
        const auto& presets = CanvasSettings::gradientPresets();
        const std::string word = lowered(*background);
        // Names are tried before colours. The given word is lower-cased but the preset's name is
        // not, so a preset must be named in lower case to be found. The canvas keeps the preset's
        // index, which holds only while the list keeps its order.
        const auto named = std::find_if(presets.begin(), presets.end(), [&](const GradientPreset& p) { return p.name == word; });
        if (named != presets.end()) {
            canvas.background = CanvasSettings::Background::gradient;
            canvas.gradient = int(named - presets.begin());
        } else if (const auto colour = hexColor(*background)) {
            canvas.background = CanvasSettings::Background::color;
            canvas.color = *colour;
        } else {
            return fail(McpError{"background is a gradient (" + gradientList() + ") or #RRGGBB."});
        }
    }
    if (const auto blur = args::boolean(a, "motion_blur"))
        document.settings.motionBlur = *blur;
    document.canvas = canvas;
    return {};
}

SettingsChange setSound(SettingsCall& call)
{
    const Json& a = call.arguments;
    AudioSettings audio = call.document.audio;
    if (const auto keys = args::boolean(a, "key_sounds"))
        audio.keySounds = *keys;
    if (const auto clicks = args::boolean(a, "click_sounds"))
        audio.clickSounds = *clicks;
    if (const auto style = args::string(a, "style")) {
        // Compared as given, so unlike the canvas size and background names the style is
        // case-sensitive.
        if (*style == "recorded")
            audio.soundStyle = SoundEffects::Style::recorded;
        else if (*style == "synthetic")
            audio.soundStyle = SoundEffects::Style::synthetic;
        else
            return fail(McpError{"style is recorded or synthetic."});
    }
    for (const auto& [key, field] : {std::pair{"effects_volume", &AudioSettings::effectsVolume},
                                     std::pair{"system_volume", &AudioSettings::systemVolume},
                                     std::pair{"mic_volume", &AudioSettings::micVolume}}) {
        auto volume = unit(a, key);
        if (!volume)
            return fail(volume.error());
        if (*volume)
            audio.*field = **volume;
    }
    call.document.audio = audio;
    return {};
}

} // namespace qc::agent::settings
