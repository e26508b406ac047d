#pragma once

#include "editorui/model/LookPanel.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// What the recording offers of the look column's panels, and how each is named.
struct LookRailFacts {
    bool hasScreenText = false;
    bool hasCamera = false;
    bool hasMic = false;
};
LookRailFacts lookRailFacts(const editor::EditorModel& editor);

// The panels of the rail, in rail order: Text only with screen text, Webcam only with webcam
// footage, Subtitles and Transcript only with a "mic" track.
std::vector<LookPanel> offeredPanels(const LookRailFacts& facts);
// The panel the card shows: the chosen one when offered, else Cursor.
LookPanel effectivePanel(LookPanel chosen, const std::vector<LookPanel>& offered);

QString panelTitle(LookPanel panel);
QString panelSymbol(LookPanel panel);
std::string_view panelRaw(LookPanel panel);
// The panel whose raw name is exactly `raw` (case matters); none for any other word.
std::optional<LookPanel> panelFromRaw(std::string_view raw);

// Whether the card of the look column is open: one choice for every editor window, kept
// across launches (closed until set).
bool showsLookPanels();
void setShowsLookPanels(bool shows);
// Whether a settings key that changed is that choice's.
bool isLookChoiceKey(std::string_view key);

} // namespace qc::editorui
