/*
 * Puts splits, cuts and holds into an editor model and checks what the timeline's clip lane makes
 * of them: marks, labels, pointer hits, drags, painted pixels, accessible items and the keyboard
 * walk. The usual path is to set the edits, call settle(), and then take clipMarks from the model
 * and the current frame. Those marks are a snapshot and have to be taken again once the edits
 * change. Their x is in the lanes widget's own coordinates, and adding an offset to the lane's top
 * gives the y for a mouse event or a pixel. The lane runs in output time, where a removed part has
 * no width, so both edges of a cut fall on one seam.
 */
#include "TimelineFixture.h"

#include "editorui/model/ClipMarks.h"
#include "editorui/model/LaneBlocks.h"
#include "editorui/timeline/TrimCursor.h"
#include "ui-kit/theme/Theme.h"

namespace qc::editorui::test {
namespace {

using editor::EditorSelection;
using editor::test::cutEdit;
using M = TimelineMetrics;

// Lays the lanes out afresh from the model on each call, so it can also be called in the middle of
// a drag to see the live layout. The blocks are copied out and keep the order laneBlocks gives
// them.
std::vector<LaneBlock> segmentBlocks(TimelineFixture& f)
{
    std::vector<LaneBlock> out;
    for (auto& b : laneBlocks(f.model(), f.timeline->state().laneSet(), f.frame(), f.lanes().width()))
        if (b.kind == LaneBlock::Kind::segment)
            out.push_back(b);
    return out;
}

// The lane's offset from the top of the lanes widget; a caller adds a distance to it to reach a
// spot inside the lane, or subtracts one to reach the strip above.
double laneTop(TimelineFixture& f)
{
    return f.timeline->state().laneSet().laneTop(clipLane);
}

// Which markers, joins and labels the clip lane shows for a few edits of the 60 s recording.
TEST(ClipLane, MarkersJoinsAndLabelsFollowTheEdits)
{
    // One set of edits and what the lane has to show for it. `firstLabels` is the complete label
    // list of the first segment block only, in order.
    struct Case {
        const char* name;
        std::vector<double> splits;
        std::vector<CutEdit> cuts;
        std::size_t splitMarks;
        std::size_t cutMarks;
        std::size_t joins;
        std::vector<std::string> firstLabels;
    };
    // The sliver case leaves 59.96 s, which rounds to 60.0s, so the long label reads 1:00 with no
    // recorded length beside it. In the last case the splits at 20 and 25 bound the removed part:
    // both keep their marks, the cut adds one, the two remaining segments meet in one join, and
    // the first of them is 0 to 20 s long.
    const std::vector<Case> cases = {
        {"untouched", {}, {}, 0, 0, 0, {"Clip  1:00", "1:00"}},
        {"head trimmed", {}, {cutEdit(0, 5)}, 0, 0, 0, {"Clip  0:55  (recorded 1:00)", "55.0s"}},
        {"tail trimmed", {}, {cutEdit(58, 60)}, 0, 0, 0, {"Clip  0:58  (recorded 1:00)", "58.0s"}},
        {"a sliver trimmed keeps the recorded length", {}, {cutEdit(0, 0.04)}, 0, 0, 0, {"Clip  1:00", "60.0s"}},
        {"one split", {30}, {}, 1, 0, 1, {"30.0s"}},
        {"a cut inside", {}, {cutEdit(20, 25)}, 0, 1, 0, {"Clip  0:55  (recorded 1:00)", "55.0s"}},
        {"a deleted segment", {20, 25}, {cutEdit(20, 25)}, 2, 1, 1, {"20.0s"}},
    };
    // The fixture is shared by the cases, so each one has to set both the splits and the cuts,
    // empty lists included, or the edits of the case before would carry over.
    TimelineFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.model().setSplits(c.splits);
        f.model().setCuts(c.cuts);
        f.settle();
        const auto marks = clipMarks(f.model(), f.frame());
        EXPECT_EQ(marks.splits.size(), c.splitMarks);
        EXPECT_EQ(marks.cuts.size(), c.cutMarks);
        EXPECT_EQ(marks.joins.size(), c.joins);
        const auto blocks = segmentBlocks(f);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks.front().labels, c.firstLabels);
    }
}

