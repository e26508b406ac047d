#pragma once

#include <optional>
#include <utility>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The lane under which the selection drawer opens now: none when the drawer is not wanted,
// in path mode, or when the selected item has gone.
std::optional<int> drawerLane(const editor::EditorModel& editor);

// The selected item's span on the edited timeline (output seconds); a cut or split is a
// single instant. None without a selection, for a path point, or when the item has gone.
std::optional<std::pair<double, double>> selectionSpan(const editor::EditorModel& editor);

// Where the drawer sits, relative to the visible lanes' left edge.
struct DrawerPlace {
    // Left edge and width.
    double left = 0;
    double width = 0;
    // Centre of the pointer on its top edge, from the drawer's left; none when the item is out
    // of view.
    std::optional<double> pointerX;
};

// `measuredWidth` is the drawer's last measured width (0 before the first measurement);
// `span` the selected item's output span.
DrawerPlace placeDrawer(double width, double measuredWidth, double scrollX, double pps,
                        std::optional<std::pair<double, double>> span);

} // namespace qc::editorui
