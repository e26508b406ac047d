// The video caret search on screen videos drawn for the test: a caret that blinks in the
// pauses and moves right with each key, one that never blinks, and videos that cannot be read.

#include "fixtures/TypingMovie.h"

#include "motion/caretsearch/VisualCaretSearch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace qc::fixtures {
namespace {

// Keys in two bursts with a pause between them; blinking is seen before the first and in the
// pause.
std::vector<double> burstKeys()
{
    std::vector<double> keys;
    for (int i = 0; i < 6; ++i)
        keys.push_back(2.0 + 0.25 * i);
    for (int i = 0; i < 6; ++i)
        keys.push_back(5.0 + 0.25 * i);
    return keys;
}

VisualCarets::SearchInputs inputsFor(const std::filesystem::path& video, const TypingScene& scene)
{
    VisualCarets::SearchInputs in;
    in.video = video;
    in.keys = scene.keys;
    in.screenWidth = scene.width;
    in.screenHeight = scene.height;
    return in;
}

// How many keys have a sample on the caret drawn after them: within one grey cell (two
// points) sideways and on the caret's line.
int keysOnCaret(const std::vector<CaretSample>& samples, const TypingScene& scene)
{
    int hits = 0;
    for (std::size_t k = 0; k < scene.keys.size(); ++k) {
        const double caretX = caretColumn(scene, int(k) + 1) + 0.5;
        for (const CaretSample& s : samples) {
            if (std::abs(s.t - (scene.keys[k] + 0.02)) > 1e-9)
                continue;
            EXPECT_NEAR(s.x * scene.width, caretX, 2.0) << "key " << k;
            EXPECT_NEAR(s.y * scene.height, scene.textTop, 2.0) << "key " << k;
            EXPECT_NEAR(s.h * scene.height, scene.caretHeight, 4.0) << "key " << k;
            EXPECT_TRUE(s.exact);
            ++hits;
        }
    }
    return hits;
}

class VisualCaretSearchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::filesystem::path movie() const { return std::filesystem::path(dir.path().toStdString()) / "screen.mov"; }
};

