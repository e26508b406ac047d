/*
 * Tests picking words of a screenshot to highlight, first through TextPick alone, then through the
 * overlay widget and the text panel. The scenes write a known grid of thirteen words into the
 * project, and the helpers turn word numbers into overlay points, so a test can say "drag from
 * word 12 to word 7". A drag is fed as dragChanged(start, current) calls closed by dragEnded, and
 * its result is read back from the model's highlights.
 */
#include "PanelFixture.h"

#include "editorui/model/TextPick.h"
#include "editorui/panels/TextPanel.h"
#include "editorui/panels/TextPickOverlay.h"
#include "ui-kit/common/LimitedText.h"

#include <QKeyEvent>
#include <QTest>

namespace qc::editorui {
namespace {

using namespace std::chrono_literals;

// Thirteen words: six on each of the first two lines, one on the third.
void writeWords(const RecordingProject& project)
{
    nlohmann::json words = nlohmann::json::array();
    for (int i = 0; i < 13; ++i)
        words.push_back({{"text", "w" + std::to_string(i)}, {"line", i / 6}, {"x", 0.05 + 0.15 * (i % 6)}, {"w", 0.1}});
    const nlohmann::json text = {{"lines",
                                  {{{"x", 0.05}, {"y", 0.2}, {"w", 0.9}, {"h", 0.1}},
                                   {{"x", 0.05}, {"y", 0.4}, {"w", 0.9}, {"h", 0.1}},
                                   {{"x", 0.05}, {"y", 0.6}, {"w", 0.9}, {"h", 0.1}}}},
                                 {"words", words}};
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read right after the function returns.
    std::ofstream(project.url(RecordingProject::DataFile::image)) << text.dump();
}

// The picture fills a 320 x 180 overlay at twice its size.
constexpr QSizeF kView{320, 180};

// The centre of word i in overlay points. It must follow the grid of writeWords: word 8 gives
// (0.40 * 320, 0.45 * 180) = (128, 81).
QPointF onWord(int i)
{
    return {(0.10 + 0.15 * (i % 6)) * kView.width(), (0.25 + 0.2 * (i / 6)) * kView.height()};
}

QPointF at(double x, double y)
{
    return {x * kView.width(), y * kView.height()};
}

// Keeps the model's list order and does not sort, so expectations also pin where a new highlight
// lands in the list.
std::vector<std::pair<int, int>> ranges(const editor::EditorModel& m)
{
    std::vector<std::pair<int, int>> out;
    for (const TextHighlight& h : m.highlights())
        out.emplace_back(h.first, h.last);
    return out;
}

// The target has no tie to the pick, so a drag can notice this key only through something that
// sees events application-wide, such as an event filter on the application.
void pressEscape()
{
    QObject target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
}

// The pick is declared after the editor because it is built from the editor's model, and so it is
// also destroyed first. The view size has to be set before points can be matched to words.
struct PickScene {
    test::PanelEditor editor{test::PanelEditor::small(), true, nullptr, writeWords};
    TextPick pick{editor.model};
    PickScene() { pick.setViewSize(kView); }
};

TEST(TextPickTest, HoverFindsTheWordWithinReach)
{
    PickScene scene;
    auto& pick = scene.pick;
    ASSERT_TRUE(pick.isActive());
    EXPECT_EQ(pick.pictureRect(), QRectF(QPointF(0, 0), kView));
    struct Case {
        const char* what;
        std::optional<QPointF> point;
        std::optional<int> word;
    };
    // These rows bracket the sideways reach. Word 11 ends at 0.90 and is still found from 0.92,
    // while 0.94, 0.04 past the end of word 5, finds nothing.
    const Case cases[] = {
        {"on a word", onWord(1), 1},
        {"0.015 past its right edge", at(0.315, 0.25), 1},
        {"0.02 right of the last word of a line", at(0.92, 0.45), 11},
        {"0.04 away from every word", at(0.94, 0.25), std::nullopt},
        {"below the text", at(0.5, 0.95), std::nullopt},
        {"a word again", onWord(12), 12},
        {"out of the overlay", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        pick.hover(c.point);
        EXPECT_EQ(pick.hovered(), c.word) << c.what;
    }
    // The outlines: one per word, the hovered one marked.
    pick.hover(onWord(4));
    const auto outlines = pick.outlines();
    ASSERT_EQ(outlines.size(), 13u);
    EXPECT_TRUE(outlines[4].hovered);
    EXPECT_FALSE(outlines[3].hovered);
    // An outline starts one point outside its word: word 0 begins at 16, its outline at 15.
    EXPECT_NEAR(outlines[0].rect.left(), 0.05 * 320 - 1, 1e-9);
}

TEST(TextPickTest, DragsClicksMissesAndEscape)
{
    PickScene scene;
    auto& pick = scene.pick;
    auto& m = *scene.editor.model;

    // A click on a word highlights that word.
    pick.dragChanged(onWord(3), onWord(3));
    // The pair runs from the word where the drag began to the one it is on now, so a backwards
    // drag reads {12, 7}. The stored highlight is put in order, as {7, 12}.
    EXPECT_EQ(pick.drag(), (std::pair{3, 3}));
    pick.dragEnded();
    EXPECT_EQ(ranges(m), (std::vector<std::pair<int, int>>{{3, 3}}));

    // Backwards from word 12 to word 7: the drag shows 7...12 meanwhile. No word is hovered.
    pick.hover(onWord(2));
    pick.dragChanged(onWord(12), onWord(12));
    pick.dragChanged(onWord(12), onWord(7));
    EXPECT_EQ(pick.drag(), (std::pair{12, 7}));
    EXPECT_EQ(pick.hovered(), std::nullopt);
    pick.hover(onWord(2));
    EXPECT_EQ(pick.hovered(), std::nullopt) << "no hover during a drag";
    // One rectangle a line: words 7 to 11 on the second, word 12 on the third.
    EXPECT_EQ(pick.dragRects().size(), 2u);
    pick.dragEnded();
    EXPECT_EQ(ranges(m), (std::vector<std::pair<int, int>>{{3, 3}, {7, 12}}));

    // Past the end of the text the nearest word is the end, however far away.
    pick.dragChanged(onWord(9), onWord(9));
    // The reach limits where a drag may start, not where it goes: x = 1.5 is outside the overlay
    // and still resolves to word 11, the last on that line.
    pick.dragChanged(onWord(9), at(1.5, 0.45));
    EXPECT_EQ(pick.drag(), (std::pair{9, 11}));
    pick.dragEnded();
    EXPECT_EQ(ranges(m), (std::vector<std::pair<int, int>>{{3, 3}, {9, 11}})) << "replacing the one it overlaps";

    // Starting away from every word: nothing, even over words, until the drag ends.
    m.setHighlights({});
    pick.dragChanged(at(0.5, 0.9), at(0.5, 0.9));
    EXPECT_TRUE(pick.dragMissed());
    pick.dragChanged(at(0.5, 0.9), onWord(2));
    EXPECT_EQ(pick.drag(), std::nullopt);
    pick.dragEnded();
    EXPECT_FALSE(pick.dragMissed());
    EXPECT_TRUE(m.highlights().empty());

    // Esc: the drag's range goes at once, the rest of the drag is ignored, the release adds
    // nothing, and the next drag works.
    pick.dragChanged(onWord(0), onWord(0));
    pick.dragChanged(onWord(0), onWord(2));
    pressEscape();
    EXPECT_EQ(pick.drag(), std::nullopt);
    EXPECT_TRUE(pick.dragRects().empty());
    pick.dragChanged(onWord(0), onWord(4));
    EXPECT_EQ(pick.drag(), std::nullopt);
    pick.dragEnded();
    EXPECT_TRUE(m.highlights().empty());
    EXPECT_FALSE(m.isDragging());
    pick.dragChanged(onWord(1), onWord(2));
    pick.dragEnded();
    EXPECT_EQ(ranges(m), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(TextPickTest, HighlightsKeepTheirNumbersByListPosition)
{
    PickScene scene;
    auto& m = *scene.editor.model;
    std::vector<TextHighlight> list(3);
    // The words are numbered 0 to 12. This entry is skipped when drawing but still uses up number
    // 1, so the marks that remain are numbered 2 and 3.
    list[0].first = 50, list[0].last = 60; // outside the words: drawn with neither tint nor badge
    list[1].first = 0, list[1].last = 1;
    list[2].first = 5, list[2].last = 6;   // over two lines
    m.setHighlights(list);
    const auto marked = scene.pick.highlights();
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].number, 2);
    EXPECT_EQ(marked[1].number, 3);
    EXPECT_EQ(marked[1].rects.size(), 2u);
    EXPECT_EQ(marked[0].badge, marked[0].rects.front().topLeft());
    EXPECT_NEAR(marked[0].badge.x(), 0.05 * 320, 1e-9);
}

TEST(TextPickTest, TheOverlayPicksWithThePointerAndTheKeyboard)
{
    test::PanelEditor editor{test::PanelEditor::small(), true, nullptr, writeWords};
    auto& m = *editor.model;
    TextPickOverlay overlay(editor.model);
    overlay.resize(kView.toSize());
    overlay.show();
    ASSERT_FALSE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));

