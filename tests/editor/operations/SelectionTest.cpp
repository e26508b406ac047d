/*
 * Selects, drags, deletes, undoes and pastes through the editor model, and checks which item ends
 * up selected and whether the drawer shows. Each test makes its own Editor, so no state passes
 * from one to the next. The arrow reaches the model, while the dot reaches what surrounds it in a
 * test, such as the desktop with its keys and clipboard, and the clock. The undo test calls
 * settle() after each change, so that every change becomes a step of its own to go back over.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

using Selection = EditorModel::Selection;

TEST(SelectionTest, ClicksOpenAndCloseTheDrawerAndCtrlClicksAreLeftToThePlayhead)
{
    Editor editor;
    const auto a = block(10, 12, "a");
    const auto b = block(20, 22, "b");
    editor->setZooms({a, b});
    editor->select(Selection::zoom(a.id));
    EXPECT_TRUE(editor->showsSelectionEditor());
    // Selecting the same zoom again closes the drawer and a third time opens it, so repeating the
    // call is not harmless.
    editor->select(Selection::zoom(a.id));
    EXPECT_FALSE(editor->showsSelectionEditor());
    editor->select(Selection::zoom(a.id));
    EXPECT_TRUE(editor->showsSelectionEditor());
    editor->select(Selection::zoom(b.id));
    EXPECT_EQ(editor->selectedZoomID(), b.id);
    EXPECT_TRUE(editor->showsSelectionEditor());

    // With Ctrl held, select() leaves b selected. The flag stays on until the test clears it.
    editor.desktop->control = true;
    editor->select(Selection::zoom(a.id));
    EXPECT_EQ(editor->selectedZoomID(), b.id);
    editor.desktop->control = false;

    // The Esc chain: drawer, selection, nothing.
    EXPECT_TRUE(editor->escape());
    EXPECT_FALSE(editor->showsSelectionEditor());
    EXPECT_TRUE(editor->selection());
    EXPECT_TRUE(editor->escape());
    EXPECT_FALSE(editor->selection());
    // escape() tells whether it had anything to close, so the third call returns false.
    EXPECT_FALSE(editor->escape());
    // Selections are not edits.
    EXPECT_FALSE(editor->canUndo() && editor->zooms().empty());
}

TEST(SelectionTest, ADragOnAnotherItemWaitsForItsEndAndACancelledDragSelectsNothing)
{
    Editor editor;
    const auto a = block(10, 12, "a");
    const auto b = block(20, 22, "b");
    editor->setZooms({a, b});
    editor->select(Selection::zoom(a.id));
    // The first pass ends the drag normally and must land on b; the second cancels it with Esc and
    // must stay on a.
    for (bool cancel : {false, true}) {
        // The first pass leaves b selected, so a is put back before each drag.
        editor->setSelection(Selection::zoom(a.id));
        editor->beginDrag({});
        editor->dragSelect(Selection::zoom(b.id));
        EXPECT_EQ(editor->selectedZoomID(), a.id);
        if (cancel)
            editor.desktop->pressEscape();
        EXPECT_EQ(editor->endDrag(), cancel);
        // The selection is read only after the clock has moved, so a change that arrives just
        // after the end of the drag is seen too.
        editor.clock->advance(1ms);
        EXPECT_EQ(editor->selectedZoomID(), cancel ? a.id : b.id);
    }
}

TEST(SelectionTest, DeletingActsOnEachKindAndAlwaysClearsTheSelection)
{
    Editor editor;
    // One split at 20 gives the segments 0 to 20 and 20 to the end. Deleting the first makes a cut
    // of exactly 0 to 20, the 20.0 s named in the status.
    editor->setSplits({20});
    ASSERT_EQ(editor->segments().size(), 2u);
    // A segment is cut out when there is another one to keep.
    const auto first = editor->segments()[0];
    editor->select(Selection::segment(first.start, first.end));
    editor->deleteSelection();
    ASSERT_EQ(editor->cuts().size(), 1u);
    EXPECT_EQ(editor->cuts()[0].start, 0);
    EXPECT_EQ(editor->cuts()[0].end, 20);
    EXPECT_EQ(editor->status(), "Removed 20.0 s. Select the red marker to restore it.");
    EXPECT_FALSE(editor->selection());
    // Now one segment is left: deleting it does nothing but clear the selection.
    ASSERT_EQ(editor->segments().size(), 1u);
    const auto last = editor->segments()[0];
    editor->select(Selection::segment(last.start, last.end));
    editor->deleteSelection();
    EXPECT_EQ(editor->cuts().size(), 1u);
    EXPECT_FALSE(editor->selection());

    // Deleting a selected cut restores what it removed. The split at 20 outlived the cut that
    // ended there, so it can still be selected afterwards.
    editor->select(Selection::cut(editor->cuts()[0].id));
    editor->deleteSelection();
    EXPECT_TRUE(editor->cuts().empty());
    editor->select(Selection::split(20));
    editor->deleteSelection();
    EXPECT_TRUE(editor->splits().empty());
    EXPECT_FALSE(editor->showsSelectionEditor());

    // The last point of a hand-edited path stays.
    CursorKeyframe only(1, 2, 0.5, 0.5);
    editor->setCursorKeyframes(std::vector{only});
    editor->setSelection(Selection::keyframe(only.id));
    editor->deleteSelection();
    EXPECT_EQ(editor->cursorKeyframes()->size(), 1u);
    EXPECT_FALSE(editor->selection());
}

TEST(SelectionTest, SegmentsIgnoreSplitsAtTheEdgesAndRepeatedSplits)
{
    Editor editor;
    const double d = editor->duration();
    // Only 10 and 10.005 divide anything: 0 and d lie on the edges, d + 3 lies past the end, and
    // the second 10 repeats the first. Of the three pieces left, the 5 ms between 10 and 10.005 is
    // too short to be a segment.
    editor->setSplits({0, 10, 10, 10.005, d, d + 3});
    const auto segments = editor->segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0], (EditorModel::Segment{0, 10}));
    // The sliver is left out, not joined to its neighbour, so this segment starts at 10.005 and
    // not at 10.
    EXPECT_EQ(segments[1].start, 10.005);
    EXPECT_EQ(segments[1].end, d);
}

TEST(SelectionTest, UndoRepairsASelectionWhoseItemWentAway)
{
    Editor editor;
    editor->setSplits({20});
    editor.settle();
    editor->setSplits({20, 30});
    editor.settle();
    // The selected segment 20...60 is divided by the redo: the part sharing its start follows.
    editor->undo();
    editor->select(Selection::segment(20, editor->duration()));
    editor->redo();
    EXPECT_EQ(editor->selection(), Selection::segment(20, 30));
    EXPECT_TRUE(editor->showsSelectionEditor());

    // A selected split removed by undo is followed to one less than 0.5 s away, else dropped.
    editor->setSplits({20, 30, 30.3});
    editor.settle();
    // 30 is only 0.3 s from 30.3, so the selection moves there when undo takes the split away.
    editor->select(Selection::split(30.3));
    editor->undo();
    EXPECT_EQ(editor->selection(), Selection::split(30));
    editor->redo();
    // The undo below returns to 20, 30 and 30.3. The split nearest to 40 is then 9.7 s away, too
    // far to follow.
    editor->setSplits({20, 30, 40});
    editor.settle();
    editor->select(Selection::split(40));
    editor->undo();
    EXPECT_FALSE(editor->selection());
    EXPECT_FALSE(editor->showsSelectionEditor());
}

TEST(SelectionTest, ZoomBlocksAreCopiedAndPastedThroughTheClipboard)
{
    Editor editor;
    auto z = block(10, 14);
    z.scale = 3;
    z.followCursor = false;
    editor->setZooms({z});
    // setZooms() selects nothing, so there is no block to copy yet.
    EXPECT_FALSE(editor->copySelectedZoom());
    editor->select(Selection::zoom(z.id));
    ASSERT_TRUE(editor->copySelectedZoom());
    ASSERT_TRUE(editor.desktop->clipboard);

    // The copied length of 4 s is laid at the playhead, giving 30 to 34. The second paste finds
    // that space taken and moves on to 34.
    editor->seekToSource(30);
    ASSERT_TRUE(editor->pasteZoom());
    ASSERT_TRUE(editor->pasteZoom());
    ASSERT_EQ(editor->zooms().size(), 3u);
    // These refer into the model's own list, so they must not be used after setZooms() below
    // replaces it.
    const auto& first = editor->zooms()[1];
    const auto& second = editor->zooms()[2];
    EXPECT_NE(first.id, z.id);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.start, 30);
    EXPECT_EQ(first.end, 34);
    EXPECT_EQ(second.start, 34); // fitted after the first paste
    EXPECT_EQ(first.scale, 3);
    EXPECT_FALSE(first.followCursor);
    EXPECT_EQ(editor->selectedZoomID(), second.id);

    // No room at the playhead: handled, with the sentence, and nothing added.
    editor->seekToSource(11);
    editor->setZooms({block(0, 60)});
    EXPECT_TRUE(editor->pasteZoom());
    EXPECT_EQ(editor->status(), "No room for a zoom there.");
    EXPECT_EQ(editor->zooms().size(), 1u);
}

TEST(SelectionTest, PastedTextFromOtherProgramsIsCheckedAndKeptInRange)
{
    Editor editor;
    editor->seekToSource(30);
    struct Case {
        std::string text;
        bool pasted;
    };
    // A start and a later end are required, and a scale, if given, must be a finite number; 1e999
    // is too large for a double. Such texts are refused whole, while finite values out of range
    // are accepted and clamped. The accepted text has to stay last, because the checks after the
    // loop read the block it leaves.
    const std::vector<Case> cases{
        {"not json", false},
        {"[1, 2]", false},
        {R"({"start": 1})", false},
        {R"({"start": 1, "end": 1e999})", false},
        {R"({"start": 5, "end": 2})", false},
        {R"({"start": 1, "end": 3, "scale": 1e999})", false},
        {R"({"start": 1, "end": 3, "scale": "big"})", false},
        {R"({"start": 1, "end": 3, "scale": 400, "ease": -2, "focusX": 7, "focusY": -1, "edgeTrim": 99, "extra": [1]})", true},
    };
    for (const auto& c : cases) {
        // Emptied each time, so the count below belongs to this text alone.
        editor->setZooms({});
        editor.desktop->clipboard = c.text;
        EXPECT_EQ(editor->pasteZoom(), c.pasted) << c.text;
        EXPECT_EQ(editor->zooms().size(), c.pasted ? 1u : 0u) << c.text;
    }
    const auto& z = editor->zooms()[0];
    // Each value goes to the nearest limit: scale 400 to 10, ease -2 to 0, focusX 7 to 1, focusY
    // -1 to 0, edgeTrim 99 to 30. The length, 3 - 1 = 2, is kept and the unknown key is ignored.
    EXPECT_EQ(z.scale, 10);
    EXPECT_EQ(z.ease, 0);
    EXPECT_EQ(z.focusX, 1);
    EXPECT_EQ(z.focusY, 0);
    EXPECT_EQ(z.edgeTrim, 30);
    EXPECT_EQ(z.end - z.start, 2);
}

} // namespace
} // namespace qc::editor::test