TEST_F(VisualCaretSearchTest, FollowsABlinkingCaretThroughEachKeyOnPlainAndNoisyScreens)
{
    for (const bool noisy : {false, true}) {
        SCOPED_TRACE(noisy ? "noisy" : "plain");
        TypingScene scene;
        scene.keys = burstKeys();
        scene.noisy = noisy;
        std::filesystem::remove(movie());
        ASSERT_TRUE(writeTypingMovie(movie(), scene));

        std::vector<double> seen;
        const auto found = VisualCarets::find(inputsFor(movie(), scene), {}, [&](double p) { seen.push_back(p); });
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(keysOnCaret(found->carets, scene), int(scene.keys.size()));
        EXPECT_TRUE(std::is_sorted(found->carets.begin(), found->carets.end(),
                                   [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; }));
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
}

// Twenty keys in two bursts of ten, as someone types a few words, stops to think and goes on.
std::vector<double> twoBursts()
{
    std::vector<double> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(2.0 + 0.25 * i);
    for (int i = 0; i < 10; ++i)
        keys.push_back(7.0 + 0.25 * i);
    return keys;
}

// Whether key `k` has a sample within 3 points of the caret drawn after it, on its line.
bool followedKey(const std::vector<CaretSample>& samples, const TypingScene& scene, std::size_t k)
{
    const CaretPlace caret = caretAfter(scene, k + 1);
    const double caretX = caret.x + 0.5 * scene.caretPixels / scene.pixelsPerPoint;
    return std::any_of(samples.begin(), samples.end(), [&](const CaretSample& s) {
        return std::abs(s.t - (scene.keys[k] + 0.02)) < 1e-9 && std::abs(s.x * scene.width - caretX) <= 3
               && std::abs(s.y * scene.height - caret.top) <= 4;
    });
}

// How many keys have a sample on the caret drawn after them.
int keysFollowed(const std::vector<CaretSample>& samples, const TypingScene& scene)
{
    int followed = 0;
    for (std::size_t k = 0; k < scene.keys.size(); ++k)
        followed += followedKey(samples, scene, k) ? 1 : 0;
    return followed;
}

TEST_F(VisualCaretSearchTest, FollowsTheCaretsOfOrdinaryLightAndDarkLayouts)
{
    struct Case {
        const char* name;
        void (*look)(TypingScene&);
    };
    // At one pixel a point a grid cell is two pixels wide: a caret touching a glyph shares a
    // cell with its stem when the stem ends on an even pixel, and a two-pixel caret fills one
    // cell or half of two as it moves by an odd advance.
    const std::vector<Case> cases{
        {"a one-pixel black caret a gap after the text", [](TypingScene&) {}},
        {"a one-pixel black caret touching the stem, every other key sharing its cell",
         [](TypingScene& s) { s.caretGap = 0; }},
        {"a one-pixel black caret touching the stem, always sharing its cell",
         [](TypingScene& s) {
             s.caretGap = 0;
             s.glyphAdvance = 8;
         }},
        {"a two-pixel pure-black caret on white, filling its cell or halves of two",
         [](TypingScene& s) { s.caretPixels = 2; }},
        {"a two-pixel pure-black caret on white, filling its cell",
         [](TypingScene& s) {
             s.caretPixels = 2;
             s.glyphAdvance = 8;
         }},
        {"a light-grey caret on white", [](TypingScene& s) { s.caretShade = 170; }},
        {"a dark-grey caret", [](TypingScene& s) { s.caretShade = 90; }},
        {"a HiDPI caret",
         [](TypingScene& s) {
             s.pixelsPerPoint = 2;
             s.caretPixels = 2;
         }},
        {"a dark theme",
         [](TypingScene& s) {
             s.background = 30;
             s.glyphShade = 200;
             s.caretShade = 230;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypingScene scene;
        scene.keys = twoBursts();
        scene.duration = 11;
        c.look(scene);
        std::filesystem::remove(movie());
        ASSERT_TRUE(writeTypingMovie(movie(), scene));
        const auto found = VisualCarets::find(inputsFor(movie(), scene));
        ASSERT_TRUE(found) << found.error();
        EXPECT_TRUE(found->whole());
        const int followed = keysFollowed(found->carets, scene);
        std::printf("%-76s %2d of %d keys followed\n", c.name, followed, int(scene.keys.size()));
        EXPECT_GE(followed, 18);
    }
}

TEST_F(VisualCaretSearchTest, FollowsAHiDPICaretWhateverPixelRowOfAGreyCellItsTopIsOn)
{
    // At two pixels a point a grey cell is four pixels a side. A 17-point caret (34 pixels)
    // whose top is on a cell's last row covers a quarter of its first and of its last cell;
    // carets wider than a point fill whole cells or parts of two as they move by the advances
    // of real text, and a space moves them less than a glyph does.
    for (const int pixels : {2, 3, 4, 6}) {
        for (int drop = 0; drop < 4; ++drop) {
            const std::string name = std::to_string(pixels) + "-pixel caret, top on row " + std::to_string(drop)
                                     + " of its cell";
            SCOPED_TRACE(name);
            TypingScene scene;
            scene.keys = twoBursts();
            scene.duration = 11;
            scene.pixelsPerPoint = 2;
            scene.font = "DejaVu Sans";
            scene.fontSize = 11;
            scene.caretHeight = 17;
            scene.caretPixels = pixels;
            scene.caretDrop = drop;
            std::filesystem::remove(movie());
            ASSERT_TRUE(writeTypingMovie(movie(), scene));
            const auto found = VisualCarets::find(inputsFor(movie(), scene));
            ASSERT_TRUE(found) << found.error();
            const int followed = keysFollowed(found->carets, scene);
            std::printf("%-40s %2d of %d keys followed\n", name.c_str(), followed, int(scene.keys.size()));
            EXPECT_GE(followed, 18);
        }
    }
}

TEST_F(VisualCaretSearchTest, MeasuresCaretsInTheDesktopsPointsFromTheRecordedPixelsAndItsScale)
{
    // The pointer record gives the screen in pixels and the desktop's scale beside it; a caret is
    // measured in the desktop's points, up to the caret of a font enlarged for a demonstration.
    struct Case {
        const char* name;
        int pixelsPerPoint;
        int font;        // points of type
        int caretHeight; // the desktop's points
        int glyphAdvance;
    };
    const std::vector<Case> cases{
        {"a 13-pixel terminal caret at one pixel a point", 1, 9, 13, 6},
        {"a 46-pixel caret at twice the scale (14-point type)", 2, 14, 23, 9},
        {"a 58-pixel caret at twice the scale (18-point type)", 2, 18, 29, 11},
        {"a 64-pixel caret at one pixel a point (40-point type)", 1, 40, 64, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypingScene scene;
        scene.keys = twoBursts();
        scene.duration = 11;
        scene.width = 640;
        scene.height = 300;
        scene.textLeft = 20;
        scene.textTop = 120;
        scene.pixelsPerPoint = c.pixelsPerPoint;
        scene.caretPixels = c.pixelsPerPoint;
        scene.fontSize = c.font;
        scene.caretHeight = c.caretHeight;
        scene.glyphAdvance = c.glyphAdvance;
        scene.glyphWidth = c.glyphAdvance - 2;
        std::filesystem::remove(movie());
        ASSERT_TRUE(writeTypingMovie(movie(), scene));
        VisualCarets::SearchInputs in = inputsFor(movie(), scene);
        in.screenWidth = scene.width * c.pixelsPerPoint;
        in.screenHeight = scene.height * c.pixelsPerPoint;
        in.screenScale = c.pixelsPerPoint;
        const auto found = VisualCarets::find(in);
        ASSERT_TRUE(found) << found.error();
        const int followed = keysFollowed(found->carets, scene);
        std::printf("%-60s %2d of %d keys followed\n", c.name, followed, int(scene.keys.size()));
        EXPECT_GE(followed, 18);
    }
}

TEST_F(VisualCaretSearchTest, AKeyTypedWhileACaretOnItsOwnClockIsOffIsFollowedOnceTheCaretShows)
{
    // xterm's caret blinks on a clock of its own (0.6 s on, 0.3 s off) that keys do not
    // restart: the picture just after a key can be one without the caret.
    TypingScene scene;
    for (int i = 0; i < 10; ++i)
        scene.keys.push_back(2.0 + 0.4 * i);
    for (int i = 0; i < 10; ++i)
        scene.keys.push_back(8.0 + 0.4 * i);
    scene.duration = 13;
    scene.blinkOn = 0.6;
    scene.blinkOff = 0.3;
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    const auto found = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(found) << found.error();
    const int followed = keysFollowed(found->carets, scene);
    // Without the later looks 14 of the 20 were followed.
    std::printf("caret on its own clock: %2d of %d keys followed\n", followed, int(scene.keys.size()));
    EXPECT_GE(followed, 18);
}

TEST_F(VisualCaretSearchTest, AKeyWhoseCaretGoesOffSoonAfterItIsFollowedFromItsOwnPicture)
{
    // xterm draws its caret with each key, and its clock takes it off again at its next change:
    // keys 0.2 s apart, typed just before that change, show the caret only in their own
    // picture, and the next key comes before the caret is back on.
    TypingScene scene;
    for (int i = 0; i < 10; ++i)
        scene.keys.push_back(2.0 + 0.2 * i);
    for (int i = 0; i < 10; ++i)
        scene.keys.push_back(7.0 + 0.2 * i);
    scene.duration = 11;
    scene.blinkOn = 0.6;
    scene.blinkOff = 0.3;
    scene.keyDrawsCaret = true;
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    const auto found = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(found) << found.error();
    const int followed = keysFollowed(found->carets, scene);
    std::printf("caret taken off soon after its key: %2d of %d keys followed\n", followed, int(scene.keys.size()));
    EXPECT_GE(followed, 19);
}

TEST_F(VisualCaretSearchTest, FollowsTheCaretOfASingleLineFieldThatScrollsSideways)
{
    // Once the text fills the field, each key moves it left a glyph under a caret that stays at
    // the field's right edge.
    TypingScene scene;
    scene.keys = twoBursts();
    scene.duration = 11;
    scene.textLeft = 40;
    scene.fieldWidth = 60;
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    const auto found = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(found) << found.error();
    int scrolled = 0, followed = 0;
    for (std::size_t k = 0; k < scene.keys.size(); ++k) {
        if (caretColumn(scene, int(k) + 1) <= scene.textLeft + scene.fieldWidth)
            continue;
        ++scrolled;
        followed += followedKey(found->carets, scene, k) ? 1 : 0;
    }
    std::printf("a field scrolling sideways: %2d of %d keys after the scroll began followed\n", followed, scrolled);
    ASSERT_GE(scrolled, 10);
    EXPECT_GE(followed, scrolled - 2);
}

TEST_F(VisualCaretSearchTest, FollowsTheCaretThroughReturnsThatMoveItDownAndReturnsThatScrollTheText)
{
    // Short commands in a shell: a few letters and a Return, which starts a line with a prompt
    // below, or, once the text reaches the bottom of the screen, scrolls every line up and
    // leaves the caret where it was.
    std::vector<bool> returns(20, false);
    for (std::size_t k : {3, 8, 11, 15, 19})
        returns[k] = true;
    struct Case {
        const char* name;
        int textTop;
        int lastLine;
    };
    for (const Case& c : {Case{"returns move the caret down a line", 40, 1000},
                          Case{"returns scroll the text", 200, 0},
                          Case{"the text scrolls from the third return on", 152, 2}}) {
        for (const int pixelsPerPoint : {1, 2}) {
            const std::string name = std::string(c.name) + " at " + std::to_string(pixelsPerPoint) + "x";
            SCOPED_TRACE(name);
            TypingScene scene;
            scene.keys = twoBursts();
            scene.duration = 11;
            scene.returns = returns;
            scene.textTop = c.textTop;
            scene.lastLine = c.lastLine;
            scene.textLeft = 20;
            scene.prompt = 2;
            scene.history = 6;
            scene.pixelsPerPoint = pixelsPerPoint;
            scene.caretPixels = pixelsPerPoint;
            std::filesystem::remove(movie());
            ASSERT_TRUE(writeTypingMovie(movie(), scene));
            auto in = inputsFor(movie(), scene);
            in.kinds.emplace();
            for (std::size_t k = 0; k < scene.keys.size(); ++k)
                in.kinds->push_back(isReturn(scene, k) ? KeyKind::returnKey : KeyKind::character);
            const auto found = VisualCarets::find(in);
            ASSERT_TRUE(found) << found.error();
            int returnsFollowed = 0;
            for (std::size_t k = 0; k < scene.keys.size(); ++k)
                returnsFollowed += isReturn(scene, k) && followedKey(found->carets, scene, k) ? 1 : 0;
            const int followed = keysFollowed(found->carets, scene);
            std::printf("%-52s %2d of %d keys, %d of 5 returns followed\n", name.c_str(), followed,
                        int(scene.keys.size()), returnsFollowed);
            EXPECT_GE(followed, 18);
            EXPECT_GE(returnsFollowed, 4);
        }
    }
}

TEST_F(VisualCaretSearchTest, ACaretThatNeverBlinksIsGuessedFromWhatChangedWithEachKey)
{
    TypingScene scene;
    scene.keys = burstKeys();
    scene.blinks = false;
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    const auto found = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(found) << found.error();
    // The chain may drop an entry it cannot tell from noise, never land off the caret.
    EXPECT_GE(keysOnCaret(found->carets, scene), int(scene.keys.size()) - 2);
}

TEST_F(VisualCaretSearchTest, WithoutACaretTheTypedTextsEdgeStandsForIt)
{
    TypingScene scene;
    scene.keys = burstKeys();
    scene.caret = false;
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    const auto found = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(found) << found.error();
    ASSERT_GE(found->carets.size(), scene.keys.size() / 2);
    for (const CaretSample& s : found->carets) {
        // The new glyph's right edge, a few points left of where a caret would be.
        std::size_t k = 0;
        while (k + 1 < scene.keys.size() && scene.keys[k + 1] < s.t)
            ++k;
        EXPECT_NEAR(s.x * scene.width, caretColumn(scene, int(k) + 1) - 2, 5.0);
        EXPECT_NEAR((s.y + s.h / 2) * scene.height, scene.textTop + scene.caretHeight - 7.5, 6.0);
    }
}

TEST_F(VisualCaretSearchTest, AVideoThatCannotBeReadIsAFailureNotAnEmptyResult)
{
    TypingScene scene;
    scene.keys = burstKeys();
    auto in = inputsFor(movie(), scene);
    EXPECT_FALSE(VisualCarets::find(in)) << "missing video";

    std::ofstream(movie()) << "not a movie at all";
    EXPECT_FALSE(VisualCarets::find(in)) << "damaged video";

    in.keys.clear();
    const auto none = VisualCarets::find(in);
    ASSERT_TRUE(none) << "no keys: nothing to look for";
    EXPECT_TRUE(none->carets.empty());
}

TEST_F(VisualCaretSearchTest, AVideoDamagedInTheMiddleNamesWhatCouldNotBeDecoded)
{
    TypingScene scene;
    scene.keys = twoBursts();
    scene.duration = 11;
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    const auto whole = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_TRUE(whole->whole());

    damageMiddle(movie());
    const auto found = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(found) << found.error();
    ASSERT_FALSE(found->whole());
    // The damage lies inside the movie and ends at a later key picture.
    for (const movie::Undecoded& u : found->undecoded) {
        EXPECT_GT(u.from, 0);
        EXPECT_LT(u.from, u.to);
        EXPECT_LE(u.to, scene.duration + 1e-6);
    }
    // What could be decoded is still searched: the carets of the keys before the damage.
    const double damagedFrom = found->undecoded.front().from;
    TypingScene before = scene;
    std::erase_if(before.keys, [&](double k) { return k >= damagedFrom - 0.2; });
    EXPECT_GE(keysFollowed(found->carets, before), int(before.keys.size()) - 1);
}

TEST_F(VisualCaretSearchTest, AStoppedSearchFails)
{
    TypingScene scene;
    scene.keys = burstKeys();
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(VisualCarets::find(inputsFor(movie(), scene), stop.get_token()));
}

} // namespace
} // namespace qc::fixtures
