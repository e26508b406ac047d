#include "editorui/model/DrawerPlacement.h"

#include "editorui/model/CoachTips.h"
#include "editorui/model/TimelineGeometry.h"
#include "editorui/model/TimelineHover.h"

#include "../../editor/operations/OperationsSupport.h"

namespace qc::editorui {
namespace {

using editor::EditorSelection;
using editor::test::Editor;
using editor::test::block;
using editor::test::cutEdit;

TEST(DrawerPlacement, PlacesBesideTheItem)
{
    struct Case {
        const char* what;
        double measured;
        double scrollX;
        std::optional<std::pair<double, double>> span;
        double left;
        std::optional<double> pointer;
    } cases[] = {
        {"before the first measurement: as wide as the lanes", 0, 0, std::pair{2.0, 3.0}, 0, 250 - 0},
        {"middle: 14 pt left of the item", 400, 0, std::pair{4.0, 5.0}, 386, 450 - 386},
        {"very left: at the lanes' edge", 400, 0, std::pair{0.1, 1.0}, 0, 55},
        {"near the right end: pushed in, pointer 18 pt from its end", 400, 0, std::pair{9.9, 10.0}, 600, 382},
        {"scrolled out of view: no pointer", 400, 2000, std::pair{1.0, 2.0}, 0, std::nullopt},
        {"a cut is an instant: pointer kept 18 pt in", 400, 0, std::pair{5.0, 5.0}, 486, 18},
        {"no span", 400, 0, std::nullopt, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto place = placeDrawer(1000, c.measured, c.scrollX, 100, c.span);
        EXPECT_DOUBLE_EQ(place.left, c.left) << c.what;
        EXPECT_EQ(place.pointerX.has_value(), c.pointer.has_value()) << c.what;
        if (place.pointerX && c.pointer) {
            EXPECT_DOUBLE_EQ(*place.pointerX, *c.pointer) << c.what;
        }
        EXPECT_LE(place.left + place.width, 1000) << c.what;
    }
}

TEST(DrawerPlacement, LaneFollowsTheSelection)
{
    Editor editor;
    editor->setCuts({cutEdit(40, 45)});
    editor.settle();
    editor->setZooms({block(2, 6, "a")});
    editor.settle();
    const auto zoomId = editor->zooms()[0].id;
    editor->select(EditorSelection::zoom(zoomId));
    EXPECT_EQ(drawerLane(*editor), zoomLane);
    const auto span = *selectionSpan(*editor);
    EXPECT_NEAR(span.first, 2, 1e-9);
    EXPECT_NEAR(span.second, 6, 1e-9);

    // The block goes: the drawer closes though the editor still wants it.
    editor->undo();
    editor.settle();
    ASSERT_TRUE(editor->zooms().empty());
    ASSERT_EQ(editor->cuts().size(), 1u);
    EXPECT_FALSE(drawerLane(*editor));

    // A cut is the one output instant where the removed part was.
    editor->select(EditorSelection::cut(editor->cuts()[0].id));
    EXPECT_EQ(drawerLane(*editor), clipLane);
    const auto cut = *selectionSpan(*editor);
    EXPECT_DOUBLE_EQ(cut.first, cut.second);
    EXPECT_NEAR(cut.first, 40, 0.05);

    // A webcam section of a recording without a webcam file has no drawer.
    CameraSection section;
    editor->setCameraSections({section});
    editor->select(EditorSelection::cameraSection(section.id));
    EXPECT_FALSE(drawerLane(*editor));

    // Path mode shows the path drawer instead.
    editor->select(EditorSelection::cut(editor->cuts()[0].id));
    editor->setKeyframeMode(true);
    EXPECT_FALSE(drawerLane(*editor));
}

TEST(CoachTips, TipsAndTheirLimit)
{
    Editor editor;
    // The shared recording: two clicks, two bursts of typing, no zooms, not polished.
    editor->setZooms({});
    editor.settle();
    auto tips = coachTips(*editor);
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].text, "2 stretches of typing at real speed");
    EXPECT_EQ(tips[1].text, "No zooms yet \u00b7 2 clicks recorded");
    EXPECT_EQ(tips[2].text, "Cursor not polished");
    // No "mic" track: never the subtitles tip.
    for (std::size_t limit : {2u, 1u, 0u})
        EXPECT_EQ(coachTips(*editor, limit), std::vector(tips.begin(), tips.begin() + limit));

    // Fixing one takes its tip away.
    runCoachTip(*editor, CoachTip::Kind::typing);
    editor.settle();
    tips = coachTips(*editor);
    ASSERT_FALSE(tips.empty());
    EXPECT_NE(tips[0].kind, CoachTip::Kind::typing);
}

TEST(TimelineHover, GhostZoomOnEmptyZoomLane)
{
    Editor editor;
    editor->setZooms({block(20, 24, "a")});
    editor->setTypingEdits({});
    editor.settle();
    // Empty stretch of the zoom lane: the proposed 4 s block from t - 0.5, previewed eased in.
    auto show = hoverShow(*editor, 10, true);
    ASSERT_TRUE(show.ghost);
    EXPECT_NEAR(show.ghost->start, 9.5, 1e-6);
    EXPECT_NEAR(show.ghost->end, 13.5, 1e-6);
    EXPECT_NEAR(show.previewAt, 9.5 + std::min(2.0, show.ghost->ease), 1e-6);
    // Right where a block ends the camera is already in: the start is previewed.
    show = hoverShow(*editor, 24.5, true);
    ASSERT_TRUE(show.ghost);
    EXPECT_NEAR(show.previewAt, 24, 1e-6);
    // Over a block, or over another lane: the frame under the pointer.
    for (auto [t, overZoom] : {std::pair{22.0, true}, std::pair{10.0, false}}) {
        show = hoverShow(*editor, t, overZoom);
        EXPECT_FALSE(show.ghost);
        EXPECT_DOUBLE_EQ(show.previewAt, t);
    }
    applyHover(*editor, 10, true);
    EXPECT_TRUE(editor->ghostZoom());
    EXPECT_EQ(editor->hoverOutputTime(), std::optional(10.0));
    applyHover(*editor, std::nullopt, true);
    EXPECT_FALSE(editor->ghostZoom());
    EXPECT_FALSE(editor->hoverOutputTime());
}

} // namespace
} // namespace qc::editorui
