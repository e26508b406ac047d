#pragma once

#include "editor/model/EditorSelection.h"

#include <QString>

#include <optional>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// What the selection drawer shows to the right of its chip.
enum class DrawerContent { none, zoom, typing, cameraSection, segment, cut, split, cursorHide };

// The content for the model's selection: the settings of the selected item while it exists,
// nothing for a path point, a vanished item or no selection.
DrawerContent drawerContent(const editor::EditorModel& editor);

// The chip's title for a kind of selection; empty for a path point and for none. It stays that
// of the kind while the item itself has gone.
QString drawerTitle(const std::optional<editor::EditorSelection>& selection);

// A recording time as the timeline shows it: through the live trim's map while one is dragged,
// else through the committed map, else unchanged.
double drawerOutputTime(const editor::EditorModel& editor, double source);
// The recording time shown at an output time, by the same choice of map.
double drawerSourceTime(const editor::EditorModel& editor, double output);

// "1.2 – 5.7 s": two output times with one decimal.
QString spanText(double from, double to);

// The chip's second line: the item's span in output time, the length a cut removes, or where a
// split sits; none for kinds without one and for items that have gone.
std::optional<QString> drawerSpan(const editor::EditorModel& editor);

}  // namespace qc::editorui
