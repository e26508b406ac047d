/*
 * Translates a tool's exact name into the short phrase a person sees while that tool runs. The
 * table is fixed at compile time and searched from top to bottom, so a lookup changes no state and
 * may run on several threads at once. A name without a row yields nothing: WorkingMarker then
 * writes no marker, while progress messages fall back to the tool's own name.
 */
#include "agent/marker/WorkingLabels.h"

#include <array>
#include <utility>

namespace qc::agent {
namespace {

using namespace std::string_view_literals;

// Adding a row does more than supply a text: it also makes the tool leave a marker when its
// arguments name a recording. Several tools may share one phrase, as "get_frames" and
// "get_contact_sheet" do.
constexpr std::array labels{
    std::pair{"batch"sv, "Editing"sv},
    std::pair{"polish"sv, "Polishing the cursor"sv},
    std::pair{"add_zoom"sv, "Adding a zoom"sv},
    std::pair{"update_zoom"sv, "Changing a zoom"sv},
    std::pair{"remove_zoom"sv, "Removing a zoom"sv},
    std::pair{"cut"sv, "Cutting"sv},
    std::pair{"update_cut"sv, "Changing a cut"sv},
    std::pair{"restore_cut"sv, "Restoring a cut"sv},
    std::pair{"speed_up_typing"sv, "Speeding up typing"sv},
    std::pair{"remove_typing_speedup"sv, "Changing typing"sv},
    std::pair{"hide_cursor"sv, "Hiding the cursor"sv},
    std::pair{"show_cursor"sv, "Showing the cursor"sv},
    std::pair{"update_cursor_hide"sv, "Hiding the cursor"sv},
    std::pair{"trim"sv, "Trimming"sv},
    std::pair{"set_sound"sv, "Setting sounds"sv},
    std::pair{"set_canvas"sv, "Setting the canvas"sv},
    std::pair{"set_camera"sv, "Setting the webcam"sv},
    std::pair{"set_camera_layout"sv, "Setting the webcam"sv},
    std::pair{"set_captions"sv, "Adding subtitles"sv},
    std::pair{"set_cursor"sv, "Setting the cursor"sv},
    std::pair{"remove_cursor_points"sv, "Editing the cursor path"sv},
    std::pair{"move_cursor_point"sv, "Editing the cursor path"sv},
    std::pair{"clean_up_cursor_path"sv, "Cleaning up the cursor path"sv},
    std::pair{"set_cursor_motion"sv, "Editing the cursor path"sv},
    std::pair{"reset_cursor_path"sv, "Resetting the cursor path"sv},
    std::pair{"add_cursor_gesture"sv, "Adding a gesture"sv},
    std::pair{"get_edited_frames"sv, "Looking at the edit"sv},
    std::pair{"get_motion"sv, "Checking the motion"sv},
    std::pair{"get_transcript"sv, "Transcribing the narration"sv},
    std::pair{"set_language"sv, "Transcribing the narration again"sv},
    std::pair{"style_words"sv, "Styling the subtitles"sv},
    std::pair{"fix_transcript"sv, "Fixing the transcript"sv},
    std::pair{"export"sv, "Exporting"sv},
    std::pair{"export_clip"sv, "Exporting a clip"sv},
    std::pair{"get_frames"sv, "Looking at the recording"sv},
    std::pair{"get_contact_sheet"sv, "Looking at the recording"sv},
};

} // namespace

std::optional<std::string_view> workingLabel(std::string_view tool)
{
    // Whole names are compared, so "cut" doesn't match "update_cut" and the order of the rows
    // doesn't matter while names are unique.
    for (const auto& [name, label] : labels)
        if (name == tool)
            return label;
    // "clear_edits", for one, has no row and ends here.
    return std::nullopt;
}

} // namespace qc::agent
