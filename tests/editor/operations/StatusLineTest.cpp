// The status line's sentences about an edit last only as long as they are true: the next change
// of the document, an undo, a redo or a restore clears them, while the edit that wrote one keeps
// it and sentences about anything else stay.
#include "OperationsSupport.h"

#include <functional>

namespace qc::editor::test {
namespace {

using Segment = EditorModel::Segment;

struct Step {
    const char* name;
    std::function<void(Editor&)> run;
};

TEST(StatusLine, ASentenceAboutAnEditGoesWithTheNextChangeOfTheDocument)
{
    const Step makers[] = {
        {"cut", [](Editor& e) { e->cut(10, 14); }},
        {"point added", [](Editor& e) { e->addKeyframe(40, std::nullopt, std::nullopt, 1); }},
        {"no room for a zoom", [](Editor& e) {
             e->setZooms({block(0, 60, "whole")});
             e.settle();
             e->addZoom(30, 4);
         }},
        {"zooms from clicks", [](Editor& e) { e->autoZoomsFromClicks(); }},
        {"hold", [](Editor& e) {
             e->setSplits({20});
             e.settle();
             e->setHold(true, e->segments().front());
         }},
    };
    const Step laters[] = {
        {"undo", [](Editor& e) {
             e.settle();
             e->undo();
         }},
        {"a split", [](Editor& e) {
             e->seekToSource(50);
             e->splitAtPlayhead();
         }},
        {"a trim", [](Editor& e) {
             const Segment last = e->segments().back();
             e->previewTrim(e->trimmed(last, false, -2));
             e->finishTrim(true);
         }},
        {"a look change", [](Editor& e) {
             auto canvas = e->canvas();
             canvas.padding += 0.05;
             e->setCanvas(canvas);
         }},
    };
    for (const auto& maker : makers)
        for (const auto& later : laters) {
            SCOPED_TRACE(std::string(maker.name) + ", then " + later.name);
            Editor editor;
            maker.run(editor);
            ASSERT_TRUE(editor->status()) << "the edit said nothing";
            const std::string said = *editor->status();
            // Time passing, a rebuild and the history commit leave it alone.
            editor.settle();
            EXPECT_EQ(editor->status(), said);
            later.run(editor);
            EXPECT_FALSE(editor->status()) << "still says: " << *editor->status();
        }
}

TEST(StatusLine, RestoringACutAndRedoingItClearTheCutsSentence)
{
    Editor editor;
    editor->cut(10, 14);
    ASSERT_EQ(editor->status(), "Removed 4.0 s. Select the red marker to restore it.");
    editor.settle();
    // The red marker selected and restored, as the drawer's Restore does.
    editor->select(EditorModel::Selection::cut(editor->cuts().front().id));
    editor->deleteSelection();
    ASSERT_TRUE(editor->cuts().empty());
    EXPECT_FALSE(editor->status());

    // Undo brings the cut back and redo restores it again; neither brings the sentence back.
    editor.settle();
    editor->undo();
    ASSERT_EQ(editor->cuts().size(), 1u);
    EXPECT_FALSE(editor->status());
    editor->cut(30, 31);
    ASSERT_EQ(editor->status(), "Removed 1.0 s. Select the red marker to restore it.");
    editor.settle();
    editor->undo();
    editor->redo();
    EXPECT_FALSE(editor->status());
}

TEST(StatusLine, SentencesAboutOtherThingsOutliveEdits)
{
    Editor editor;
    editor->setStatus("Exported to demo.mp4 and copied: paste it anywhere.");
    editor->seekToSource(40);
    editor->splitAtPlayhead();
    editor.settle();
    editor->undo();
    EXPECT_EQ(editor->status(), "Exported to demo.mp4 and copied: paste it anywhere.");
}

} // namespace
} // namespace qc::editor::test
