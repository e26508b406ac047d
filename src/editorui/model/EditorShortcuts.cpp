/*
 * Holds the text of the keyboard shortcut list, grouped into sections by where the keys work. It
 * is text for display only: nothing here binds a key or reads a setting. The plain playback keys,
 * W, K, I, O, Delete and the editor's Esc are acted on in routeEditorKey, which turns down presses
 * with Ctrl or Alt, so those rows describe keys handled elsewhere. When a key or its effect
 * changes, its row has to be changed by hand as well.
 */
#include "editorui/model/EditorShortcuts.h"

#include <cmath>

namespace qc::editorui {

// Returns a reference to one list that lives until the program ends, so callers may keep the
// reference and need not copy. The list is const and shared by all callers.
const std::vector<ShortcutSection>& editorShortcuts()
{
    // Built on the first call and reused afterwards; C++ makes this initialisation happen once
    // even when threads call at the same time. Sections and rows keep the order written here. Key
    // text does not identify a row: Esc stands in three sections and Return in two, with a
    // different meaning in each. A row for a pair names both keys and both effects in the same
    // order, as "Home / End" goes with "Go to start / end", so swap both sides or neither.
    static const std::vector<ShortcutSection> all{
        {QStringLiteral("Playback"),
         {
             {QStringLiteral("Space"), QStringLiteral("Play / Pause")},
             {QStringLiteral("L"), QStringLiteral("Play forward (again: faster)")},
             {QStringLiteral("J"), QStringLiteral("Play backward (again: faster)")},
             {QStringLiteral("\u2190 / \u2192"), QStringLiteral("Previous / next frame")},
             {QStringLiteral("Shift+\u2190 / Shift+\u2192"), QStringLiteral("Back / forward 10 frames")},
             {QStringLiteral("\u2191 / \u2193"), QStringLiteral("Previous / next edit point")},
             {QStringLiteral("Home / End"), QStringLiteral("Go to start / end")},
         }},
        {QStringLiteral("Editing"),
         {
             {QStringLiteral("W"), QStringLiteral("Split the selected zoom block, or the clip")},
             {QStringLiteral("K"), QStringLiteral("Split the zoom block at the playhead")},
             {QStringLiteral("Ctrl+B"), QStringLiteral("Cut the webcam section")},
             {QStringLiteral("Delete"), QStringLiteral("Delete the selection (a clip part is cut out, a cut restored)")},
             {QStringLiteral("Esc"),
              QStringLiteral("Close the drawer under the selection, then deselect, then leave path editing")},
             {QStringLiteral("Ctrl+click"), QStringLiteral("Move the playhead without selecting")},
             {QStringLiteral("Ctrl+Shift+P"), QStringLiteral("Polish the cursor")},
             {QStringLiteral("Ctrl+Alt+0"), QStringLiteral("Show or hide the look panel")},
             {QStringLiteral("Ctrl+C / Ctrl+V"), QStringLiteral("Copy a zoom block / paste it at the playhead")},
             {QStringLiteral("Ctrl+Z / Ctrl+Shift+Z"), QStringLiteral("Undo / Redo")},
             {QStringLiteral("Ctrl+E / Ctrl+Shift+E"), QStringLiteral("Export\u2026 / Export again")},
             {QStringLiteral("I / O"), QStringLiteral("In path editing: start / end of the path range at the playhead")},
             {QStringLiteral("F2"), QStringLiteral("Rename the recording (on its name)")},
             {QStringLiteral("Ctrl+/"), QStringLiteral("Show these keyboard shortcuts")},
         }},
        {QStringLiteral("Timeline"),
         {
             {QStringLiteral("Alt+\u2190 / Alt+\u2192"), QStringLiteral("Select the previous / next block, marker or rest")},
             {QStringLiteral("Ctrl+\u2190 / Ctrl+\u2192"),
              QStringLiteral("Step the selected item's handle one frame (a rest, a pointer hide or a zoom without a "
                             "transition moves whole)")},
             {QStringLiteral("Ctrl+, / Ctrl+."), QStringLiteral("Step the start of a selected rest, zoom or pointer hide")},
             {QStringLiteral("Ctrl+Shift+\u2190 / \u2192"), QStringLiteral("Step the end of a selected rest, zoom or pointer hide")},
             {QStringLiteral("Return"), QStringLiteral("Edit the selected item")},
         }},
        {QStringLiteral("Recording"),
         {
             {QStringLiteral("Ctrl+Shift+R"), QStringLiteral("New recording (capture bar)")},
             {QStringLiteral("Ctrl+Return"), QStringLiteral("Start recording, in the capture bar")},
             {QStringLiteral("Ctrl+Shift+2"), QStringLiteral("Stop recording, from any app")},
             {QStringLiteral("Ctrl+Shift+1"), QStringLiteral("Pause / resume recording, from any app")},
             {QStringLiteral("Esc"), QStringLiteral("Cancel the countdown before recording")},
             {QStringLiteral("Ctrl+Shift+0"),
              QStringLiteral("Capture bar to this desktop with the keyboard in it, from any app")},
         }},
        {QStringLiteral("Area picker"),
         {
             {QStringLiteral("\u2190 \u2191 \u2192 \u2193"),
              QStringLiteral("Move the area (without one: put one in the middle of the screen)")},
             {QStringLiteral("Shift+arrows"), QStringLiteral("Resize the area")},
             {QStringLiteral("Ctrl"), QStringLiteral("With the arrows: ten points a step")},
             {QStringLiteral("Return"), QStringLiteral("Keep the area and go back to the capture bar")},
             {QStringLiteral("Esc"), QStringLiteral("Close the picker and go back to the capture bar")},
         }},
    };
    // Later calls come straight here, without building any strings again.
    return all;
}

} // namespace qc::editorui