TEST(ClipLane, MarkerPlacesAndHits)
{
    TimelineFixture f;
    f.model().setSplits({20, 25});
    f.model().setCuts({cutEdit(20, 25)});
    f.settle();
    const auto frame = f.frame();
    const auto marks = clipMarks(f.model(), frame);
    ASSERT_EQ(marks.cuts.size(), 1u);
    ASSERT_EQ(marks.joins.size(), 1u);
    // Nothing is removed before 20 s, so it maps to output time 20; the 5 s after it collapse,
    // which puts the end of the cut on the same x.
    const double x = frame.viewX(f.model().timeMap()->output(20));
    // The cut marker and the join handle sit on the same seam.
    EXPECT_NEAR(marks.cuts[0].x, x, 1e-6);
    EXPECT_NEAR(marks.joins[0].x, x, 1e-6);
    EXPECT_NEAR(marks.cuts[0].removed, 5, 1e-9);

    const double top = laneTop(f);
    struct Hit {
        const char* name;
        double dx;
        double dy;
        std::optional<ClipHit::Kind> kind;
    };
    // `dx` counts from the seam and `dy` from the lane's top. The circle is centred at (0, 20)
    // with a radius of 14: (2, 8) is about 12.2 away and hits the cut, while (1, 2) is about 18
    // away and falls through to the join. (6, 2) is outside the circle as well as too far sideways
    // for the join.
    const std::vector<Hit> hits = {
        {"the marker's centre", 0, 20, ClipHit::Kind::cut},
        {"inside the 28 pt circle, over the join", 2, 8, ClipHit::Kind::cut},
        {"the join above the circle", 1, 2, ClipHit::Kind::join},
        {"the join below the circle", -3, 38, ClipHit::Kind::join},
        {"beside the join", 6, 2, std::nullopt},
        {"the split marker above the lane", 0, -3, ClipHit::Kind::split},
        {"far away", 200, 20, std::nullopt},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.name);
        const auto hit = clipHitAt(marks, top, x + h.dx, top + h.dy);
        // Compares whether there is a hit at all first, so a place that should miss fails here,
        // and `h.kind` is dereferenced below only when it holds a value.
        ASSERT_EQ(hit.has_value(), h.kind.has_value());
        if (hit)
            EXPECT_EQ(hit->kind, *h.kind);
    }

    // A click on the join selects the cut that makes it.
    EXPECT_EQ(joinSelection(f.model(), marks.joins[0].segment), EditorSelection::cut(f.model().cuts()[0].id));
    // Without the cut, the join at 30 s exists only because of the split, so clicking it has to
    // select the split instead.
    f.model().setCuts({});
    f.model().setSplits({30});
    f.settle();
    const auto plain = clipMarks(f.model(), f.frame());
    ASSERT_EQ(plain.joins.size(), 1u);
    EXPECT_EQ(joinSelection(f.model(), plain.joins[0].segment), EditorSelection::split(30));
}

TEST(ClipLane, CutMarkersKeepInsideTheLane)
{
    TimelineFixture f;
    // Slivers of 0.02 s and 0.01 s stay at the two ends, so neither cut is a trim of an end and
    // both keep a marker. Placed exactly on their seams, the markers would hang over the ends of
    // the lane; they are held 12 in from each.
    f.model().setCuts({cutEdit(0.02, 1), cutEdit(59, 59.99)});
    f.settle();
    const auto frame = f.frame();
    const auto marks = clipMarks(f.model(), frame);
    ASSERT_EQ(marks.cuts.size(), 2u);
    // Where the content starts in view coordinates, with the scroll position taken off.
    const double left = M::inset - frame.scrollX;
    EXPECT_NEAR(marks.cuts[0].x, left + 12, 1e-6);
    EXPECT_LE(marks.cuts[1].x, left + frame.contentWidth - 12 + 1e-6);
}

