#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// One suggestion of the transport's coach strip: what the recording still lacks and the title
// of the button that fixes it.
struct CoachTip {
    enum class Kind { typing, zoom, polish, captions };
    Kind kind = Kind::typing;
    std::string text;
    std::string action;

    bool operator==(const CoachTip&) const = default;
};

// The tips that apply now, in their fixed order, at most `limit` of them.
std::vector<CoachTip> coachTips(const editor::EditorModel& editor, std::size_t limit = 4);

// Runs the fix a tip offers.
void runCoachTip(editor::EditorModel& editor, CoachTip::Kind kind);

} // namespace qc::editorui
