// A tooltip as screen readers are told it: without the keys it shows in parentheses.
#include "ui-kit/access/KeyFreeText.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

// The space before a dropped parenthesis goes with it, so "Split (W): the selected zoom block" is
// told with no gap before the colon.
TEST(KeyFreeText, DropsTheKeysInParenthesesAndKeepsEveryOtherParenthesis)
{
    // Each pair is the text as shown, then as told. In "(Ctrl++)" the second plus is itself the
    // key, so a plus sign cannot be treated only as a separator. "(Esc cancels)" stays although it
    // begins with a key, because more words follow.
    const std::pair<const char*, const char*> cases[] = {
        {"Undo (Ctrl+Z)", "Undo"},
        {"Redo (Ctrl+Shift+Z)", "Redo"},
        {"Play / Pause (Space)", "Play / Pause"},
        {"Remove this block (Delete)", "Remove this block"},
        {"Split (W): the selected zoom block", "Split: the selected zoom block"},
        {"Cut the webcam lane at the playhead (Ctrl+B), then pick what each section shows",
         "Cut the webcam lane at the playhead, then pick what each section shows"},
        {"Zoom in (Ctrl++)", "Zoom in"},
        {"Previous frame (\u2190)", "Previous frame"},
        // Not keys: kept as written.
        {"Drag an edge to trim (Esc cancels).", "Drag an edge to trim (Esc cancels)."},
        {"downloading the speech model\u2026 9% (once, 669 MB)", "downloading the speech model\u2026 9% (once, 669 MB)"},
        {"Take (2)", "Take (2)"},
        {"Voice (from the other device)", "Voice (from the other device)"},
        {"Undo", "Undo"},
        {"", ""},
    };
    // The arrow and the ellipsis are not ASCII, so the text is read as UTF-8 and compared as UTF-8
    // again.
    for (const auto& [text, told] : cases)
        EXPECT_EQ(withoutKeys(QString::fromUtf8(text)).toStdString(), told) << text;
}

} // namespace
} // namespace qc
