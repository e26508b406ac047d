// The settings to the right of the chip: which groups and controls each state brings, and the
// controls writing through the model as ordinary edits.
#include "ShownDrawer.h"

#include "editorui/drawer/SectionSettingsView.h"
#include "editorui/model/PathDrawerFacts.h"
#include "editorui/panels/LookPanels.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/drawer/AnchorPad.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/rows/PixelField.h"

#include <QLabel>
#include <QMessageBox>

#include "ui-kit/common/ValueText.h"

#include <gtest/gtest.h>

namespace qc::editorui::test {
namespace {

// Clicks the segment with the given label.
void choose(ShownDrawer& shown, const QString& picker, const QString& label)
{
    // ASSERT and FAIL return from this helper and not from the test that called it, so a missing
    // picker is reported and the test goes on to its next check.
    auto* segmented = shown.find<GlassSegmented>(picker);
    ASSERT_TRUE(segmented) << picker.toStdString();
    for (std::size_t i = 0; i < segmented->count(); ++i) {
        if (segmented->label(i) != label) continue;
        // The click goes to the middle of the segment as it is laid out in the style now shown, so
        // the press takes the same way as a person's.
        const QPoint at = segmented->segmentRect(i, segmented->shownStyle()).center().toPoint();
        QTest::mouseClick(segmented, Qt::LeftButton, {}, at);
        // The choice may rebuild the settings, so they are brought up to date before returning.
        // Callers look their controls up again afterwards.
        shown.sync();
        return;
    }
    FAIL() << "no segment " << label.toStdString();
}

bool hasLabel(const ShownDrawer& shown, const QString& text)
{
    // Hidden labels don't count and the text must match in full, so a caption left over from
    // another state can't pass as shown.
    for (auto* label : shown.drawer->findChildren<QLabel*>())
        if (label->text() == text && label->isVisible()) return true;
    return false;
}

DrawerSlider* sliderOf(ShownDrawer& shown, const QString& name)
{
    // The name belongs to the inner Slider, whose parent carries the readout. The cast isn't
    // checked at run time, so the name must be that of a slider sitting directly in a
    // DrawerSlider.
    auto* slider = shown.find<Slider>(name);
    return slider ? static_cast<DrawerSlider*>(slider->parentWidget()) : nullptr;
}

QMessageBox* openAlert()
{
    // A message box is a window of its own and not found among the drawer's children, so the
    // application's top-level widgets are searched. Closed alerts may still be listed, hence the
    // check that it is visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == kHoldRemovalAlert && w->isVisible()) return static_cast<QMessageBox*>(w);
    return nullptr;
}

// Needs at least one zoom in the model, as front on an empty list is undefined. It returns a copy,
// so call it again after an edit.
ZoomSegment zoomOf(EditorModel& m) { return m.zooms().front(); }

TEST(ZoomSettings, ModesBringTheirControls)
{
    ShownDrawer shown;
    const auto zoom = block(2, 8, "zoom");
    shown.editor->setZooms({zoom});
    shown.editor->setSelection(EditorSelection::zoom(zoom.id));
    shown.editor.settle();
    shown.sync();
    shown.screenshot("zoom-auto");

    // Auto: the picker alone in "Follows", a caption instead of the trim slider.
    EXPECT_FALSE(shown.find<ZoomFocusPicker>("zoom.focus"));
    EXPECT_FALSE(shown.find<AnchorPad>("zoom.anchor"));
    EXPECT_TRUE(hasLabel(shown, "The camera stays inside the recording."));
    EXPECT_FALSE(shown.find<Slider>("zoom.trim"));
    EXPECT_TRUE(hasLabel(shown, "Ease in / out"));

    // Taken just before the choice, so the count below covers the change of mode alone and not the
    // setup.
    const EditDocument before = shown.editor->currentDocument();
    choose(shown, "zoom.mode", "Manual");
    EXPECT_FALSE(zoomOf(*shown.editor).followCursor);
    EXPECT_TRUE(shown.find<ZoomFocusPicker>("zoom.focus"));
    EXPECT_EQ(shown.editor.undoStepsTo(before), 1);

    // Typing from the keyboard: the picker keeps the focus through the rebuild it causes.
    auto* modes = shown.find<GlassSegmented>("zoom.mode");
    modes->setFocus();
    // The left arrow goes from "Manual" to the segment before it, which is typing. One key press
    // is enough to change the model, without Return.
    QTest::keyClick(modes, Qt::Key_Left);
    shown.sync();
    EXPECT_EQ(zoomOf(*shown.editor).mode(), ZoomSegment::Mode::typing);
    EXPECT_FALSE(shown.find<ZoomFocusPicker>("zoom.focus"));
    EXPECT_TRUE(shown.find<AnchorPad>("zoom.anchor"));
    EXPECT_TRUE(shown.find<QWidget>("zoom.firstCharacter"));
    EXPECT_TRUE(hasLabel(shown, "Cursor around the typing"));
    ASSERT_TRUE(shown.window->focusWidget());
    // The focused widget is compared by name and not by pointer, since the rebuild may put a new
    // picker in the place of the old one.
    EXPECT_EQ(shown.window->focusWidget()->objectName(), "zoom.mode");
    shown.screenshot("zoom-typing");

    // With mirrored edges the trim slider takes the place of the caption, the reverse of what was
    // checked at the start.
    choose(shown, "zoom.edges", "Mirror");
    EXPECT_EQ(zoomOf(*shown.editor).edges, ZoomSegment::EdgeStyle::mirror);
    EXPECT_TRUE(shown.find<Slider>("zoom.trim"));
    EXPECT_FALSE(hasLabel(shown, "The camera stays inside the recording."));
}

TEST(ZoomSettings, SlidersWriteAndReset)
{
    ShownDrawer shown;
    const auto first = block(2, 5, "first");
    // It starts at 5, exactly where the first block ends, so its ease is a transition between the
    // two.
    const auto second = block(5, 9, "second");
    shown.editor->setZooms({first, second});
    shown.editor->setSelection(EditorSelection::zoom(second.id));
    shown.sync();
    // The block that starts where another ends has a transition, which may be a plain cut.
    EXPECT_TRUE(hasLabel(shown, "Transition"));
    // Written through the model and not with the slider, to see that the drawer follows edits made
    // elsewhere. An ease of 0 is read out as "Cut".
    shown.editor->updateZoom(second.id, [](ZoomSegment& z) { z.ease = 0; });
    shown.sync();
    EXPECT_EQ(sliderOf(shown, "zoom.ease")->readout()->accessibleName(), "Cut");

    shown.editor->setSelection(EditorSelection::zoom(first.id));
    shown.sync();
    EXPECT_TRUE(hasLabel(shown, "Ease in / out"));

    // Keys move the amount by its step; a click on the readout puts a new block's amount back.
    auto* amount = shown.find<Slider>("zoom.amount");
    ASSERT_TRUE(amount);
    amount->setFocus();
    QTest::keyClick(amount, Qt::Key_Right);
    shown.sync();
    // Index 0 is the selected first block. The key must change that one, and not the second block
    // whose slider was shown before.
    EXPECT_NEAR(shown.editor->zooms()[0].scale, 2.1, 1e-9);
    EXPECT_EQ(sliderOf(shown, "zoom.amount")->readout()->accessibleName(), QString("2.1\u00d7"));
    // The readout is itself a control: a click on it resets the value, here from 2.1 back to 2.
    shown.click(sliderOf(shown, "zoom.amount")->readout());
    EXPECT_DOUBLE_EQ(shown.editor->zooms()[0].scale, 2);
}

TEST(SectionSettings, TypingStatusFollowsTheToggle)
{
    ShownDrawer shown;
    const auto typing = typingEdit(9.9, 11);
    shown.editor->setTypingEdits({typing});
    shown.editor->setSelection(EditorSelection::typing(typing.id));
    shown.sync();
    shown.screenshot("typing");
    auto* status = shown.find<QLabel>("typing.status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), "1 typo removed.");
    // Removal is on from the start, as the status above has shown, so this one press switches it
    // off.
    shown.click(shown.find<Switch>("typing.removeTypos"));
    EXPECT_FALSE(shown.editor->typingEdits()[0].removeTypos);
    // The status is looked up again and has to give a different reason now. The typo still exists
    // in the recording; it is just no longer removed.
    EXPECT_EQ(shown.find<QLabel>("typing.status")->text(), "Kept as typed.");
}

TEST(SectionSettings, WebcamChangeGroupAfterTheFirstSection)
{
    ShownDrawer shown;
    const auto first = section(0, "first");
    const auto second = section(20, "second");
    shown.editor->setCameraSections({first, second});
    shown.editor->setSelection(EditorSelection::cameraSection(first.id));
    shown.sync();
    // The first section has nothing before it to change from, so the switch must be absent and not
    // just disabled.
    EXPECT_FALSE(shown.find<Switch>("camera.cut"));
    shown.editor->setSelection(EditorSelection::cameraSection(second.id));
    shown.sync();
    shown.screenshot("webcam");
    ASSERT_TRUE(shown.find<Switch>("camera.cut"));
    // Settled before the snapshot, so that the setup isn't counted in the single undo step
    // expected below.
    shown.editor.settle();
    const EditDocument before = shown.editor->currentDocument();
    choose(shown, "camera.mode", "Full screen");
    EXPECT_EQ(shown.editor->cameraSections()[1].mode, CameraSection::Mode::fullscreen);
    EXPECT_EQ(shown.editor.undoStepsTo(before), 1);
}

TEST(SectionSettings, CutTransitionsLengthAndDirection)
{
    ShownDrawer shown;
    const auto removed = cutEdit(40, 42);
    shown.editor->setCuts({removed});
    shown.editor->setSelection(EditorSelection::cut(removed.id));
    shown.sync();
    // A fresh cut shows no length slider. It appears with "Slide" and has to be gone again after
    // "Glide" at the end.
    EXPECT_FALSE(shown.find<Slider>("cut.length"));

    choose(shown, "cut.transition", "Slide");
    // The steps build on each other: choosing "Slide" raises the length to 0.8, and "App switch"
    // then raises that 0.8 to 1.2.
    EXPECT_DOUBLE_EQ(shown.editor->cuts()[0].transitionLength, 0.8);
    EXPECT_TRUE(shown.find<Slider>("cut.length"));
    // The direction buttons come with "App switch" alone, so a slide has a length but no
    // direction.
    EXPECT_FALSE(shown.find<QWidget>("cut.direction.Auto"));

    choose(shown, "cut.transition", "App switch");
    EXPECT_DOUBLE_EQ(shown.editor->cuts()[0].transitionLength, 1.2);
    shown.screenshot("cut-app-switch");
    auto* upLeft = shown.find<StyledButton>("cut.direction.Up left");
    ASSERT_TRUE(upLeft);
    EXPECT_TRUE(shown.find<StyledButton>("cut.direction.Auto")->isOn());
    shown.editor.settle();
    const EditDocument before = shown.editor->currentDocument();
    shown.click(upLeft);
    EXPECT_EQ(shown.editor->cuts()[0].direction, CutEdit::Direction::upLeft);
    // Both buttons are checked, since the group must show one direction at a time: switching the
    // new one on has to switch "Auto" off.
    EXPECT_TRUE(shown.find<StyledButton>("cut.direction.Up left")->isOn());
    EXPECT_FALSE(shown.find<StyledButton>("cut.direction.Auto")->isOn());
    EXPECT_EQ(shown.editor.undoStepsTo(before), 1);
    shown.sync();

    // The length's readout resets to the glide's length whatever the transition.
    shown.click(sliderOf(shown, "cut.length")->readout());
    EXPECT_DOUBLE_EQ(shown.editor->cuts()[0].transitionLength, 0.45);

    choose(shown, "cut.transition", "Glide");
    // The length was already 0.45 after the reset, and "Glide" has to leave it there while it
    // hides the slider.
    EXPECT_DOUBLE_EQ(shown.editor->cuts()[0].transitionLength, 0.45);
    EXPECT_FALSE(shown.find<Slider>("cut.length"));
}

TEST(SectionSettings, TurningALongFreezeOffAsksFirst)
{
    ShownDrawer shown;
    // The same bounds are used for the split, the hold and the selection. The hold is looked up by
    // its clip, so a different end would find nothing.
    const EditorModel::Segment clip{0, 30};
    shown.editor->setSplits({30});
    shown.editor->setHold(true, clip);
    auto holds = shown.editor->holds();
    // setHold gives the still a length of its own, so it is set to 2 s here to make the question
    // certain. The index needs the hold that was made just above.
    holds[0].length = 2;
    shown.editor->setHolds(holds);
    shown.editor->setSelection(EditorSelection::segment(0, 30));
    shown.editor.settle();
    shown.sync();
    shown.screenshot("clip-hold");

    // Cancel keeps the still.
    shown.click(shown.find<Switch>("clip.freeze"));
    // The press has to return while the alert is still open, or the test could neither find it nor
    // answer it. An alert that waits in its own event loop would hang here.
    QMessageBox* alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Remove the frozen frame?");
    EXPECT_EQ(alert->informativeText(),
              "This clip holds its last frame for 2.0 s. Turning this off removes that still: the video gets 2.0 s "
              "shorter.");
    alert->button(QMessageBox::Cancel)->click();
    shown.sync();
    EXPECT_TRUE(shown.editor->hold(clip));
    // The press was made on the switch itself, so after Cancel it has to be put back on to agree
    // with the model.
    EXPECT_TRUE(shown.find<Switch>("clip.freeze")->isOn());

    // "Remove Freeze" removes it, as one undo step.
    const EditDocument before = shown.editor->currentDocument();
    shown.click(shown.find<Switch>("clip.freeze"));
    alert = openAlert();
    ASSERT_TRUE(alert);
    // This button isn't one of the box's standard ones, so it is found by its text.
    QAbstractButton* remove = nullptr;
    for (auto* b : alert->buttons())
        if (b->text() == "Remove Freeze") remove = b;
    ASSERT_TRUE(remove);
    remove->click();
    shown.sync();
    EXPECT_FALSE(shown.editor->hold(clip));
    // The length field has to go together with the hold it sets.
    EXPECT_FALSE(shown.find<PixelField>("clip.holdLength"));
    EXPECT_EQ(shown.editor.undoStepsTo(before), 1);
}

TEST(SectionSettings, ShortFreezeGoesWithoutAskingAndTheFieldSetsTheLength)
{
    ShownDrawer shown;
    const EditorModel::Segment clip{0, 30};
    shown.editor->setSplits({30});
    shown.editor->setHold(true, clip);
    shown.editor->setSelection(EditorSelection::segment(0, 30));
    shown.sync();

    auto* field = shown.find<PixelField>("clip.holdLength");
    ASSERT_TRUE(field);
    field->setFocus();
    // All the text is selected so that the typed digits replace the old length and aren't added to
    // it.
    field->selectAll();
    QTest::keyClicks(field, "2.34");
    QTest::keyClick(field, Qt::Key_Return);
    shown.sync();
    EXPECT_DOUBLE_EQ(shown.editor->hold(clip)->length, 2.34);
    // The model keeps 2.34 while the field shows it to one decimal.
    EXPECT_EQ(shown.find<PixelField>("clip.holdLength")->text(), "2.3");

    field->selectAll();
    QTest::keyClicks(field, "5000");
    QTest::keyClick(field, Qt::Key_Return);
    shown.sync();
    // 5000 is above the limit, so the largest length, 3600 s, is stored and the entry isn't
    // refused.
    EXPECT_DOUBLE_EQ(shown.editor->hold(clip)->length, 3600);

    // Another edit while a length is being typed leaves the typing alone.
    field = shown.find<PixelField>("clip.holdLength");
    field->selectAll();
    // Typed without Return, so the model still has the old length when the zoom edit makes the
    // drawer update. Refreshing the field at that point would wipe out the 12.
    QTest::keyClicks(field, "12");
    shown.editor->setZooms({block(2, 8, "elsewhere")});
    shown.sync();
    EXPECT_EQ(field->text(), "12");
    // The entry that survived the update must still be usable: Return stores it as usual.
    QTest::keyClick(field, Qt::Key_Return);
    shown.sync();
    EXPECT_DOUBLE_EQ(shown.editor->hold(clip)->length, 12);

    auto holds = shown.editor->holds();
    // Far below anything a person would notice, so the switch removes the still at once and no
    // alert may appear.
    holds[0].length = 0.005;
    shown.editor->setHolds(holds);
    shown.sync();
    shown.click(shown.find<Switch>("clip.freeze"));
    EXPECT_FALSE(openAlert());
    EXPECT_FALSE(shown.editor->hold(clip));
}

TEST(PathDrawer, PointTimesStepByTheCanvasFrame)
{
    ShownDrawer shown;
    auto canvas = shown.editor->canvas();
    // Fixing the rate at 30 frames per second makes the expected step 1/30 s, independent of the
    // default canvas.
    canvas.frameRate = 30;
    shown.editor->setCanvas(canvas);
    shown.editor->toggleKeyframeMode();
    shown.editor.settle();
    const auto& points = *shown.editor->cursorKeyframes();
    ASSERT_GE(points.size(), 2u);
    // A point with room after its arrival.
    CursorKeyframe point = points[1];
    // Looks for a point that stays longer than 0.2 s and arrives after 0.2 s, so a step of about
    // 0.033 s isn't stopped by its departure. The last match is taken, and the second point if
    // there is none.
    for (const auto& p : points)
        if (p.depart - p.arrive > 0.2 && p.arrive > 0.2) point = p;
    shown.editor->setSelection(EditorSelection::keyframe(point.id));
    shown.editor.settle();
    shown.sync();
    shown.screenshot("path");
    EXPECT_EQ(shown.drawer->title(), "Cursor path");
    EXPECT_EQ(dynamic_cast<ValueText*>(shown.find("path.count"))->text(), pointCountText(std::int64_t(points.size())));

    const EditDocument before = shown.editor->currentDocument();
    shown.click(shown.find("point.arrives.later"));
    // The point is read from the model again, because `point` is a copy from before the press and
    // serves as the old value.
    const auto moved = shown.editor->selectedKeyframe();
    ASSERT_TRUE(moved);
    // The step is measured in output time, since a frame belongs to the finished video. Where the
    // time map changes the speed, the same step is a different length in the recording.
    EXPECT_NEAR(shown.editor->timeMap()->output(moved->arrive) - shown.editor->timeMap()->output(point.arrive),
                1.0 / 30, 1e-6);
    // Moving a point by hand also pins it, and both changes have to fit in the one undo step
    // counted below.
    EXPECT_TRUE(moved->pinned);
    EXPECT_EQ(shown.editor.undoStepsTo(before), 1);

    // "Done" leaves path editing; the drawer then shows the (empty) selection frame.
    shown.click(shown.find("path.done"));
    EXPECT_FALSE(shown.editor->isKeyframeMode());
    // Entering path editing replaced the title with "Cursor path", so an empty title shows that
    // the drawer has gone back to following the selection.
    EXPECT_EQ(shown.drawer->title(), "");
}

}  // namespace
}  // namespace qc::editorui::test
