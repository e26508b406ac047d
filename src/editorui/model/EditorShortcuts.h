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

// The export percentage as the toolbar shows it: whole percent, halves away from zero ("42%").
QString percentText(double fraction);

} // namespace qc::editorui
