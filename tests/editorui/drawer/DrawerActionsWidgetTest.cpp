// Each button under the drawer's title, pressed with the mouse, reaches its model operation as
// one undo step.
#include "ShownDrawer.h"

#include <gtest/gtest.h>

#include <functional>

namespace qc::editorui::test {
namespace {

// Each case runs in one order: setup puts items into the model and selects one of them, the button
// whose text is `pill` is pressed, then check reads the model. `name` is used for the failure
// trace alone.
struct PillCase {
    const char* name;
    std::function<void(EditorModel&)> setup;
    QString pill;
    std::function<void(EditorModel&)> check;
};

// The cases share the loop at the end, so each of them is also held to the rule that one press
// costs one undo step, whatever its own check looks at.
TEST(DrawerPills, EachPressIsOneUndoStep)
{
    // The items are built here and not inside the setups because both lambdas of a case need them:
    // the setup selects by the item's id, and the captures are by reference, so these must outlive
    // `cases`.
    const auto zoom = block(2, 8, "zoom");
    const auto typing = typingEdit(9.9, 11);
    const auto first = section(0, "first");
    const auto second = section(20, "second");
    const auto removed = cutEdit(40, 42);
    const auto hide = hideEdit(50, 51);
    const std::vector<PillCase> cases{
        {"split zoom",
         [&](EditorModel& m) {
             m.setZooms({zoom});
             m.setSelection(EditorSelection::zoom(zoom.id));
             // The playhead decides where the block is split. At 5 s it lies inside the block from
             // 2 to 8, which gives one half from 2 to 5 and another from 5 to 8.
             m.seekToSource(5);
         },
         "Split",
         [&](EditorModel& m) {
             // A failed ASSERT inside this lambda leaves the lambda alone, not the test. It still
             // keeps the indexing below from reading past the end, and the loop goes on to count
             // the undo steps.
             ASSERT_EQ(m.zooms().size(), 2u);
             EXPECT_NEAR(m.zooms()[0].end, 5, 1e-9);
             // The drawer stays on the later half.
             EXPECT_EQ(m.selection(), EditorSelection::zoom(m.zooms()[1].id));
         }},
        {"delete zoom",
         [&](EditorModel& m) {
             m.setZooms({zoom});
             m.setSelection(EditorSelection::zoom(zoom.id));
         },
         "Delete",
         [](EditorModel& m) {
             EXPECT_TRUE(m.zooms().empty());
             // Deleting the block must also clear the selection, or the drawer would go on
             // pointing at an id that the model no longer holds.
             EXPECT_FALSE(m.selection());
         }},
        {"merge typing",
         [&](EditorModel& m) {
             m.setTypingEdits({typing});
             m.setSelection(EditorSelection::typing(typing.id));
         },
         "Merge next",
         [&](EditorModel& m) {
             ASSERT_EQ(m.typingEdits().size(), 1u);
             // One typing edit from 9.9 to 11 was set, so an end beyond 31 can't come from a
             // second edit. The merge has to reach the next typing found in the recording itself.
             EXPECT_GT(m.typingEdits()[0].end, 31);
             EXPECT_EQ(m.selection(), EditorSelection::typing(m.typingEdits()[0].id));
         }},
        {"remove typing",
         [&](EditorModel& m) {
             m.setTypingEdits({typing});
             m.setSelection(EditorSelection::typing(typing.id));
         },
         "Remove", [](EditorModel& m) { EXPECT_TRUE(m.typingEdits().empty()); }},
        {"join webcam sections",
         [&](EditorModel& m) {
             m.setCameraSections({first, second});
             // The second section is selected because the join goes backwards: it has the first
             // one before it to be joined to.
             m.setSelection(EditorSelection::cameraSection(second.id));
         },
         "Join previous", [](EditorModel& m) { EXPECT_EQ(m.cameraSections().size(), 1u); }},
        {"cut out a clip",
         [&](EditorModel& m) {
             // Without a split the whole recording is one clip and there is nothing to cut out.
             // The split at 30 makes the segment from 0 to 30 a clip of its own.
             m.setSplits({30});
             m.setSelection(EditorSelection::segment(0, 30));
         },
         "Cut out",
         [](EditorModel& m) {
             ASSERT_EQ(m.cuts().size(), 1u);
             // The cut must cover exactly the clip that was selected, 0 to 30, with no margin at
             // either end.
             EXPECT_DOUBLE_EQ(m.cuts()[0].start, 0);
             EXPECT_DOUBLE_EQ(m.cuts()[0].end, 30);
         }},
        {"restore a cut",
         [&](EditorModel& m) {
             m.setCuts({removed});
             m.setSelection(EditorSelection::cut(removed.id));
         },
         "Restore",
         [](EditorModel& m) {
             EXPECT_TRUE(m.cuts().empty());
             EXPECT_FALSE(m.selection());
         }},
        {"remove a split",
         [&](EditorModel& m) {
             m.setSplits({30});
             m.setSelection(EditorSelection::split(30));
         },
         "Remove split", [](EditorModel& m) { EXPECT_TRUE(m.splits().empty()); }},
        {"show the cursor",
         [&](EditorModel& m) {
             m.setCursorHides({hide});
             m.setSelection(EditorSelection::cursorHide(hide.id));
         },
         "Show cursor", [](EditorModel& m) { EXPECT_TRUE(m.cursorHides().empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawer and editor for every case keeps the edits, the selection and the undo
        // history of one case out of the next.
        ShownDrawer shown;
        c.setup(*shown.editor);
        shown.editor.settle();
        shown.sync();
        // Taken after the setup has settled, so that the setup's own edits aren't counted among
        // the undo steps back to this document.
        const EditDocument before = shown.editor->currentDocument();
        QAbstractButton* pill = shown.pill(c.pill);
        ASSERT_TRUE(pill);
        ASSERT_TRUE(pill->isVisible() && pill->isEnabled());
        shown.click(pill);
        // The press is settled before anything is read, as the setup was, so check and the undo
        // count both see the finished edit.
        shown.editor.settle();
        c.check(*shown.editor);
        EXPECT_EQ(shown.editor.undoStepsTo(before), 1);
    }
}

TEST(DrawerPills, MergeNextIsDisabledOnTheLastTyping)
{
    ShownDrawer shown;
    // This typing, from 29.9 to 32, has no typing after it. The button is still expected to exist,
    // but disabled: a missing button would fail the ASSERT below.
    const auto last = typingEdit(29.9, 32);
    shown.editor->setTypingEdits({last});
    shown.editor->setSelection(EditorSelection::typing(last.id));
    shown.sync();
    const EditDocument before = shown.editor->currentDocument();
    ASSERT_TRUE(shown.pill("Merge next"));
    EXPECT_FALSE(shown.pill("Merge next")->isEnabled());
    // The disabled state is tried with a real press as well, since the whole document has to stay
    // equal and not just the list of typing edits.
    shown.click(shown.pill("Merge next"));
    EXPECT_EQ(shown.editor->currentDocument(), before);
}

}  // namespace
}  // namespace qc::editorui::test
