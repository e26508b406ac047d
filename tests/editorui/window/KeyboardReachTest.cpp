// The editor window as a keyboard and screen-reader user meets it: the Tab walk from the
// window's focus reaches every control, and every control has a name.
#include "WindowFixture.h"

#include "editorui/model/LookRail.h"
#include "editorui/window/LookColumn.h"
#include "support/EventLoop.h"
#include "support/KeyboardReach.h"

#include <QAbstractButton>
#include <QPushButton>

#include <cstdio>

namespace qc::editorui::test {
namespace {

TEST_F(EditorWindowTest, TheTabWalkReachesAndNamesEveryControl)
{
    fixtures::FixtureSpec spec;
    spec.micSound = true;
    // The card's open state is a setting every editor window shares, which an earlier case may
    // have left open: the window opens with it closed, so the rail's press opens it.
    setShowsLookPanels(false);
    ASSERT_NO_FATAL_FAILURE(open(spec));
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));
    window->look()->button(LookPanel::cursor)->click();
    ASSERT_TRUE(qc::test::waitUntilSettled([&] { return shownNamed(*window, QStringLiteral("Cursor size")); }, 60))
        << "the Cursor card did not open";
    const qc::test::KeyboardReach reach = qc::test::measureKeyboardReach(window.get());
    std::printf("%s\n", reach.line("editor (Cursor card open)").c_str());
    for (const auto& stop : reach.stops)
        std::printf("  stop: %s\n", stop.c_str());
    for (const auto& miss : reach.unreached)
        std::printf("  not reached: %s\n", miss.c_str());
    for (const auto& miss : reach.unnamed)
        std::printf("  no name: %s\n", miss.c_str());
    EXPECT_GT(reach.controls, 20);
    EXPECT_EQ(reach.reached, reach.controls);
    EXPECT_EQ(reach.named, reach.controls);

    // The card's controls come right after the rail, before the timeline.
    const auto at = [&](const std::string& name) {
        for (std::size_t i = 0; i < reach.stops.size(); ++i)
            if (reach.stops[i].find("'" + name + "'") != std::string::npos)
                return int(i);
        return -1;
    };
    ASSERT_GE(at("Cursor size"), 0);
    ASSERT_GE(at("Timeline"), 0);
    EXPECT_LT(at("Cursor size"), at("Timeline"));
    EXPECT_EQ(at("Cursor size"), at("Transcript") + 1) << "the card does not follow the rail";

    // A coach tip's button is met where the tip is shown, between the Audio toggle and the
    // timeline's zoom, also once the tips have changed and their buttons were made anew.
    QPushButton* polish = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == QLatin1String("Polish"))
            polish = button;
    ASSERT_TRUE(polish) << "no Polish tip";
    polish->click();
    ASSERT_TRUE(spinUntil([&] {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == QLatin1String("Polish"))
                return false;
        return true;
    })) << "the Polish tip stayed";
    ASSERT_TRUE(qc::test::waitUntilSettled([&] { return shownNamed(*window, QStringLiteral("Add subtitles")); }, 60))
        << "no Add subtitles tip after Polish";
    const qc::test::KeyboardReach tips = qc::test::measureKeyboardReach(window.get());
    const auto stopOf = [&](const std::string& stop) {
        for (std::size_t i = 0; i < tips.stops.size(); ++i)
            if (tips.stops[i].find(stop) != std::string::npos)
                return int(i);
        return -1;
    };
    for (const auto& stop : tips.stops)
        std::printf("  stop after the tips changed: %s\n", stop.c_str());
    ASSERT_GE(stopOf("'Add subtitles'"), 0);
    EXPECT_EQ(stopOf("'Add subtitles'"), stopOf("QCheckBox 'Audio'") + 1);
    EXPECT_EQ(stopOf("'Timeline zoom'"), stopOf("'Add subtitles'") + 1);

    // The Subtitles card starts with its first row, "Show subtitles".
    window->look()->button(LookPanel::subtitles)->click();
    ASSERT_TRUE(qc::test::waitUntilSettled([&] { return shownNamed(*window, QStringLiteral("Show subtitles")); }, 60))
        << "the Subtitles card did not open";
    const qc::test::KeyboardReach subtitles = qc::test::measureKeyboardReach(window.get());
    std::printf("%s\n", subtitles.line("editor (Subtitles card open)").c_str());
    std::size_t transcript = 0;
    while (transcript < subtitles.stops.size() && subtitles.stops[transcript].find("'Transcript'") == std::string::npos)
        ++transcript;
    ASSERT_LT(transcript + 1, subtitles.stops.size());
    EXPECT_NE(subtitles.stops[transcript + 1].find("Show subtitles"), std::string::npos) << subtitles.stops[transcript + 1];
    EXPECT_EQ(subtitles.reached, subtitles.controls);
    EXPECT_EQ(subtitles.named, subtitles.controls);
    for (const auto& miss : subtitles.unreached)
        std::printf("  not reached: %s\n", miss.c_str());
    for (const auto& miss : subtitles.unnamed)
        std::printf("  no name: %s\n", miss.c_str());
}

// A window opened with the Cursor card already open: Tab goes from the rail's last button into
// the card at its top, and through it as it is shown, top to bottom and left to right along a
// row, rows shown after the card was made (the ripple's colour) included.
TEST_F(EditorWindowTest, AWindowOpenedWithTheCardOpenWalksItInScreenOrder)
{
    fixtures::FixtureSpec spec;
    spec.micSound = true;  // with a narration, the rail ends in Transcript
    setShowsLookPanels(true);
    ASSERT_NO_FATAL_FAILURE(open(spec));
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));
    ASSERT_TRUE(qc::test::waitUntilSettled([&] { return shownNamed(*window, QStringLiteral("Cursor size")); }, 60))
        << "the window did not open with the Cursor card";
    CursorSettings s = editor().settings();
    ASSERT_FALSE(s.clickRipple);
    s.clickRipple = true;
    editor().setSettings(s);
    ASSERT_TRUE(qc::test::waitUntilSettled([&] { return shownNamed(*window, QStringLiteral("Ripple color")); }, 60))
        << "the ripple's colour row did not show";

    QAbstractButton* rail = window->look()->button(LookPanel::transcript);
    ASSERT_TRUE(rail);
    std::vector<QWidget*> stops;
    for (QWidget* w = rail->nextInFocusChain(); w && w != rail; w = w->nextInFocusChain()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (!window->look()->isAncestorOf(w))
            break;
        stops.push_back(w);
    }
    ASSERT_GT(stops.size(), 8u) << "the card's controls do not follow the rail";
    EXPECT_EQ(stops.front()->accessibleName().toStdString(), "Cursor size");
    bool ripple = false;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        ripple = ripple || stops[i]->accessibleName() == QStringLiteral("Ripple color");
        if (i == 0)
            continue;
        const QRect a(stops[i - 1]->mapTo(window.get(), QPoint()), stops[i - 1]->size());
        const QRect b(stops[i]->mapTo(window.get(), QPoint()), stops[i]->size());
        const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
        EXPECT_TRUE(sameRow ? b.left() >= a.right() : b.top() >= a.bottom())
            << stops[i - 1]->accessibleName().toStdString() << " at " << a.y() << " is followed by "
            << stops[i]->accessibleName().toStdString() << " at " << b.y();
    }
    EXPECT_TRUE(ripple) << "the ripple's colour row is not walked";
}

} // namespace
} // namespace qc::editorui::test
