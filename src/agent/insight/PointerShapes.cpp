/*
 * Names the recorded pointer images and sorts those names into a few shape words.
 * matchedPointerNames builds the map from image id to theme name; pointerShape looks an id up in
 * it, while isFileDragPointer takes a name already found there.
 */
#include "agent/insight/PointerShapes.h"

#include "platform/settings/SettingsStore.h"
#include "pointer/vector/VectorCursors.h"

#include <array>
#include <string_view>

namespace qc::agent {
namespace {

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

template <std::size_t N>
bool oneOf(std::string_view name, const std::array<std::string_view, N>& names)
{
    for (std::string_view candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// The X cursor theme names its shapes after the CSS cursor names and the old X font, where
// other systems say "ibeam" or "pointinghand"; both spellings are understood.
constexpr std::array<std::string_view, 4> textNames{"text", "xterm", "vertical-text", "ibeam"};
constexpr std::array<std::string_view, 5> handNames{"pointer", "hand", "hand1", "hand2", "pointing_hand"};
constexpr std::array<std::string_view, 4> arrowNames{"default", "left_ptr", "top_left_arrow", "arrow"};
constexpr std::array<std::string_view, 6> resizeNames{"sb_h_double_arrow", "sb_v_double_arrow", "h_double_arrow",
                                                      "v_double_arrow", "fd_double_arrow", "bd_double_arrow"};
// Lower-case names matched whole. pointerShape has no word for these, so it returns them as they
// are.
constexpr std::array<std::string_view, 5> fileDragNames{"copy", "dnd-copy", "alias", "dnd-link", "makealias"};

} // namespace

std::map<std::int64_t, std::string> matchedPointerNames(const RecordingProject& project, const CursorTrack& track)
{
    // With no recorded images there is nothing to match, so the setting and the theme aren't read.
    if (track.cursors.empty())
        return {};
    const QString theme =
        QString::fromStdString(SettingsStore::application().get(pointer::VectorCursors::themeFolderSetting));
    const pointer::VectorCursors matcher(track.cursors, pointer::VectorCursors::packageImages(project.folder),
                                         pointer::VectorCursors::shared(theme));
    std::map<std::int64_t, std::string> names;
    for (const auto& [id, name] : matcher.names())
        names[id] = name.toStdString();
    return names;
}

std::string pointerShape(const std::map<std::int64_t, std::string>& names, std::int64_t imageId)
{
    const auto found = names.find(imageId);
    if (found == names.end())
        return "other";
    const std::string& name = found->second;
    // The order of the tests matters. Exact names come before the loose searches, because
    // "sb_h_double_arrow" also contains "arrow" and would be reported as an arrow if that search
    // ran before the resize list.
    if (oneOf(name, textNames) || contains(name, "ibeam"))
        return "text";
    if (oneOf(name, handNames) || contains(name, "pointinghand"))
        return "link_or_button";
    if (oneOf(name, arrowNames))
        return "arrow";
    if (oneOf(name, resizeNames))
        return "resize";
    if (contains(name, "arrow"))
        return "arrow";
    // Catches names outside the list, such as "ew-resize".
    if (contains(name, "resize"))
        return "resize";
    // A matched name that fits no group is still informative: "crosshair" stays "crosshair".
    return name;
}

bool isFileDragPointer(const std::string& name)
{
    return oneOf(name, fileDragNames);
}

} // namespace qc::agent