TEST(ClipLane, LabelsTextsAndGaps)
{
    // A mark keeps 4 clear on each side. One at 50 leaves 0 to 46 and 54 to 100, equally wide, and
    // the first wins; one at 20 leaves 0 to 16 and 24 to 100, so the second does. A negative width
    // gives an empty gap at 0.
    EXPECT_EQ(widestGap(100, {50}), std::pair(0.0, 46.0));
    EXPECT_EQ(widestGap(100, {}), std::pair(0.0, 100.0));
    EXPECT_EQ(widestGap(-5, {}), std::pair(0.0, 0.0));
    EXPECT_EQ(widestGap(100, {20}), std::pair(24.0, 100.0));
    // Below a minute the text is seconds rounded to a tenth, so 59.96 reads 60.0s and not 1:00.
    // From 60 on it is minutes and whole seconds, cut off and not rounded: 75.9 gives 1:15.
    // Negative lengths count as 0.
    EXPECT_EQ(clipDuration(59.96), "60.0s");
    EXPECT_EQ(clipDuration(60), "1:00");
    EXPECT_EQ(clipDuration(75.9), "1:15");
    EXPECT_EQ(clipDuration(-3), "0.0s");
    // 2.47 s rounds to 2.5; the first 15 characters are just the part that names the amount.
    EXPECT_EQ(cutHelp(5.47 - 3.0).substr(0, 15), "2.5 s removed. ");
}

TEST(ClipLane, ClickingACutMarkerOverAJoinSelectsTheCut)
{
    TimelineFixture f;
    f.model().setSplits({20, 25});
    f.model().setCuts({cutEdit(20, 25)});
    f.settle();
    // Compared again after the click: selecting the cut must leave the document equal, so the
    // selection is not part of it.
    const auto before = f.model().currentDocument();
    const auto marks = clipMarks(f.model(), f.frame());
    ASSERT_EQ(marks.cuts.size(), 1u);
    const QPoint centre(int(std::round(marks.cuts[0].x)), int(laneTop(f) + 20));
    // A press and a small wobble on the marker neither rolls the join nor trims an edge.
    press(&f.lanes(), centre);
    moveTo(&f.lanes(), centre + QPoint(6, 0));
    // A live layout map exists only while a drag is reshaping the lane, so an empty one shows that
    // the press started neither a roll nor a trim.
    EXPECT_FALSE(f.model().layoutMap());
    release(&f.lanes(), centre + QPoint(6, 0));
    f.settle();
    ASSERT_TRUE(f.model().selection());
    EXPECT_EQ(*f.model().selection(), EditorSelection::cut(f.model().cuts()[0].id));
    EXPECT_EQ(f.model().currentDocument(), before);

    // The split marker's end above the lane selects the split, and its marker turns the accent.
    f.model().setSelection(std::nullopt);
    // The marks taken before the click still hold, since the click changed no edits. The point is
    // above the lane, out of the reach of the cut's circle.
    const QPoint splitTop(int(std::round(marks.splits[1].x)), int(laneTop(f) - 2));
    click(&f.lanes(), splitTop);
    ASSERT_TRUE(f.model().selection());
    EXPECT_EQ(f.model().selection()->kind, EditorSelection::Kind::split);
}

