/*
 * Checks the two kinds of stretches laid along the recording: camera sections, which follow each
 * other without gaps and end where the next one starts, and cursor hides, which stand apart and
 * must not overlap. The tests set a known list, make one edit and compare the list, mostly at the
 * limits where an edit is clamped or refused. Hides are measured in output time, so the cases with
 * a cut need a settled time map before they move anything.
 */
#include "OperationsSupport.h"

namespace qc::editor::test {
namespace {

// The id comes from the name, so sections made with the same name compare as the same section
// across calls.
CameraSection cameraSection(double start, CameraSection::Mode mode, const std::string& name, bool cut = false)
{
    CameraSection s;
    s.id = Uuid::fromName(name);
    s.start = start;
    s.mode = mode;
    s.cut = cut;
    return s;
}

CursorHide hide(double start, double end, const std::string& name)
{
    return CursorHide{Uuid::fromName(name), start, end};
}

std::vector<double> starts(const std::vector<CameraSection>& sections)
{
    std::vector<double> result;
    for (const auto& s : sections)
        result.push_back(s.start);
    return result;
}

TEST(WebcamSectionTest, SplittingCopiesTheModeButNeverTheCutFlagAndKeepsATenthFromEachEnd)
{
    Editor editor;
    using M = CameraSection::Mode;
    const auto base = std::vector{cameraSection(0, M::picture, "a"), cameraSection(20, M::split, "b", true)};
    // Refused times: exactly 0.1 s after a section's start, exactly 0.1 s before the end of the
    // recording, and 0.05 s before the next section. The distance must be more than a tenth, which
    // is why 20.11 works below.
    for (double t : {20.1, editor->duration() - 0.1, 19.95}) {
        editor->setCameraSections(base);
        editor->splitCamera(t);
        EXPECT_EQ(editor->cameraSections().size(), 2u) << t;
    }
    editor->setCameraSections(base);
    editor->splitCamera(20.11);
    ASSERT_EQ(editor->cameraSections().size(), 3u);
    const auto made = editor->cameraSections()[2];
    EXPECT_EQ(made.start, 20.11);
    EXPECT_EQ(made.mode, M::split);
    EXPECT_FALSE(made.cut);
    EXPECT_EQ(editor->selectedCameraSection(), made);
    // A section stores no end of its own: the split shortens the one before it, and the last runs
    // to the end of the recording.
    EXPECT_EQ(editor->end(editor->cameraSections()[1]), 20.11);
    EXPECT_EQ(editor->end(made), editor->duration());

    // Without a time and away from the timeline: at the playhead.
    editor->seekToSource(30);
    editor->splitCamera();
    EXPECT_EQ(starts(editor->cameraSections()), (std::vector<double>{0, 20, 20.11, 30}));

    // Writing a section that has gone changes nothing.
    auto stale = made;
    // Merging removes the section, so the copy's id no longer matches any. Replacing must not add
    // it again.
    editor->mergeCameraSection(made.id);
    stale.mode = M::hidden;
    const auto sections = editor->cameraSections();
    editor->replaceCameraSection(stale);
    EXPECT_EQ(editor->cameraSections(), sections);
}

TEST(WebcamSectionTest, CutsMoveBetweenTheirNeighboursAndMergingJoinsSections)
{
    Editor editor;
    using M = CameraSection::Mode;
    const auto a = cameraSection(0, M::picture, "a");
    const auto b = cameraSection(10, M::fullscreen, "b");
    const auto c = cameraSection(20, M::hidden, "c");
    struct Move {
        Uuid id;
        double to;
        std::vector<double> expected;
    };
    // The first section always starts at 0 and ignores the move. The others stay 0.1 s away from
    // their neighbours: b, between 0 and 20, stops at 0.1 and 19.9, and c stops 0.1 s before the
    // end.
    for (const auto& m : std::vector<Move>{{a.id, 5, {0, 10, 20}},
                                           {b.id, -4, {0, 0.1, 20}},
                                           {b.id, 25, {0, 19.9, 20}},
                                           {c.id, 200, {0, 10, editor->duration() - 0.1}}}) {
        editor->setCameraSections({a, b, c});
        editor->moveCameraCut(m.id, m.to);
        const auto got = starts(editor->cameraSections());
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], m.expected[i], 1e-9) << m.to;
    }
    // Squeezed to 0.2 s: it cannot move.
    editor->setCameraSections({a, cameraSection(10, M::split, "s"), cameraSection(10.1, M::picture, "t"),
                               cameraSection(10.2, M::hidden, "u")});
    // The neighbours at 10 and 10.2 leave 10.1 as the one allowed start, so asking for 10.15
    // changes nothing.
    editor->moveCameraCut(Uuid::fromName("t"), 10.15);
    EXPECT_EQ(editor->cameraSections()[2].start, 10.1);

    editor->setCameraSections({a, b, c});
    // A section normally merges into the one before it. The first has none, so the next section
    // takes over its start at 0.
    editor->mergeCameraSection(a.id);
    ASSERT_EQ(editor->cameraSections().size(), 2u);
    EXPECT_EQ(editor->cameraSections()[0].id, b.id);
    EXPECT_EQ(editor->cameraSections()[0].start, 0);
    editor->setSelection(EditorModel::Selection::cameraSection(c.id));
    editor->deleteSelection();
    EXPECT_EQ(editor->cameraSections(), (std::vector{CameraSection{b.id, 0, M::fullscreen, false}}));
    // The last remaining section cannot be merged away, since the camera needs one from 0 on.
    editor->mergeCameraSection(b.id);
    EXPECT_EQ(editor->cameraSections().size(), 1u);
}

