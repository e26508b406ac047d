/*
 * Changes the webcam's look and its layout over time in a settings document. Both entry points
 * first make sure the recording has a webcam file, then translate the tool's words through small
 * tables, check the values and store the result in one step at the end, so an error leaves the
 * document as it was. setCamera alters just the given fields, while setCameraLayout replaces the
 * whole list of sections.
 */
#include "agent/tools/settings/CameraTools.h"

#include "agent/core/ToolArguments.h"
#include "model/json/JsonFields.h"

#include <array>
#include <filesystem>
#include <utility>

namespace qc::agent::settings {
namespace {

using namespace std::string_view_literals;

// The words of these tables are repeated in the error messages below, so a new entry needs its
// message extended too.
constexpr std::array cornerWords{
    std::pair{"top_left"sv, CameraSettings::Corner::topLeft},
    std::pair{"top_right"sv, CameraSettings::Corner::topRight},
    std::pair{"bottom_left"sv, CameraSettings::Corner::bottomLeft},
    std::pair{"bottom_right"sv, CameraSettings::Corner::bottomRight},
};
constexpr std::array hideWords{
    std::pair{"shrink"sv, CameraSettings::HideAnimation::shrink},
    std::pair{"slide_vertical"sv, CameraSettings::HideAnimation::slideVertical},
    std::pair{"slide_side"sv, CameraSettings::HideAnimation::slideSide},
};
constexpr std::array modeWords{
    std::pair{"picture"sv, CameraSection::Mode::picture},
    std::pair{"fullscreen"sv, CameraSection::Mode::fullscreen},
    std::pair{"split"sv, CameraSection::Mode::split},
    std::pair{"hidden"sv, CameraSection::Mode::hidden},
};

// Compares the whole word, case included; "Top_Left" isn't found. The empty result is left to the
// caller, which knows which words to list in the error.
template <typename Table>
auto lookUp(const Table& table, std::string_view word) -> std::optional<typename Table::value_type::second_type>
{
    for (const auto& [name, value] : table)
        if (name == word)
            return value;
    return std::nullopt;
}

SettingsChange requireWebcam(const RecordingProject& project)
{
    std::error_code error;
    // With the error_code overload a file system error yields false instead of throwing, and so
    // counts as having no webcam.
    if (!std::filesystem::exists(project.cameraURL(), error))
        return fail(McpError{"This recording has no webcam."});
    return {};
}

constexpr std::string_view sectionSentence = "Each section is {start, mode}, mode picture, fullscreen, split or hidden.";

} // namespace

SettingsChange setCamera(SettingsCall& call)
{
    if (auto webcam = requireWebcam(call.project); !webcam)
        return webcam;
    const Json& a = call.arguments;
    // All changes go to this copy. If shape is valid but size is not, the new shape is dropped
    // along with it.
    CameraSettings camera = call.document.camera;
    if (const auto shape = args::string(a, "shape")) {
        const auto found = json::fromRaw<CameraSettings::Shape>(capitalised(*shape));
        if (!found)
            return fail(McpError{"shape is circle, square or rectangle."});
        camera.shape = *found;
    }
    if (const auto corner = args::string(a, "corner")) {
        const auto found = lookUp(cornerWords, *corner);
        if (!found)
            return fail(McpError{"corner is top_left, top_right, bottom_left or bottom_right."});
        camera.corner = *found;
    }
    if (const auto size = args::number(a, "size")) {
        if (!(*size >= 0.1 && *size <= 0.5))
            return fail(McpError{"size is 0.1 to 0.5 of the frame's width."});
        camera.size = *size;
    }
    if (const auto shadow = args::boolean(a, "shadow"))
        camera.shadow = *shadow;
    if (const auto mirror = args::boolean(a, "mirror"))
        camera.mirror = *mirror;
    if (const auto rounded = args::boolean(a, "rounded_corners"))
        camera.roundedCorners = *rounded;
    if (const auto share = args::number(a, "split_share")) {
        if (!(*share >= 0.3 && *share <= 0.65))
            return fail(McpError{"split_share is 0.3 to 0.65."});
        camera.splitShare = *share;
    }
    // Read straight from the JSON because it may be a word or a number. "auto" empties the field,
    // 0 and 1 are both accepted, and anything else, a null included, is refused.
    if (const auto face = a.find("face_x"); face != a.end()) {
        if (face->is_string() && face->get<std::string>() == "auto")
            camera.faceX.reset();
        else if (face->is_number() && face->get<double>() >= 0 && face->get<double>() <= 1)
            camera.faceX = face->get<double>();
        else
            return fail(McpError{"face_x is 0 to 1, or \"auto\"."});
    }
    if (const auto hide = args::string(a, "hide_animation")) {
        const auto found = lookUp(hideWords, *hide);
        if (!found)
            return fail(McpError{"hide_animation is shrink, slide_vertical or slide_side."});
        camera.hideAnimation = *found;
    }
    call.document.camera = camera;
    return {};
}

SettingsChange setCameraLayout(SettingsCall& call)
{
    if (auto webcam = requireWebcam(call.project); !webcam)
        return webcam;
    const auto given = call.arguments.find("sections");
    // An empty list is refused here, which is what makes front() valid further down.
    if (given == call.arguments.end() || !given->is_array() || given->empty()
        || !std::all_of(given->begin(), given->end(), [](const Json& s) { return s.is_object(); }))
        return fail(McpError{"Give sections."});

    // Every section is checked before any is kept, so one bad section leaves the layout as it was.
    std::vector<CameraSection> sections;
    for (std::size_t i = 0; i < given->size(); ++i) {
        const Json& entry = (*given)[i];
        const auto start = args::number(entry, "start");
        const auto modeWord = args::string(entry, "mode");
        const auto mode = modeWord ? lookUp(modeWords, *modeWord) : std::nullopt;
        if (!start || !mode)
            return fail(McpError{std::string(sectionSentence) + " Section " + std::to_string(i + 1) + " isn't."});
        // Sections are counted from 1 in the message: a bad second entry is named "Section 2".
        CameraSection section;
        section.id = Uuid::make();
        // A negative start is moved to 0 rather than refused.
        section.start = std::max(*start, 0.0);
        section.mode = *mode;
        section.cut = args::boolean(entry, "cut").value_or(false);
        sections.push_back(section);
    }
    // Sections may be given in any order. Those with equal starts keep the order they were given
    // in.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const CameraSection& x, const CameraSection& y) { return x.start < y.start; });
    // The earliest section is stretched back to the beginning, so no time before it is left
    // without a mode: starts of 3 and 8 become 0 and 8. This relies on the sort above.
    sections.front().start = 0;
    call.document.cameraSections = CameraSection::normalized(std::move(sections));
    return {};
}

} // namespace qc::agent::settings