// "Cut out" on the first or last segment: the status sends the person to the red marker, and
// there is one, where the part was, and a click on it selects the removed part; a plain trim of
// an end shows none.
TEST(ClipLane, APartCutOutAtEitherEndKeepsARedMarkerThatSelectsIt)
{
    // A new fixture for each end: the split at 40 removes 40 to 60 s, the split at 20 removes 0 to
    // 20 s.
    for (bool last : {true, false}) {
        SCOPED_TRACE(last ? "last segment" : "first segment");
        TimelineFixture f;
        f.model().setSplits({last ? 40.0 : 20.0});
        f.settle();
        const auto segments = f.model().segments();
        ASSERT_EQ(segments.size(), 2u);
        // Refers into the local copy of the segments, so it stays valid when the deletion below
        // changes the model's own.
        const auto& segment = last ? segments.back() : segments.front();
        f.model().setSelection(EditorSelection::segment(segment.start, segment.end));
        f.model().deleteSelection();
        f.settle();
        ASSERT_EQ(f.model().cuts().size(), 1u);
        ASSERT_TRUE(f.model().status());
        EXPECT_NE(f.model().status()->find("red marker"), std::string::npos);
        const auto marks = clipMarks(f.model(), f.frame());
        ASSERT_EQ(marks.cuts.size(), 1u) << "no marker for the part cut out";
        const QPoint centre(int(std::round(marks.cuts[0].x)), int(laneTop(f) + 20));
        // This grabs the lanes widget itself, so the marker's coordinates index the image
        // directly, with no shift by the widget's origin.
        const QColor shown = f.lanes().grab().toImage().pixelColor(centre + QPoint(5, 0));
        EXPECT_LT(std::abs(shown.hue() - Theme::danger().hue()), 20) << shown.name().toStdString();
        // Hue says little about a nearly grey pixel, so the colour has to be strong as well as
        // close to red.
        EXPECT_GT(shown.saturation(), 100) << shown.name().toStdString();
        click(&f.lanes(), centre);
        f.settle();
        ASSERT_TRUE(f.model().selection());
        EXPECT_EQ(*f.model().selection(), EditorSelection::cut(f.model().cuts()[0].id));
    }

    // Trimming the end (a cut with no split at its edge) leaves the lane without a marker.
    TimelineFixture f;
    f.model().setCuts({cutEdit(55, f.model().duration())});
    f.settle();
    EXPECT_TRUE(clipMarks(f.model(), f.frame()).cuts.empty());
}

TEST(ClipLane, RollingAJoinIsOneUndoStepAndEscRestores)
{
    TimelineFixture f;
    f.model().setSplits({30});
    f.settle();
    const auto before = f.model().currentDocument();
    auto* lanes = &f.lanes();
    const double pps = f.frame().pps;
    // The join handle's strip above where a cut marker would be.
    const QPoint grab(int(std::round(f.frame().viewX(30))), int(laneTop(f) + 3));
    // Four seconds in whole pixels. The result is checked against dx / pps and not against 4,
    // because of the rounding: at 15.3 pixels a second dx would be 61, which is 3.987 s.
    const int dx = int(std::round(4 * pps));

    press(lanes, grab);
    moveTo(lanes, grab + QPoint(dx / 2, 0));
    moveTo(lanes, grab + QPoint(dx, 0));
    ASSERT_TRUE(f.model().rollPreview());
    EXPECT_TRUE(f.model().layoutMap()) << "the roll is shown live";
    // The roll lives in the preview and the layout map until the button is released; the document
    // must not change before that.
    EXPECT_EQ(f.model().currentDocument(), before);
    // Both segments follow the seam while it rolls.
    const auto live = segmentBlocks(f);
    ASSERT_EQ(live.size(), 2u);
    // The blocks stop about 1 short of the seam on either side, which is where the offsets of -1
    // and +1 come from.
    EXPECT_NEAR(live[0].right, grab.x() + dx - 1, 2.5);
    EXPECT_NEAR(live[1].left, grab.x() + dx + 1, 2.5);
    ASSERT_TRUE(f.editor->desktop->pressEscape());
    // The button is still down after Esc. Further movement and the release must neither take the
    // roll up again nor write it.
    moveTo(lanes, grab + QPoint(2 * dx, 0));
    release(lanes, grab + QPoint(2 * dx, 0));
    f.settle();
    EXPECT_FALSE(f.model().layoutMap());
    EXPECT_FALSE(f.model().rollPreview());
    EXPECT_EQ(f.model().currentDocument(), before);

    // Esc left the document equal to `before`, so the same snapshot serves as the baseline for
    // counting undo steps here.
    press(lanes, grab);
    moveTo(lanes, grab + QPoint(dx / 2, 0));
    moveTo(lanes, grab + QPoint(dx, 0));
    release(lanes, grab + QPoint(dx, 0));
    f.settle();
    ASSERT_EQ(f.model().splits().size(), 1u);
    // Both moves are measured from the press: the seam ends dx away, not dx / 2 + dx.
    EXPECT_NEAR(f.model().splits()[0], 30 + dx / pps, 1e-6);
    EXPECT_FALSE(f.model().isDraggingBlock());
    EXPECT_EQ(f.editor->undoStepsTo(before), 1);
}

