// The video caret search on screen videos drawn for the test: a caret that blinks in the
// pauses and moves right with each key, one that never blinks, and videos that cannot be read.

#include "fixtures/TypingMovie.h"

#include "motion/caretsearch/VisualCaretSearch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>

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
        EXPECT_EQ(keysOnCaret(*found, scene), int(scene.keys.size()));
        EXPECT_TRUE(std::is_sorted(found->begin(), found->end(),
                                   [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; }));
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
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
    EXPECT_GE(keysOnCaret(*found, scene), int(scene.keys.size()) - 2);
}

TEST_F(VisualCaretSearchTest, WithoutACaretTheTypedTextsEdgeStandsForIt)
{
    TypingScene scene;
    scene.keys = burstKeys();
    scene.caret = false;
    ASSERT_TRUE(writeTypingMovie(movie(), scene));
    const auto found = VisualCarets::find(inputsFor(movie(), scene));
    ASSERT_TRUE(found) << found.error();
    ASSERT_GE(found->size(), scene.keys.size() / 2);
    for (const CaretSample& s : *found) {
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
    EXPECT_TRUE(none->empty());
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
