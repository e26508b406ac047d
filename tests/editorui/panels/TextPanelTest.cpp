/*
 * Checks how highlight colours map to swatches, then drives a shown text panel over an editor
 * model. The panel test is one running story: clicks on the panel change the model, the checks
 * read both, and later steps build on the state left by earlier ones, so their order matters. The
 * panel is told of 0 words, while its highlights are put on the model directly.
 */
#include "PanelFixture.h"

#include "editorui/panels/TextPanel.h"

#include <QTest>

namespace qc::editorui {
namespace {

using namespace std::chrono_literals;
using test::control;
using test::hasVisible;
using test::showsText;

TEST(TextPanelTest, SwatchesMatchOnExactRedGreenAndBlue)
{
    struct Case {
        RGBAColor colour;
        std::optional<std::size_t> swatch;
    };
    // Alpha plays no part: the first two rows differ in it alone and both give swatch 0. The
    // fourth row's blue is one double step below 1.0, so a comparison with even a tiny tolerance
    // would match it and fail here.
    const Case cases[] = {
        {{0.7, 0.84, 1.0, 1.0}, 0},
        {{0.7, 0.84, 1.0, 0.5}, 0},
        {{1.0, 0.76, 0.45, 1.0}, 4},
        {{0.7, 0.84, 0.9999999999999999, 1.0}, std::nullopt},
        {{0.62, 0.93, 0.5800000000000001, 1.0}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(matchingSwatch(c.colour), c.swatch) << c.colour.b;
    EXPECT_EQ(matchingSwatch(HighlightSettings().color), 0u) << "the default colour is the first swatch";
}

TEST(TextPanelTest, HighlightsAreListedRemovedAndColoured)
{
    test::PanelEditor editor(test::PanelEditor::small(), false);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    std::vector<TextHighlight> three(3);
    for (int i = 0; i < 3; ++i) three[std::size_t(i)].first = three[std::size_t(i)].last = i;
    m.setHighlights(three);
    editor.clock->advance(500ms);
    std::unique_ptr<QWidget> panel(makeTextPanel(editor.model, 0, nullptr));
    panel->resize(320, 1200);
    panel->show();
    EXPECT_TRUE(showsText(*panel, "No text was found in this image."));
    EXPECT_TRUE(showsText(*panel, "3"));
    EXPECT_TRUE(showsText(*panel, "30 chars/s"));

    // Removing the second renumbers the third.
    const auto removers = [&] {
        // Searched afresh on each call, since a removal changes the rows and buttons found earlier
        // may be gone.
        std::vector<QAbstractButton*> found;
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->accessibleName() == "Remove this highlight" && b->isVisibleTo(panel.get())) found.push_back(b);
        return found;
    };
    ASSERT_EQ(removers().size(), 3u);
    QTest::mouseClick(removers()[1], Qt::LeftButton);
    qc::test::spinEventLoop(0.01);
    ASSERT_EQ(m.highlights().size(), 2u);
    EXPECT_EQ(m.highlights()[1].id, three[2].id);
    EXPECT_FALSE(showsText(*panel, "3"));
    EXPECT_EQ(removers().size(), 2u);

    // The colour: a preset's red, green and blue keep its swatch whatever the alpha; pressing
    // it stores the preset whole.
    EXPECT_TRUE(control<QAbstractButton>(*panel, "Highlight color 1")->isChecked());
    HighlightSettings s = m.highlightSettings();
    s.color.a = 0.5;
    m.setHighlightSettings(s);
    EXPECT_TRUE(control<QAbstractButton>(*panel, "Highlight color 1")->isChecked());
    QTest::mouseClick(control<QAbstractButton>(*panel, "Highlight color 1"), Qt::LeftButton);
    EXPECT_EQ(m.highlightSettings().color.a, 1);
    QTest::mouseClick(control<QAbstractButton>(*panel, "Highlight color 3"), Qt::LeftButton);
    // Swatch names count from 1 and presets from 0, so "Highlight color 3" is
    // highlightPresets()[2].
    EXPECT_EQ(m.highlightSettings().color, highlightPresets()[2]);
    EXPECT_FALSE(control<QAbstractButton>(*panel, "Highlight color 1")->isChecked());

    // "Remove All" empties the list as one undo step and then hides itself.
    editor.clock->advance(500ms);
    QTest::mouseClick(control<QAbstractButton>(*panel, "Remove All"), Qt::LeftButton);
    EXPECT_TRUE(m.highlights().empty());
    EXPECT_FALSE(hasVisible(*panel, "Remove All"));
    editor.clock->advance(500ms);
    m.undo();
    // Two come back, not three: the undo reverses "Remove All" and leaves the earlier single
    // removal in place.
    EXPECT_EQ(m.highlights().size(), 2u);
    EXPECT_TRUE(hasVisible(*panel, "Remove All"));
}

} // namespace
} // namespace qc::editorui