TEST(ClipLane, PaintsMarkersAndHeldStills)
{
    TimelineFixture f;
    f.model().setSplits({20, 25, 40});
    f.model().setCuts({cutEdit(20, 25)});
    FrameHold hold;
    hold.id = Uuid::fromName("hold");
    hold.at = -1;
    hold.length = 6;
    f.model().setHolds({hold});
    f.settle();
    const auto marks = clipMarks(f.model(), f.frame());
    ASSERT_EQ(marks.cuts.size(), 1u);
    ASSERT_EQ(marks.held.size(), 1u);
    ASSERT_EQ(marks.holdStarts.size(), 1u);
    const QImage image = f.grab();
    keepScreenshot(image, QStringLiteral("timeline-clip-lane"));
    // The image shows the whole timeline, while the marks are in the lanes widget's coordinates,
    // so each pixel read is shifted by where that widget sits.
    const QPoint origin = f.lanes().mapTo(f.timeline.get(), QPoint(0, 0));
    auto pixel = [&](double x, double y) { return image.pixelColor(origin + QPoint(int(std::round(x)), int(std::round(y)))); };
    const double top = laneTop(f);

    // The cut marker's red disc, against the clip colour beside it.
    const QColor disc = pixel(marks.cuts[0].x - 6, top + 20);
    EXPECT_LT(colourDistance(disc, Theme::danger()), 120) << disc.name().toStdString();
    // The split marker at 40 s sticks out above the lane in white.
    EXPECT_GT(pixel(marks.splits[2].x, top - 2).lightness(), 200);
    // The held still: pale blue between the flakes, and the white line where the hold starts.
    const auto& held = marks.held[0];
    // Counts along one row of the still, 2 in from each end. The flakes interrupt the fill, so
    // more than half of the width is asked for and not the whole of it.
    int pale = 0;
    for (double x = held.left + 2; x < held.right - 2; x += 1) {
        const QColor c = pixel(x, top + 26);
        // The clip colour is warm; the held still's fill is a cold pale blue.
        if (c.blue() > c.red() + 10 && c.lightness() > 140)
            ++pale;
    }
    EXPECT_GT(pale, int((held.right - held.left) / 2));
    EXPECT_GT(pixel(marks.holdStarts[0] + 1, top + 8).lightness(), 220);

    // Selected, the cut marker takes the accent colour.
    f.model().setSelection(EditorSelection::cut(f.model().cuts()[0].id));
    f.settle();
    const QImage selected = f.grab();
    // The same spot as the red disc above. Selecting moves no marks, so the earlier positions
    // still apply.
    const QColor accent = selected.pixelColor(origin + QPoint(int(std::round(marks.cuts[0].x - 6)), int(top + 20)));
    EXPECT_LT(colourDistance(accent, Theme::accent()), 60) << accent.name().toStdString();
}

TEST(ClipLane, MarkersAreAccessibleItems)
{
    TimelineFixture f;
    f.model().setSplits({20, 25});
    f.model().setCuts({cutEdit(20, 25)});
    f.settle();
    // emplace keeps the first item of a name, so the second split marker is dropped here; for that
    // name only its presence is checked.
    std::map<QString, QString> found;
    for (const auto& item : f.lanes().accessibleItems())
        found.emplace(item.name, item.value);
    // The assertion has to come before the lookup, because operator[] would add an empty entry for
    // a missing name.
    ASSERT_TRUE(found.count(QStringLiteral("Cut marker")));
    EXPECT_TRUE(found[QStringLiteral("Cut marker")].startsWith(QStringLiteral("5.0 s removed.")));
    ASSERT_TRUE(found.count(QStringLiteral("Join handle")));
    EXPECT_TRUE(found[QStringLiteral("Join handle")].startsWith(QStringLiteral("Join at 20.00s")));
    EXPECT_TRUE(found.count(QStringLiteral("Split marker")));
    // The tooltip over the marker names what was removed.
    const auto marks = clipMarks(f.model(), f.frame());
    EXPECT_TRUE(f.lanes().helpAt(QPointF(marks.cuts[0].x, laneTop(f) + 20)).startsWith(QStringLiteral("5.0 s removed")));
}

} // namespace
} // namespace qc::editorui::test

