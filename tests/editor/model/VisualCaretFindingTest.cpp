// The editor's video caret search: when it runs, what it leaves in "carets.cast", and that a
// second open reads the cache instead of searching.

#include "EditorTestSupport.h"

#include "fixtures/TypingMovie.h"
#include "model/pointer/CursorTrack.h"
#include "motion/caret/CaretCache.h"

#include <cmath>
#include <fstream>
#include <functional>

namespace qc::editor::test {
namespace {

class VisualCaretFindingTest : public ::testing::Test {
protected:
    // A package whose "cursor.cast" holds `keys` and `carets`; its screen video is the fixture
    // builder's unless replaced.
    RecordingProject package(const std::string& name, const std::vector<double>& keys,
                             std::vector<CaretSample> carets = {}, double duration = 2)
    {
        fixtures::FixtureSpec spec;
        spec.name = name;
        spec.duration = duration;
        spec.width = 160;
        spec.height = 90;
        spec.systemSound = false;
        for (double t : keys)
            spec.keys.push_back({t, 0});
        auto project = makePackage(dir.path(), spec);
        // Without samples the track stays as the builder wrote it. Otherwise the file is read
        // back, only its carets are replaced, and it is written again before an editor opens the
        // package.
        if (!carets.empty()) {
            const auto file = project.url(RecordingProject::DataFile::cursor);
            auto track = CursorTrack::read(file);
            EXPECT_TRUE(track);
            track->carets = std::move(carets);
            EXPECT_TRUE(track->write(file));
        }
        return project;
    }

    static std::filesystem::path cache(const RecordingProject& p) { return p.folder / CaretCache::fileName; }