    QTest::mousePress(&overlay, Qt::LeftButton, {}, onWord(1).toPoint());
    QTest::mouseMove(&overlay, onWord(3).toPoint());
    EXPECT_EQ(overlay.pick().drag(), (std::pair{1, 3}));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, onWord(3).toPoint());
    EXPECT_EQ(ranges(m), (std::vector<std::pair<int, int>>{{1, 3}}));

    // The tint shows at 0.4 whatever strength the video uses.
    auto settings = m.highlightSettings();
    settings.color.a = 0.2;
    m.setHighlightSettings(settings);
    const QImage drawn = overlay.grab().toImage();
    // A point in the gap between words 1 and 2 (0.30 to 0.35), so it shows that the tint runs
    // across gaps. Points are scaled to the pixels of the grabbed image; 0.4 * 255 = 102 is the
    // alpha expected there.
    const QPoint inside = at(0.325, 0.25).toPoint() * drawn.devicePixelRatio();
    EXPECT_NEAR(qAlpha(drawn.pixel(inside)), 102, 3);
    test::keepScreenshot(overlay, "text-pick-overlay");

    // From the keyboard: to word 6, stretch to word 8, add.
    overlay.setFocus();
    // Seven presses reach word 6 because the first one lands on word 0, although the pointer's
    // drag ended on word 3.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(&overlay, Qt::Key_Right);
    QTest::keyClick(&overlay, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&overlay, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&overlay, Qt::Key_Return);
    EXPECT_EQ(ranges(m), (std::vector<std::pair<int, int>>{{1, 3}, {6, 8}}));
}