TEST(PointerHideTest, AHideIsFittedIntoTheRoomAroundThePoint)
{
    Editor editor;
    const double end = editor->timeMap()->outputDuration();
    struct Case {
        std::vector<CursorHide> hides;
        double at;
        double length;
        std::optional<std::pair<double, double>> expected;
    };
    // A hide needs at least 0.3 s of room: 10 to 10.29 is refused, while 10 to 10.3 is filled
    // although 2 s were asked for. A point inside a hide is refused, but a hide's end counts as
    // free. The end of the recording acts like a next hide, so the last case shifts back to keep
    // its 2 s.
    const std::vector<Case> cases{
        {{}, 10, 2, std::pair(10.0, 12.0)},
        // Near the next hide it shifts back instead of getting shorter.
        {{hide(12, 14, "n")}, 11.5, 1, std::pair(11.0, 12.0)},
        {{hide(8, 10, "p"), hide(10.29, 12, "n")}, 10, 2, std::nullopt},
        {{hide(8, 10, "p"), hide(10.3, 12, "n")}, 10, 2, std::pair(10.0, 10.3)},
        {{hide(8, 10, "p")}, 9, 2, std::nullopt},
        {{hide(8, 10, "p")}, 10, 2, std::pair(10.0, 12.0)},
        {{}, end - 0.5, 2, std::pair(end - 2, end)},
    };
    for (const auto& c : cases) {
        editor->setCursorHides(c.hides);
        // Cleared for each case, so a message left by an earlier one cannot satisfy the check.
        editor->setStatus(std::nullopt);
        editor->addCursorHide(c.at, c.length);
        if (!c.expected) {
            EXPECT_EQ(editor->status(), "No room to hide the cursor there.") << c.at;
            EXPECT_EQ(editor->cursorHides(), c.hides);
            continue;
        }
        ASSERT_EQ(editor->cursorHides().size(), c.hides.size() + 1) << c.at;
        // The new hide is selected, and its id finds it wherever it was placed among its
        // neighbours.
        const auto id = editor->selectedCursorHideID();
        ASSERT_TRUE(id);
        auto made = *std::find_if(editor->cursorHides().begin(), editor->cursorHides().end(), [&](const CursorHide& h) { return h.id == *id; });
        EXPECT_NEAR(made.start, c.expected->first, 1e-9) << c.at;
        EXPECT_NEAR(made.end, c.expected->second, 1e-9) << c.at;
    }
}

TEST(PointerHideTest, DragsKeepTheOutputLengthAndStopAtTheNeighbours)
{
    Editor editor;
    const auto p = hide(2, 4, "p");
    const auto h = hide(10, 12, "h");
    const auto n = hide(20, 22, "n");
    const std::vector<CursorHide> atStart{p, h, n};
    using E = EditorModel::Edge;
    struct Case {
        std::optional<E> edge; // none: a move
        double offset;
        std::pair<double, double> expected;
    };
    // Offsets apply to the hide as it was at the start, 10 to 12. A move stops at the neighbours
    // with its length kept, so 20 gives 18 to 20. A resize moves one edge, up to a neighbour or
    // until 0.3 s are left: the leading edge with 5 would reach 15 and stops at 11.7.
    for (const auto& c : std::vector<Case>{{std::nullopt, -20, {4, 6}},
                                           {std::nullopt, 20, {18, 20}},
                                           {std::nullopt, 3, {13, 15}},
                                           {E::trailing, -5, {10, 10.3}},
                                           {E::trailing, 30, {10, 20}},
                                           {E::leading, -30, {4, 12}},
                                           {E::leading, 5, {11.7, 12}}}) {
        editor->setCursorHides(atStart);
        if (c.edge)
            editor->resizeCursorHide(h.id, *c.edge, atStart, c.offset);
        else
            editor->moveCursorHide(h.id, atStart, c.offset);
        EXPECT_NEAR(editor->cursorHides()[1].start, c.expected.first, 1e-9) << c.offset;
        EXPECT_NEAR(editor->cursorHides()[1].end, c.expected.second, 1e-9) << c.offset;
    }

    // Across a cut a moved hide keeps its output length; its recording span grows.
    editor->setCuts({cutEdit(14, 16)});
    // The move is worked out with the time map, which has the cut once the rebuild has run.
    editor.settle();
    editor->setCursorHides(atStart);
    // The start moves to 13, and 2 s of output follow: 1 s up to the cut at 14 and 1 s after it
    // from 16, so the end is at 17 in the recording.
    editor->moveCursorHide(h.id, atStart, 3);
    EXPECT_NEAR(editor->cursorHides()[1].start, 13, 1e-6);
    EXPECT_NEAR(editor->cursorHides()[1].end, 17, 1e-6);

    // Esc during a move puts the hide back and keeps a hide added meanwhile.
    editor->setCursorHides(atStart);
    editor->beginDrag({});
    editor->moveCursorHide(h.id, atStart, 3);
    // Adds a hide in the middle of the drag. Escape must put back the dragged hide by itself;
    // restoring the whole list from the start would lose this one and leave three.
    auto hides = editor->cursorHides();
    hides.push_back(hide(40, 41, "added"));
    editor->setCursorHides(hides);
    editor.desktop->pressEscape();
    EXPECT_TRUE(editor->endDrag());
    ASSERT_EQ(editor->cursorHides().size(), 4u);
    EXPECT_EQ(editor->cursorHides()[1], h);
}

} // namespace
} // namespace qc::editor::test