    qc::test::TempDir dir;
};

// An exact caret is a line without width, always at the same place; only its time matters to the
// search rule. The field rectangles in the test below have a width and pass false.
CaretSample exactAt(double t)
{
    return {t, 0.5, 0.5, 0, 0.05, true};
}

// Three keys sit right at the threshold: a single covered key leaves two, which is too few for a
// search, while three uncovered ones start it.
TEST_F(VisualCaretFindingTest, SearchesOnlyWhenMoreThanTwoKeysLackAnExactCaret)
{
    struct Case {
        const char* name;
        std::vector<CaretSample> carets;
        bool searches;
    };
    const std::vector<double> keys{0.5, 1.0, 1.5};
    // A key is covered by an exact sample that comes up to 0.3 s after it. The sample at 0.8
    // covers the key at 0.5, although 0.8 - 0.5 is slightly more than 0.3 in doubles, so a bare
    // comparison would miss it. In the fourth case 0.81 is 0.31 s late, 1.3100001 is a little more
    // than that after the key at 1.0, and 1.49 comes before the key at 1.5.
    const std::vector<Case> cases{
        {"no carets", {}, true},
        {"two covered", {exactAt(0.8), exactAt(1.1)}, false},
        {"covered at 0.3 s", {exactAt(0.8)}, false},
        {"0.31 s late and just early cover nothing", {exactAt(0.81), exactAt(1.3100001), exactAt(1.49)}, true},
        {"field rectangles cover nothing",
         {{0.6, 0.1, 0.1, 0.5, 0.05, false}, {1.1, 0.1, 0.1, 0.5, 0.05, false}, {1.6, 0.1, 0.1, 0.5, 0.05, false}},
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case keeps the packages apart, so no case can meet the cache another
        // one left.
        const auto project = package("Needs" + std::to_string(n++), keys, c.carets);
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model) << editor.error;
        if (c.searches) {
            EXPECT_TRUE(waitFor([&] { return editor.model->hasVisualCarets(); }));
            EXPECT_TRUE(std::filesystem::exists(cache(project)));
        } else {
            EXPECT_FALSE(editor.model->hasVisualCarets());
            // A search still running would have neither carets nor a cache yet, so it is the
            // status that tells it from a search never started. The constant is wrapped in an
            // optional so that having no status at all counts as different.
            EXPECT_NE(editor.model->status(), std::optional<std::string>(EditorModel::findingCaretsStatus));
            EXPECT_FALSE(std::filesystem::exists(cache(project)));
        }
    }
}

TEST_F(VisualCaretFindingTest, FindsTheTypedCaretCachesItAndASecondOpenReadsTheCache)
{
    fixtures::TypingScene scene;
    // Six keys, from 2.0 to 3.25 s, in a video that runs on to 4 s.
    for (int i = 0; i < 6; ++i)
        scene.keys.push_back(2.0 + 0.25 * i);
    scene.duration = 4;
    const auto project = package("Typed", scene.keys, {}, scene.duration);
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    ASSERT_TRUE(track);
    // package() described a video of 160 by 90. The track must carry the size of the movie that
    // takes its place below, since caret positions are fractions of the frame.
    track->screenWidth = scene.width;
    track->screenHeight = scene.height;
    ASSERT_TRUE(track->write(project.url(RecordingProject::DataFile::cursor)));
    std::filesystem::remove(project.screenURL());
    ASSERT_TRUE(fixtures::writeTypingMovie(project.screenURL(), scene));

    std::vector<CaretSample> found;
    {
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model) << editor.error;
        auto& model = *editor.model;
        ASSERT_TRUE(waitFor([&] { return model.hasVisualCarets(); }));
        EXPECT_NE(model.status(), std::optional<std::string>(EditorModel::findingCaretsStatus));
        found = model.visualCarets();
        // One caret right after each key (besides the blinks seen in the pauses).
        for (std::size_t k = 0; k < scene.keys.size(); ++k) {
            // A sample is expected exactly 20 ms after each key, so the key at 2.0 s needs one at
            // 2.02. The tolerance allows for rounding only, not for a neighbouring sample.
            const auto at = std::find_if(found.begin(), found.end(), [&](const CaretSample& s) {
                return std::abs(s.t - (scene.keys[k] + 0.02)) < 1e-9;
            });
            ASSERT_NE(at, found.end()) << "key " << k;
            // The sample's x is scaled from a fraction of the width to pixels. After the key with
            // index 0 one key has been typed, hence k + 1; the caret may then be up to 2 pixels
            // off.
            EXPECT_NEAR(at->x * scene.width, fixtures::caretColumn(scene, int(k) + 1) + 0.5, 2.0);
        }
        // Everything that follows the caret gets the video carets.
        const auto joined = model.trackWithVisualCarets();
        ASSERT_TRUE(joined->carets);
        // The package was made without carets of its own, so the joined track holds just the ones
        // found in the video.
        EXPECT_EQ(joined->carets->size(), found.size());
        // Joined once: every later snapshot shares it rather than copying the record.
        EXPECT_EQ(model.trackWithVisualCarets(), joined);
        EXPECT_EQ(model.snapshot().track, joined);
        ASSERT_TRUE(std::filesystem::exists(cache(project)));
    }

    const auto cached = CaretCache::read(project.folder, std::int64_t(scene.keys.size()));
    ASSERT_TRUE(cached);
    // Compared without a tolerance: times and positions must come through the file unchanged, or a
    // reopened editor would work with slightly different carets.
    EXPECT_EQ(*cached, found);

    // A second open takes the cache at once and searches nothing.
    OpenEditor again(project);
    ASSERT_TRUE(again.model) << again.error;
    // There is no waitFor here on purpose: the carets must be present as soon as the editor is
    // open, which is what tells a cache from a search.
    EXPECT_TRUE(again.model->hasVisualCarets());
    EXPECT_EQ(again.model->visualCarets(), found);
    EXPECT_NE(again.model->status(), std::optional<std::string>(EditorModel::findingCaretsStatus));