namespace qc::editorui::test {
namespace {

TEST(ClipLane, HoveringAJoinShowsItsHandleAndTheRollPointer)
{
    TimelineFixture f;
    f.model().setSplits({30});
    f.settle();
    auto* lanes = &f.lanes();
    const double top = f.timeline->state().laneSet().laneTop(clipLane);
    // At the height where a cut's circle would take the hit; with no cut on this seam the join
    // answers there too.
    const QPoint seam(int(std::round(f.frame().viewX(30))), int(top + 20));
    mouse(lanes, QEvent::MouseMove, seam, Qt::NoButton);
    // The value 0 is the first join; an empty optional means that no join is hovered.
    EXPECT_EQ(f.timeline->state().handles.hoverJoin, std::optional<std::size_t>(0));
    EXPECT_EQ(lanes->cursor().shape(), Qt::BitmapCursor);
    // Equal cache keys mean the same pixmap contents are shared, so this tells the roll pointer
    // from the other bitmap pointers, which have the same shape value.
    EXPECT_EQ(lanes->cursor().pixmap().cacheKey(), TrimCursor::roll().pixmap().cacheKey());
    const QImage image = f.grab();
    const QPoint origin = lanes->mapTo(f.timeline.get(), QPoint(0, 0));
    EXPECT_GT(image.pixelColor(origin + QPoint(seam.x(), int(top + 30))).lightness(), 180) << "the handle shows while hovered";

    // Over a trailing edge the pointer is the end bracket; over the body, the plain pointer.
    mouse(lanes, QEvent::MouseMove, seam - QPoint(8, 0), Qt::NoButton);
    // 8 left of the seam is out of the join's reach but still on the first segment's trailing
    // edge; 100 left is well inside its body.
    EXPECT_FALSE(f.timeline->state().handles.hoverJoin);
    EXPECT_EQ(lanes->cursor().pixmap().cacheKey(), TrimCursor::end().pixmap().cacheKey());
    mouse(lanes, QEvent::MouseMove, seam - QPoint(100, 0), Qt::NoButton);
    EXPECT_EQ(lanes->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace qc::editorui::test

namespace qc::editorui::test {
namespace {

TEST(ClipLane, TheKeyboardWalksOntoCutAndSplitMarkers)
{
    TimelineFixture f;
    // Clears the blocks of other lanes, so that the walk meets only segments, cuts and splits.
    f.model().setZooms({});
    f.model().setTypingEdits({});
    f.model().setCursorHides({});
    f.model().setCuts({editor::test::cutEdit(20, 25)});
    f.model().setSplits({40});
    f.model().setSelection(std::nullopt);
    f.settle();
    f.timeline->setFocus();
    std::vector<editor::EditorSelection::Kind> kinds;
    for (int i = 0; i < 4; ++i) {
        key(f.timeline.get(), Qt::Key_Right, Qt::AltModifier);
        // Stops before the dereference below if a press selects nothing.
        ASSERT_TRUE(f.model().selection());
        kinds.push_back(f.model().selection()->kind);
    }
    using K = editor::EditorSelection::Kind;
    // The cut does not divide its segment, so there are two segments, 0 to 40 and 40 to 60. The
    // walk goes by time: the first segment, the cut at 20, the split at 40, then the segment that
    // starts there, the split coming first at the shared time.
    EXPECT_EQ(kinds, (std::vector<K>{K::segment, K::cut, K::split, K::segment}));
}

} // namespace
} // namespace qc::editorui::test
