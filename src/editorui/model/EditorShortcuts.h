#pragma once

#include <QString>

#include <vector>

namespace qc::editorui {

// The reference table of the keyboard shortcuts window: text only, it drives nothing.
struct ShortcutRow {
    QString keys;
    QString action;
};
struct ShortcutSection {
    QString section;
    std::vector<ShortcutRow> items;
};
const std::vector<ShortcutSection>& editorShortcuts();


} // namespace qc::editorui
