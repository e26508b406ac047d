// The agent-at-work cover follows the agent's marker file, and the look column's rail offers
// the panels the recording has and opens and closes the shared card.
#include "WindowFixture.h"

#include "editorui/model/LookRail.h"
#include "editorui/window/AgentCover.h"
#include "editorui/window/LookColumn.h"
#include "support/EventLoop.h"
#include "ui-kit/common/PlainText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <fstream>

namespace qc::editorui::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EditorWindowTest, TheAgentCoverComesWithTheMarkerAndGoesAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(window->cover()->isVisible());
    const fs::path marker = project.folder / std::string(RecordingProject::agentWorkingMarkerName);
    std::ofstream(marker) << R"({"label":"Adding zooms","agent":"Claude"})";
    ASSERT_TRUE(spinUntil([&] { return window->cover()->isVisible(); }));
    EXPECT_EQ(window->cover()->title()->text(), QStringLiteral("Claude is doing its magic"));
    EXPECT_EQ(window->cover()->detail()->text(), QStringLiteral("Adding zooms\u2026"));
    EXPECT_EQ(window->cover()->geometry().height(), window->height() - window->cover()->geometry().top());
    // The headline keeps to one line in a window of the opening size.
    const QLabel* title = window->cover()->title();
    EXPECT_LT(title->height(), 2 * title->fontMetrics().lineSpacing());
    EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    keepScreenshot(window->grab().toImage(), "agent-cover");

    // Clicks on the cover reach nothing beneath it.
    QTest::mouseClick(window->cover(), Qt::LeftButton, {}, window->cover()->rect().topLeft() + QPoint(200, 100));
    EXPECT_FALSE(editor().isPlaying());

    QElapsedTimer gone;
    fs::remove(marker);
    gone.start();
    ASSERT_TRUE(spinUntil([&] { return !window->cover()->isVisible(); }));
    EXPECT_GE(gone.elapsed(), 1200) << "the cover stays a moment after the marker goes";

    // "Show the editor" hides a cover at once, though the marker is still there.
    std::ofstream(marker) << R"({"label":"Cutting"})";
    ASSERT_TRUE(spinUntil([&] { return window->cover()->isVisible(); }));
    EXPECT_EQ(window->cover()->title()->text(), QStringLiteral("Your AI agent is doing its magic"));
    window->cover()->showEditor()->click();
    EXPECT_FALSE(window->cover()->isVisible());
}

TEST_F(EditorWindowTest, TheRailOffersWhatTheRecordingHasAndTogglesTheCard)
{
    setShowsLookPanels(false);
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    ASSERT_NO_FATAL_FAILURE(open(spec));
    LookColumn* look = window->look();
    EXPECT_EQ(look->offered(), (std::vector<LookPanel>{LookPanel::canvas, LookPanel::cursor, LookPanel::audio,
                                                        LookPanel::subtitles, LookPanel::transcript}));
    EXPECT_FALSE(look->cardOpen());
    EXPECT_EQ(look->button(LookPanel::webcam), nullptr);

    QTest::mouseClick(look->button(LookPanel::audio), Qt::LeftButton);
    EXPECT_TRUE(look->cardOpen());
    EXPECT_TRUE(showsLookPanels());
    EXPECT_EQ(look->panel(), LookPanel::audio);
    EXPECT_EQ(look->button(LookPanel::audio)->toolTip(), plainToolTip(QStringLiteral("Hide Audio")));
    keepScreenshot(window->grab().toImage(), "look-card");
    // The active button closes the card and keeps its panel.
    QTest::mouseClick(look->button(LookPanel::audio), Qt::LeftButton);
    EXPECT_FALSE(look->cardOpen());
    EXPECT_EQ(look->panel(), LookPanel::audio);

    // The lane budget is the content's height less 320 points, and follows the window.
    // Each size is waited for as the window manager gives it, and the budget as the window's
    // layout follows.
    window->resize(1280, 900);
    EXPECT_TRUE(spinUntil([&] { return window->height() == 900; })) << window->height();
    const int content = window->height() - 44;
    qc::test::waitUntilSettled([&] { return window->lanesBudget() == content - 320; }, 20);
    EXPECT_EQ(window->lanesBudget(), content - 320);
    window->resize(1280, 1000);
    EXPECT_TRUE(spinUntil([&] { return window->height() == 1000; })) << window->height();
    qc::test::waitUntilSettled([&] { return window->lanesBudget() == content + 100 - 320; }, 20);
    EXPECT_EQ(window->lanesBudget(), content + 100 - 320);
}

TEST_F(EditorWindowTest, TheCardsChoiceReachesASecondWindow)
{
    setShowsLookPanels(false);
    ASSERT_NO_FATAL_FAILURE(open());
    qc::test::TempDir otherDir;
    auto made = fixtures::makeFixturePackage(otherDir.path());
    ASSERT_TRUE(made) << made.error();
    auto opened = EditorWindow::open(*made, host);
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<EditorWindow> other(opened.value());
    other->resize(1280, 860);
    other->show();
    ASSERT_TRUE(spinUntil([&] { return other->editor()->timeMap().has_value(); }));
    ASSERT_FALSE(other->look()->cardOpen());

    // Opened from this window's rail, then closed as the menu's shortcut does it.
    QTest::mouseClick(window->look()->button(LookPanel::canvas), Qt::LeftButton);
    ASSERT_TRUE(window->look()->cardOpen());
    EXPECT_TRUE(spinUntil([&] { return other->look()->cardOpen(); })) << "the other window's card stayed closed";
    setShowsLookPanels(false);
    EXPECT_TRUE(spinUntil([&] { return !other->look()->cardOpen() && !window->look()->cardOpen(); }));

    // The other window's rail does what it shows: a click on a button opens its card.
    QTest::mouseClick(other->look()->button(LookPanel::cursor), Qt::LeftButton);
    EXPECT_TRUE(other->look()->cardOpen());
    EXPECT_TRUE(spinUntil([&] { return window->look()->cardOpen(); }));

    std::weak_ptr<editor::EditorModel> model = other->editor();
    other.reset();
    EXPECT_TRUE(spinUntil([&] { return model.expired(); }));
    setShowsLookPanels(false);
}

TEST(LookRailRules, PanelsByWhatTheRecordingHas)
{
    EXPECT_EQ(offeredPanels({}), (std::vector<LookPanel>{LookPanel::canvas, LookPanel::cursor, LookPanel::audio}));
    EXPECT_EQ(offeredPanels({true, true, false}), (std::vector<LookPanel>{LookPanel::text, LookPanel::canvas,
                                                                          LookPanel::cursor, LookPanel::webcam,
                                                                          LookPanel::audio}));
    EXPECT_EQ(effectivePanel(LookPanel::webcam, offeredPanels({})), LookPanel::cursor);
    EXPECT_EQ(panelFromRaw("audio"), LookPanel::audio);
    EXPECT_EQ(panelFromRaw("Audio"), std::nullopt);
    EXPECT_EQ(panelFromRaw(""), std::nullopt);
}

} // namespace
} // namespace qc::editorui::test