    // A cache written for another number of keys, or by the search's earlier rules, is not
    // taken: the video is searched again and the cache written anew.
    const auto earlierRules = [&] {
        // The key count is right and the caret well formed, so the version alone must get this
        // file refused. It holds one caret where the search found at least six, so taking it would
        // fail the comparison below.
        std::ofstream(cache(project)) << R"({"version":19,"keyCount":)" << scene.keys.size()
                                      << R"(,"carets":[{"t":2.02,"x":0.9,"y":0.1,"w":0,"h":0.05,"exact":true}]})";
    };
    const std::vector<std::pair<const char*, std::function<void()>>> stale{
        {"another key count", [&] { ASSERT_TRUE(CaretCache::store(project.folder, 40, std::vector<CaretSample>{})); }},
        {"earlier rules", earlierRules},
    };
    // Both stale files hold other carets than the video gives, so equality with the first result
    // proves that a new search ran.
    for (const auto& [name, write] : stale) {
        SCOPED_TRACE(name);
        write();
        OpenEditor again(project);
        ASSERT_TRUE(again.model) << again.error;
        EXPECT_TRUE(waitFor([&] { return again.model->hasVisualCarets(); }));
        EXPECT_EQ(again.model->visualCarets(), found);
        EXPECT_EQ(CaretCache::read(project.folder, std::int64_t(scene.keys.size())), found);
    }
}

TEST_F(VisualCaretFindingTest, AVideoDamagedInTheMiddleServesThisOpeningAndIsSearchedAgainNextTime)
{
    // Ten keys from 2.0 to 4.25 s and ten from 7.0 to 9.25 s leave typing on both sides of the
    // middle of the 11 s video.
    fixtures::TypingScene scene;
    for (int i = 0; i < 10; ++i)
        scene.keys.push_back(2.0 + 0.25 * i);
    for (int i = 0; i < 10; ++i)
        scene.keys.push_back(7.0 + 0.25 * i);
    scene.duration = 11;
    const auto project = package("Scratched", scene.keys, {}, scene.duration);
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    ASSERT_TRUE(track);
    track->screenWidth = scene.width;
    track->screenHeight = scene.height;
    ASSERT_TRUE(track->write(project.url(RecordingProject::DataFile::cursor)));
    std::filesystem::remove(project.screenURL());
    ASSERT_TRUE(fixtures::writeTypingMovie(project.screenURL(), scene));
    fixtures::damageMiddle(project.screenURL());

    // The second round starts from what the first left in the folder. With no cache there, it has
    // to search again and must find carets again.
    for (const char* opening : {"first", "second"}) {
        SCOPED_TRACE(opening);
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model) << editor.error;
        ASSERT_TRUE(waitFor([&] { return editor.model->hasVisualCarets(); }));
        EXPECT_FALSE(editor.model->visualCarets().empty()) << "the carets found serve this opening";
        EXPECT_NE(editor.model->status(), std::optional<std::string>(EditorModel::findingCaretsStatus));
        // The result comes from a video that could not be read throughout. Stored, it would be
        // taken by later openings as if it were complete.
        EXPECT_FALSE(std::filesystem::exists(cache(project)));
    }
}

TEST_F(VisualCaretFindingTest, AVideoThatCannotBeReadLeavesNoCacheAndASentence)
{
    // Three keys without carets are just enough to start a search; with two, the message waited
    // for below would not come from it.
    const auto project = package("Damaged", {0.5, 1.0, 1.5});
    std::filesystem::remove(project.screenURL());
    std::ofstream(project.screenURL()) << "this is no movie";
    OpenEditor editor(project);
    ASSERT_TRUE(editor.model) << editor.error;
    // The search's own status may be showing first, so the wait goes on until another message has
    // replaced it.
    ASSERT_TRUE(waitFor([&] {
        return editor.model->status() && *editor.model->status() != EditorModel::findingCaretsStatus;
    }));
    EXPECT_TRUE(editor.model->status()->ends_with("."));
    EXPECT_FALSE(editor.model->hasVisualCarets());
    EXPECT_FALSE(std::filesystem::exists(cache(project)));
}

} // namespace
} // namespace qc::editor::test
