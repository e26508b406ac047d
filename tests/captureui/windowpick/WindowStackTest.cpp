#include <gtest/gtest.h>

#include "captureui/windowpick/WindowLabel.h"
#include "captureui/windowpick/WindowStack.h"

#include <set>

namespace qc::windowpick {
namespace {

x11::WindowInfo window(std::uint32_t id, x11::Rect frame, std::int32_t pid = 100)
{
    x11::WindowInfo w;
    w.id = id;
    w.pid = pid;
    w.frame = frame;
    w.onScreen = true;
    return w;
}

TEST(WindowStack, WhichWindowsCanBlockOrTakeThePointer)
{
    constexpr std::int32_t own = 42;
    const std::set<std::uint32_t> candidates{1, 3, 5};
    const IsCandidate isCandidate = [&](std::uint32_t id) { return candidates.count(id) != 0; };

    std::vector<x11::WindowInfo> list;
    list.push_back(window(10, {0, 0, 50, 50}, own));   // our overlay: out
    list.push_back(window(1, {0, 0, 50, 50}, own));    // our own window offered as a candidate: in
    auto floating = window(11, {0, 0, 50, 50});
    floating.layer = x11::Layer::floating;             // a panel that is no candidate: out
    list.push_back(floating);
    auto floatingCandidate = window(3, {0, 0, 50, 50});
    floatingCandidate.layer = x11::Layer::floating;    // on another layer but offered: in
    list.push_back(floatingCandidate);
    auto invisible = window(5, {0, 0, 50, 50});
    invisible.alpha = 0.0;                              // fully transparent: out, even offered
    list.push_back(invisible);
    auto minimised = window(12, {0, 0, 50, 50});
    minimised.onScreen = false;                         // not on screen: out
    list.push_back(minimised);
    auto faint = window(13, {0, 0, 50, 50});
    faint.alpha = 0.1;                                  // another application's window: in
    list.push_back(faint);

    std::vector<std::uint32_t> ids;
    for (const StackEntry& e : pickStack(list, own, isCandidate))
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3, 13}));
}

TEST(WindowStack, HoverSkipsNonCandidatesAndTakesTheFrontCandidate)
{
    const std::set<std::uint32_t> candidates{2, 3};
    const IsCandidate isCandidate = [&](std::uint32_t id) { return candidates.count(id) != 0; };
    const std::vector<StackEntry> stack{
        {9, QRectF(0, 0, 1000, 1000)},     // a big window of another kind, in front of all
        {2, QRectF(100, 100, 300, 200)},   // front candidate
        {3, QRectF(200, 150, 400, 400)},   // candidate behind it
    };
    struct Case {
        QPointF p;
        std::optional<std::uint32_t> id;
    };
    const Case cases[] = {
        {{150, 150}, 2u},
        {{250, 200}, 2u},              // both: the front one
        {{500, 500}, 3u},              // only the one behind, under the non-candidate
        {{400, 120}, std::nullopt},    // right edge of 2 belongs to the neighbour; 3 starts lower
        {{900, 900}, std::nullopt},    // only the non-candidate
    };
    for (const Case& c : cases) {
        const auto hit = hoverHit(stack, isCandidate, c.p);
        EXPECT_EQ(hit ? std::optional<std::uint32_t>(hit->id) : std::nullopt, c.id) << c.p.x() << ", " << c.p.y();
    }
}

TEST(WindowLabel, NameAndTitle)
{
    x11::WindowInfo w;
    w.appName = "Editor";
    w.title = "Editor";
    EXPECT_EQ(labelText(w).name, QString("Editor"));
    EXPECT_FALSE(labelText(w).title);
    w.title = "notes.txt \u2014 Editor";
    EXPECT_EQ(labelText(w).title, QString::fromUtf8("notes.txt \u2014 Editor"));
    w.appName.clear();
    w.title.clear();
    EXPECT_EQ(labelText(w).name, QString("Window"));
    EXPECT_FALSE(labelText(w).title);
}

TEST(WindowLabel, LongTitlesLoseFourCharactersAStep)
{
    const auto tenEach = [](const QString& s) { return 10.0 * s.size(); };
    EXPECT_EQ(shortenedTitle("abcdefghijklmnop", tenEach, 100), QString::fromUtf8("abcdefghi\u2026"));
    EXPECT_EQ(shortenedTitle("abcdefghijklmnop", tenEach, 160), QString("abcdefghijklmnop"));
    EXPECT_EQ(shortenedTitle("abcd", tenEach, 1), QString("abcd"));
    EXPECT_EQ(shortenedTitle("abcdef", tenEach, 1), QString::fromUtf8("ab\u2026"));
    EXPECT_DOUBLE_EQ(titleRoom(300), 220);
    EXPECT_DOUBLE_EQ(titleRoom(3000), 360);
}

TEST(WindowLabel, BoxCentredOrLeftOutWhenTheWindowIsTooSmall)
{
    const QSizeF name(100, 20), title(150, 15);
    const auto layout = labelLayout(name, title, true, QRectF(0, 0, 600, 400));
    ASSERT_TRUE(layout);
    // 150 + 52 + 32 wide; max(20 + 15 + 2, 40) + 24 high.
    EXPECT_EQ(layout->box, QRectF(300 - 117, 200 - 32, 234, 64));
    EXPECT_DOUBLE_EQ(layout->textHeight, 37);
    EXPECT_FALSE(labelLayout(name, title, true, QRectF(0, 0, 250, 400)));  // not 16 wider than the box
    EXPECT_FALSE(labelLayout(name, title, true, QRectF(0, 0, 600, 80)));   // not 16 higher
    EXPECT_TRUE(labelLayout(name, std::nullopt, false, QRectF(0, 0, 150, 81)));
}

} // namespace
} // namespace qc::windowpick