TEST(TextPickTest, TheTextPanelReadsEachHighlightsWordsAndZoomsOnThem)
{
    test::PanelEditor editor{test::PanelEditor::small(), false, nullptr, writeWords};
    auto& m = *editor.model;
    std::unique_ptr<QWidget> panel(makeTextPanel(editor.model, 13, nullptr));
    panel->resize(320, 1400);
    panel->show();
    auto* zoom = test::control<QAbstractButton>(*panel, "Zoom on Each Highlight");
    ASSERT_TRUE(zoom);
    EXPECT_FALSE(zoom->isEnabled()) << "nothing to zoom on yet";

    // Given back to front; the row must still read the words in order, "w2 w3 w4".
    m.addHighlight(4, 2);
    m.addHighlight(12, 12);
    qc::test::spinEventLoop(0.01);
    auto* first = test::control<LimitedText>(*panel, "Highlight 1");
    auto* second = test::control<LimitedText>(*panel, "Highlight 2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(), "w2 w3 w4");
    EXPECT_EQ(second->text(), "w12");
    ASSERT_TRUE(zoom->isEnabled());
    QTest::mouseClick(zoom, Qt::LeftButton);
    EXPECT_EQ(m.zooms().size(), 2u);
    EXPECT_EQ(m.status(), "Added 2 zooms. Changing the timing later doesn't move them: add them again.");
    test::keepScreenshot(*panel, "text-panel-with-words");
}

TEST(TextPickTest, NoScreenTextNoOverlay)
{
    test::PanelEditor editor;
    TextPick pick(editor.model);
    pick.setViewSize(kView);
    EXPECT_FALSE(pick.isActive());
    // This point would hit word 0 in the grid, but without words the drag leaves the model
    // untouched.
    pick.dragChanged(onWord(0), onWord(0));
    pick.dragEnded();
    EXPECT_TRUE(editor.model->highlights().empty());
    TextPickOverlay overlay(editor.model);
    overlay.resize(kView.toSize());
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
} // namespace qc::editorui
