// What the drawer shows, worked out from the editor model without a window: titles, spans
// through the time maps, which content and which buttons each selection gets, and the rules of
// the settings.
#include "DrawerEditor.h"

#include "editorui/model/DrawerActions.h"
#include "editorui/model/DrawerFrame.h"
#include "editorui/model/PathDrawerFacts.h"
#include "editorui/model/SectionDrawerFacts.h"
#include "editorui/model/ZoomDrawerFacts.h"

#include <gtest/gtest.h>

namespace qc::editorui::test {
namespace {

// Keeps the order of the actions, so comparing the result checks the order of the buttons as well
// as which ones there are.
std::vector<QString> titles(const std::vector<DrawerAction>& actions)
{
    std::vector<QString> result;
    for (const auto& a : actions) result.push_back(a.title);
    return result;
}

TEST(DrawerFrame, TitleOfEveryKind)
{
    // No model is involved and the id belongs to no item: the title has to follow from the kind of
    // the selection alone. No selection and a selected keyframe both give an empty title.
    const Uuid id = Uuid::fromName("any");
    const std::vector<std::pair<std::optional<EditorSelection>, QString>> cases{
        {std::nullopt, ""},
        {EditorSelection::keyframe(id), ""},
        {EditorSelection::cameraSection(id), "Webcam"},
        {EditorSelection::zoom(id), "Zoom"},
        {EditorSelection::typing(id), "Typing"},
        {EditorSelection::segment(0, 4), "Clip"},
        {EditorSelection::cut(id), "Cut"},
        {EditorSelection::split(8), "Split"},
        {EditorSelection::cursorHide(id), "Hidden cursor"},
    };
    for (const auto& [selection, title] : cases) EXPECT_EQ(drawerTitle(selection), title);
}

TEST(DrawerFrame, SpansGoThroughTheTimeMaps)
{
    Editor editor;
    // The ends have two decimals to show the rounding to tenths: 1.24 is written as 1.2 and 5.68
    // as 5.7. With no cuts yet, output time equals source time.
    const auto zoom = block(1.24, 5.68, "z");
    editor->setZooms({zoom});
    editor->setSelection(EditorSelection::zoom(zoom.id));
    editor.settle();
    EXPECT_EQ(drawerContent(*editor), DrawerContent::zoom);
    EXPECT_EQ(drawerSpan(*editor), QString("1.2 \u2013 5.7 s"));

    // Half a second removed before the block moves both of its ends in output time.
    editor->setCuts({cutEdit(0.2, 0.7)});
    // The time map is read next, so the new cut is settled first. The ASSERT then keeps a missing
    // map from being dereferenced.
    editor.settle();
    ASSERT_TRUE(editor->timeMap());
    EXPECT_NEAR(editor->timeMap()->output(1.24), 0.74, 1e-9);
    // The cut from 0.2 to 0.7 takes 0.5 s off both ends: 1.24 becomes 0.74 and 5.68 becomes 5.18,
    // written as 0.7 and 5.2.
    EXPECT_EQ(drawerSpan(*editor), QString("0.7 \u2013 5.2 s"));

    // While a trim is dragged the live layout's map wins over the committed one.
    EditorModel::Layout layout{{cutEdit(0.2, 1.2)}, {}, {}};
    // The previewed cut runs from 0.2 to 1.2 and so removes 1 s: the ends become 0.24 and 4.68.
    // The committed cut of 0.5 s must not be added to it.
    editor->previewTrim(layout);
    ASSERT_TRUE(editor->layoutMap());
    // Checked against the layout's own map first and then as plain text, so that a fault in the
    // map and a fault in the choice of map can be told apart.
    EXPECT_EQ(drawerSpan(*editor), spanText(editor->layoutMap()->output(1.24), editor->layoutMap()->output(5.68)));
    EXPECT_EQ(drawerSpan(*editor), QString("0.2 \u2013 4.7 s"));
    // False drops the preview. The span must return to the committed map's values, which shows
    // that the preview left no trace in the document.
    editor->finishTrim(false);
    EXPECT_EQ(drawerSpan(*editor), QString("0.7 \u2013 5.2 s"));
}

TEST(DrawerFrame, CutsSplitsAndSegments)
{
    Editor editor;
    // Its length is 1.56 s, which the drawer writes as 1.6 s. The other cut, from 2 to 4, is there
    // to move the split at 8 s.
    auto removed = cutEdit(10.0, 11.56);
    editor->setCuts({cutEdit(2, 4), removed});
    editor->setSplits({8.0, 20.0});
    editor.settle();

    // A cut shows what it removes, not what the map does around it.
    editor->setSelection(EditorSelection::cut(removed.id));
    EXPECT_EQ(drawerSpan(*editor), QString("1.6 s removed"));
    EXPECT_EQ(drawerContent(*editor), DrawerContent::cut);

    // A split sits at its output time: 8 s less the 2 s removed before it.
    editor->setSelection(EditorSelection::split(8.0));
    EXPECT_EQ(drawerSpan(*editor), QString("at 6.0 s"));
    EXPECT_EQ(drawerContent(*editor), DrawerContent::split);

    // A segment starting inside a removed part starts where that part ends.
    editor->setCuts({cutEdit(18, 22)});
    editor.settle();
    // The segment starts at the split at 20, inside the cut from 18 to 22. Its first kept moment
    // is 22, which lands at 22 - 4 = 18 in the output, and its end at 60 - 4 = 56.
    editor->setSelection(EditorSelection::segment(20, 60));
    EXPECT_EQ(drawerSpan(*editor), spanText(editor->timeMap()->output(22), editor->timeMap()->output(60)));
    EXPECT_EQ(drawerSpan(*editor), QString("18.0 \u2013 56.0 s"));
    EXPECT_EQ(drawerContent(*editor), DrawerContent::segment);
}

TEST(DrawerFrame, KindsWithoutSpanOrContent)
{
    Editor editor;
    const auto first = section(0, "first");
    editor->setCameraSections({first, section(10, "second")});
    // A webcam section has a start but no end of its own in the model, and the drawer gives it a
    // title and settings without a span.
    editor->setSelection(EditorSelection::cameraSection(first.id));
    EXPECT_EQ(drawerTitle(editor->selection()), "Webcam");
    EXPECT_EQ(drawerSpan(*editor), std::nullopt);
    EXPECT_EQ(drawerContent(*editor), DrawerContent::cameraSection);

    // With nothing selected all parts of the drawer have to be empty together: no span, no content
    // and no buttons.
    editor->setSelection(std::nullopt);
    EXPECT_EQ(drawerSpan(*editor), std::nullopt);
    EXPECT_EQ(drawerContent(*editor), DrawerContent::none);
    EXPECT_TRUE(drawerActions(*editor).empty());

    editor->toggleKeyframeMode();
    // Switching the mode on must have produced points, because the next line takes the first one.
    // Front on an empty list would be undefined behaviour.
    ASSERT_TRUE(editor->cursorKeyframes() && !editor->cursorKeyframes()->empty());
    // A selected path point counts as nothing for these functions: title, span, content and
    // buttons are the same as without a selection.
    editor->setSelection(EditorSelection::keyframe(editor->cursorKeyframes()->front().id));
    EXPECT_EQ(drawerTitle(editor->selection()), "");
    EXPECT_EQ(drawerSpan(*editor), std::nullopt);
    EXPECT_EQ(drawerContent(*editor), DrawerContent::none);
    EXPECT_TRUE(drawerActions(*editor).empty());
}

TEST(DrawerFrame, AVanishedItemKeepsItsTitleOnly)
{
    Editor editor;
    const auto gone = block(1, 2, "gone");
    // The block is never put into the model, yet the model keeps the selection. The title needs
    // just the kind, while span and content have to look the item up and find nothing.
    editor->setSelection(EditorSelection::zoom(gone.id));
    ASSERT_TRUE(editor->selection());
    EXPECT_EQ(drawerTitle(editor->selection()), "Zoom");
    EXPECT_EQ(drawerSpan(*editor), std::nullopt);
    EXPECT_EQ(drawerContent(*editor), DrawerContent::none);

    // A typing section that has gone offers only its removal.
    const auto typing = typingEdit(9.9, 11);
    // No typing edit was set here either. "Merge next" needs the section itself, so it must be
    // left out altogether and not merely disabled.
    editor->setSelection(EditorSelection::typing(typing.id));
    EXPECT_EQ(titles(drawerActions(*editor)), std::vector<QString>{"Remove"});
}

TEST(DrawerFrame, HideSpanAndContent)
{
    Editor editor;
    const auto hide = hideEdit(3, 4.5);
    editor->setCursorHides({hide});
    editor.settle();
    editor->setSelection(EditorSelection::cursorHide(hide.id));
    // Nothing is cut, so the output times are the hide's own start and end.
    EXPECT_EQ(drawerSpan(*editor), QString("3.0 \u2013 4.5 s"));
    EXPECT_EQ(drawerContent(*editor), DrawerContent::cursorHide);
}

TEST(DrawerActions, ButtonsOfEveryKind)
{
    // One model holds an item of each kind, and the loop changes nothing but the selection. That
    // shows the buttons follow the selected kind and not what else is in the model.
    Editor editor;
    const auto zoom = block(2, 6, "z");
    const auto earlyTyping = typingEdit(9.9, 11);
    const auto lateTyping = typingEdit(29.9, 32);
    const auto removed = cutEdit(40, 42);
    const auto hide = hideEdit(50, 51);
    const auto first = section(0, "first");
    editor->setZooms({zoom});
    editor->setTypingEdits({earlyTyping, lateTyping});
    editor->setCuts({removed});
    editor->setCursorHides({hide});
    editor->setCameraSections({first});
    editor.settle();

    // `titles` is the exact list in drawing order. An empty list means that no button is shown at
    // all, not that one is disabled.
    struct Case {
        EditorSelection selection;
        std::vector<QString> titles;
    };
    const std::vector<Case> cases{
        {EditorSelection::zoom(zoom.id), {"Split", "Delete"}},
        {EditorSelection::typing(earlyTyping.id), {"Merge next", "Remove"}},
        // A single webcam section has nothing before it to join.
        {EditorSelection::cameraSection(first.id), {}},
        // A recording without splits is one clip: nothing to cut out.
        {EditorSelection::segment(0, 60), {}},
        {EditorSelection::cut(removed.id), {"Restore"}},
        {EditorSelection::split(8), {"Remove split"}},
        {EditorSelection::cursorHide(hide.id), {"Show cursor"}},
    };
    for (const auto& c : cases) {
        editor->setSelection(c.selection);
        // The titles leave out the enabled flag, so a button that is shown but disabled still
        // counts here. The flag is checked further down.
        EXPECT_EQ(titles(drawerActions(*editor)), c.titles) << drawerTitle(c.selection).toStdString();
    }

    editor->setSelection(EditorSelection::zoom(zoom.id));
    // Split is at index 0 and Delete at index 1, as the table above has just confirmed. Deleting
    // is marked destructive and splitting isn't.
    const auto zoomActions = drawerActions(*editor);
    EXPECT_FALSE(zoomActions[0].destructive);
    EXPECT_TRUE(zoomActions[1].destructive);
    EXPECT_TRUE(zoomActions[1].help.isEmpty());

    // Merge next is offered while some typing follows, and disabled on the last section.
    editor->setSelection(EditorSelection::typing(earlyTyping.id));
    // Index 0 is "Merge next". The early section, at 9.9, has the one at 29.9 after it.
    EXPECT_TRUE(drawerActions(*editor)[0].enabled);
    editor->setSelection(EditorSelection::typing(lateTyping.id));
    EXPECT_FALSE(drawerActions(*editor)[0].enabled);

    // Two sections and two clips bring the join and the cut-out buttons.
    editor->setCameraSections({first, section(20, "second")});
    editor->setSplits({30});
    // The first section is selected on purpose: alone it had no button, and now it has one. The
    // number of sections brings the button, not the place of the selected one.
    editor->setSelection(EditorSelection::cameraSection(first.id));
    EXPECT_EQ(titles(drawerActions(*editor)), std::vector<QString>{"Join previous"});
    editor->setSelection(EditorSelection::segment(0, 30));
    EXPECT_EQ(titles(drawerActions(*editor)), std::vector<QString>{"Cut out"});
    // Cutting out is marked destructive as deleting a zoom is, although a cut can be restored from
    // the drawer.
    EXPECT_TRUE(drawerActions(*editor)[0].destructive);
}

TEST(DrawerActions, SplitActsOnTheBlockUnderThePlayhead)
{
    Editor editor;
    const auto selected = block(2, 6, "selected");
    const auto other = block(10, 16, "other");
    editor->setZooms({selected, other});
    editor->setSelection(EditorSelection::zoom(selected.id));
    // The playhead stands in the block from 10 to 16 while the one from 2 to 6 is selected. The
    // split has to follow the playhead.
    editor->seekToSource(12);
    runDrawerAction(*editor, drawerActions(*editor)[0]);
    ASSERT_EQ(editor->zooms().size(), 3u);
    // The earlier half keeps the id of the block that was split and now ends at 12. The later half
    // is new, comes after it in the list and takes the selection.
    EXPECT_EQ(editor->zooms()[1].id, other.id);
    EXPECT_NEAR(editor->zooms()[1].end, 12, 1e-9);
    EXPECT_EQ(editor->selection(), EditorSelection::zoom(editor->zooms()[2].id));

    // Too near an edge: nothing changes and the status says why.
    editor->seekToSource(2.2);
    // The split above moved the selection to the new half, so the first block has to be selected
    // again to get its actions.
    editor->setSelection(EditorSelection::zoom(selected.id));
    runDrawerAction(*editor, drawerActions(*editor)[0]);
    EXPECT_EQ(editor->zooms().size(), 3u);
    EXPECT_EQ(editor->status(), std::optional<std::string>("Too close to the edge of the zoom block to split it."));
}

TEST(ZoomFacts, ModesRoundTripThroughTheFollowFlags)
{
    for (const auto& choice : zoomModeChoices()) {
        ZoomSegment z;
        // Both flags start switched on, so setZoomMode must also clear what the chosen mode
        // doesn't use. With a fresh segment a forgotten reset would go unnoticed.
        z.followCaret = true;
        z.tightFollow = true;
        setZoomMode(z, choice.value);
        EXPECT_EQ(z.mode(), choice.value) << choice.label.toStdString();
        // The typing options belong to one mode. Testing them against every choice catches a mode
        // that would show them by mistake.
        EXPECT_EQ(showsTypingOptions(z), choice.value == ZoomSegment::Mode::typing);
    }
}

TEST(ZoomFacts, OnlyABlockStartingAtAnotherOnesEndContinuesIt)
{
    const auto a = block(2, 5, "a");
    // The gap of 0.005 s to the end of the first block counts as touching, while the 1 s gap
    // before the third block doesn't. An exact comparison would miss ends that differ by a
    // rounding error.
    const auto touching = block(5.005, 8, "b");
    const auto apart = block(9, 12, "c");
    const std::vector<ZoomSegment> zooms{a, touching, apart};
    EXPECT_FALSE(continuesBlockBefore(zooms, a));
    EXPECT_TRUE(continuesBlockBefore(zooms, touching));
    EXPECT_FALSE(continuesBlockBefore(zooms, apart));

    // The argument tells whether the block continues another one. Then the slider may go down to
    // 0, a plain cut, while a block standing alone keeps at least 0.2 s of ease.
    EXPECT_EQ(zoomEaseSlider(true).title, "Transition");
    EXPECT_EQ(zoomEaseSlider(true).lower, 0);
    EXPECT_EQ(zoomEaseSlider(false).title, "Ease in / out");
    EXPECT_EQ(zoomEaseSlider(false).lower, 0.2);
}

TEST(ZoomFacts, ValueTexts)
{
    EXPECT_EQ(zoomAmountText(2.0), QString("2.0\u00d7"));
    // Zero is written as a word in the trim and the ease. Other trims show a decimal where there
    // is one, so 2.5 keeps it and 12 has none, while the ease has two decimals throughout.
    EXPECT_EQ(zoomTrimText(0), "None");
    EXPECT_EQ(zoomTrimText(2.5), "2.5 pt");
    EXPECT_EQ(zoomTrimText(12), "12 pt");
    EXPECT_EQ(zoomEaseText(0.5), "0.50 s");
    EXPECT_EQ(zoomEaseText(0), "Cut");
}

TEST(SectionFacts, TypoStatus)
{
    // `presses` counts key presses, not typos: 2 presses make one typo and 6 make three. The
    // singular and the plural each have a row.
    struct Case {
        bool kinds;
        bool remove;
        std::int64_t presses;
        QString text;
    };
    // The rows also fix which reason wins. Without key kinds the first text appears even though
    // removal is on and there are 6 presses, and with removal off the presses don't matter either.
    const std::vector<Case> cases{
        {false, true, 6, "Needs a recording made with this version."},
        {true, false, 6, "Kept as typed."},
        {true, true, 0, "No typos here."},
        {true, true, 2, "1 typo removed."},
        {true, true, 6, "3 typos removed."},
    };
    for (const auto& c : cases) EXPECT_EQ(typoStatusText(c.kinds, c.remove, c.presses), c.text);
}

TEST(SectionFacts, ChoosingATransition)
{
    using T = CutEdit::Transition;
    // `expected` follows one rule: a length well short of the new transition's default is raised
    // to it, and a longer one is kept. From 0.45, slide gives 0.8, while going back from 1.2 to
    // glide keeps 1.2.
    struct Case {
        T from;
        double length;
        T to;
        double expected;
    };
    const std::vector<Case> cases{
        {T::glide, 0.45, T::slide, 0.8},
        // Within 0.1 s of the default is long enough.
        {T::glide, 0.75, T::slide, 0.75},
        {T::slide, 0.8, T::appSwitch, 1.2},
        {T::appSwitch, 1.2, T::glide, 1.2},
        {T::glide, 0.45, T::continuous, 0.45},
        // Choosing the transition it already has changes nothing.
        {T::slide, 0.3, T::slide, 0.3},
    };
    for (const auto& c : cases) {
        CutEdit cut = cutEdit(1, 2);
        // Transition and length are both overwritten, so the row doesn't depend on what cutEdit
        // fills in.
        cut.transition = c.from;
        cut.transitionLength = c.length;
        const CutEdit after = withTransition(cut, c.to);
        EXPECT_EQ(after.transition, c.to);
        EXPECT_DOUBLE_EQ(after.transitionLength, c.expected) << int(c.from) << " to " << int(c.to);
    }
    // Going through all the transitions makes a newly added one show its length by default in this
    // test, and not show the next-screen settings, until someone decides otherwise here.
    for (T t : T::all()) {
        EXPECT_EQ(showsTransitionLength(t), t != T::glide && t != T::hard);
        EXPECT_EQ(showsNextScreen(t), t == T::appSwitch);
    }
}

TEST(SectionFacts, HoldsAndWebcamSections)
{
    FrameHold hold;
    // A still of 0.005 s is too short to be noticed, so removing it needs no question. A still of
    // 2 s does, and a clip without a hold has nothing to ask about.
    hold.length = 0.005;
    EXPECT_FALSE(holdRemovalAsks(hold));
    hold.length = 2;
    EXPECT_TRUE(holdRemovalAsks(hold));
    EXPECT_FALSE(holdRemovalAsks(std::nullopt));
    EXPECT_EQ(holdRemovalDetail(2),
              "This clip holds its last frame for 2.0 s. Turning this off removes that still: the video gets 2.0 s "
              "shorter.");

    // The shown length is rounded to tenths but the typed one isn't: 2.34 is shown as 2.3 and
    // stored as 2.34. Typed values are limited to the range from 0 to 3600 s.
    hold.length = 2.34;
    EXPECT_DOUBLE_EQ(shownHoldLength(hold), 2.3);
    EXPECT_DOUBLE_EQ(shownHoldLength(std::nullopt), 0);
    EXPECT_DOUBLE_EQ(typedHoldLength(2.34), 2.34);
    EXPECT_DOUBLE_EQ(typedHoldLength(5000), 3600);
    EXPECT_DOUBLE_EQ(typedHoldLength(-1), 0);

    const auto first = section(0, "first");
    const auto second = section(10, "second");
    EXPECT_FALSE(showsCameraChange({first, second}, first.id));
    EXPECT_TRUE(showsCameraChange({first, second}, second.id));
    // With an empty list the section still shows the change group. The group is hidden for the
    // section known to be the first, not shown for those known to come later.
    EXPECT_TRUE(showsCameraChange({}, second.id));
    EXPECT_EQ(cameraShowsHelp(), "Changes animate over 0.45 s from the start of the section.");
}

TEST(PathFacts, CountClickAndFrameStep)
{
    EXPECT_EQ(pointCountText(0), "0 points");
    EXPECT_EQ(pointCountText(1), "1 point");
    EXPECT_EQ(pointCountText(12), "12 points");

    // The point stays from 2.0 to 3.0, and clicks slightly outside that time still belong to it.
    CursorKeyframe point(2.0, 3.0, 0.5, 0.5);
    const std::vector<ClickEvent> clicks{{1.0, 0, 0, 0}, {1.96, 0, 0, 0}, {2.5, 0, 0, 0}, {3.04, 0, 0, 0}};
    ASSERT_TRUE(clickOfPoint(clicks, point));
    // Three clicks qualify: 1.96, 2.5 and 3.04. The earliest is the answer, although 1.96 lies
    // 0.04 s before the arrival.
    EXPECT_DOUBLE_EQ(clickOfPoint(clicks, point)->t, 1.96);
    // Both clicks are 0.1 s away from the stay, one on each side, which is too far.
    EXPECT_FALSE(clickOfPoint({{1.9, 0, 0, 0}, {3.1, 0, 0, 0}}, point));

    EXPECT_DOUBLE_EQ(oneFrame(24), 1.0 / 24);
    EXPECT_DOUBLE_EQ(oneFrame(60), 1.0 / 60);
    // A frame rate of 0 must not end in a division by zero; a step of one second is used in its
    // place.
    EXPECT_DOUBLE_EQ(oneFrame(0), 1.0);
    EXPECT_EQ(clickButtonText(1.5), "Click 1.50 s");
}

}  // namespace
}  // namespace qc::editorui::test
