#include "PlayerFixture.h"

#include "editorui/player/MediaPlayer.h"
#include "fixtures/FramePattern.h"
#include "platform/audio/AudioCapture.h"
#include "support/EventLoop.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <mutex>
#include <random>

namespace qc::editorui {
namespace {

using test::buildItem;
using test::editsAt;
using test::NotingView;

// When a loud sound was first heard on the null sink's monitor since the last reset.
class Onset : public audio::AudioSink {
public:
    void audio(const audio::AudioChunk& chunk) override
    {
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < chunk.frames; ++i) {
            if (std::abs(chunk.samples[i * chunk.channels]) <= 0.1f)
                continue;
            lastLoud = chunk.time + double(i) / 48000;
            if (chunk.time > after && first < 0)
                first = lastLoud;
        }
        through = std::max(through, chunk.time + double(chunk.frames) / 48000);
    }
    void ended(const std::string&) override {}
    void reset()
    {
        std::lock_guard lock(mutex);
        first = -1;
        after = HostClock::now();
    }
    double heard()
    {
        std::lock_guard lock(mutex);
        return first;
    }
    // The host-clock time up to which sound has been heard.
    double heardThrough()
    {
        std::lock_guard lock(mutex);
        return through;
    }
    // For how long the sound heard last has been quiet.
    double quietFor()
    {
        std::lock_guard lock(mutex);
        return through - lastLoud;
    }
    std::mutex mutex;
    double first = -1;
    double after = 0;
    double through = 0;
    double lastLoud = 0;
};

class Observer : public editor::PlayerObserver {
public:
    void playerTime(double output) override { times.push_back(output); }
    void playerRateChanged(double rate) override { rates.push_back(rate); }
    void playerReachedEnd() override { ++ends; }
    void playerSoundProblem(const std::string& problem) override { problems.push_back(problem); }
    std::vector<std::string> problems;
    std::vector<double> times;
    std::vector<double> rates;
    int ends = 0;
};

class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new qc::test::TempDir;
        fixtures::FixtureSpec spec;
        spec.duration = 4;
        spec.width = 320;
        spec.height = 180;
        spec.fps = 30;
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        item = buildItem(project_, editsAt(30));
        ASSERT_TRUE(item);
        view.resize(320, 180);
        view.show();
        player.setObserver(&observer);
    }

    bool seekAndWait(double t)
    {
        bool finished = false, called = false;
        player.seek(t, [&](bool f) { finished = f, called = true; });
        return qc::test::waitUntil([&] { return called; }, 10) && finished;
    }

    int shownFrameNumber() const { return fixtures::readFrameNumber(view.shownFrame()).value_or(-1); }

    static inline qc::test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
    std::shared_ptr<const editor::PreviewItem> item;
    NotingView view;
    Observer observer;
    MediaPlayer player{view};
};

TEST_F(PlayerTest, PlaysWithItsSoundInStep)
{
    player.setItem(item, 0.5);
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.soundReady() && view.shownTime(); }));
    ASSERT_TRUE(player.audible()) << "the test desktop has a sound server";
    Onset onset;
    auto capture = audio::AudioCapture::start({}, onset);
    ASSERT_TRUE(capture) << capture.error();
    const double listening = HostClock::now();
    ASSERT_TRUE(qc::test::waitUntil([&] { return onset.heardThrough() > listening + 0.3; }, 60))
        << "the sound server gave no sound to listen to";
    ASSERT_LT(onset.heard(), 0) << "nothing sounds while paused";

    // Three plays from different times, each until the tone is heard and 20 frames after the
    // start are painted. The tone runs through the whole take, so the sound heard first is that
    // of the time the play started from; each painted frame tells the same of the picture. How
    // late a paint comes depends on how busy the machine is (the offsets are measured by
    // bench/player), but a frame painted before its own sound was heard is a clock ahead of the
    // sound, which no load makes.
    for (const double from : {0.5, 1.5, 2.5}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(seekAndWait(from));
        // The last play's sound drains from the sink before listening for this one's.
        ASSERT_TRUE(qc::test::waitUntil([&] { return onset.quietFor() > 0.2; }, 60)) << "the last play still sounds";
        onset.reset();
        view.painted.clear();
        const double asked = HostClock::now();
        player.play();
        const auto after = [&] {
            return std::count_if(view.painted.begin(), view.painted.end(),
                                 [&](const auto& p) { return p.time > from + 1e-6; });
        };
        const bool played = qc::test::waitUntil([&] { return onset.heard() > 0 && after() >= 20; }, 60);
        const double stoppedAt = player.currentTime();
        const double elapsed = HostClock::now() - asked;
        player.pause();
        ASSERT_TRUE(played) << "heard " << onset.heard() << ", " << after() << " frames painted";
        ASSERT_GT(onset.heard(), asked) << "the tone was heard after the play began";
        // The clock never runs ahead of real time; it lags by the sound's latency, and by
        // whatever the sound server lost when a loaded machine starved it.
        EXPECT_GT(stoppedAt, from);
        EXPECT_LE(stoppedAt - from, elapsed + 0.005);
        const double soundOrigin = onset.heard() - from;
        double earliest = 1e9;
        for (const auto& p : view.painted)
            if (p.time > from + 1e-6)
                earliest = std::min(earliest, p.host - p.time - soundOrigin);
        EXPECT_GT(earliest, -0.04) << "a frame was painted " << -earliest * 1000 << " ms before its sound was heard";
        // Frames are shown in order.
        for (std::size_t i = 1; i < view.painted.size(); ++i)
            EXPECT_GT(view.painted[i].time, view.painted[i - 1].time);
    }
    (*capture)->stop();
}

TEST_F(PlayerTest, SeeksShowExactlyTheFrameAtTheTime)
{
    player.setItem(item, 0);
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> frames(0, 4 * 30 - 1);
    std::uniform_real_distribution<double> within(0.1, 0.9);
    for (int i = 0; i < 10; ++i) {
        const int frame = frames(random);
        const double t = (frame + within(random)) / 30;
        ASSERT_TRUE(seekAndWait(t)) << t;
        EXPECT_EQ(shownFrameNumber(), frame) << "at " << t << " s";
        EXPECT_DOUBLE_EQ(player.currentTime(), t);
        EXPECT_DOUBLE_EQ(observer.times.back(), t);
    }
    struct Case {
        double asked;
        double at;
        int frame;
    };
    const double end = item->playback->map.outputDuration();
    for (const Case& c : {Case{-3, 0, 0}, Case{99, end, 119}}) {
        ASSERT_TRUE(seekAndWait(c.asked));
        EXPECT_EQ(player.currentTime(), c.at);
        EXPECT_EQ(shownFrameNumber(), c.frame) << "asked " << c.asked;
    }
}

TEST_F(PlayerTest, ScrubbingEndsOnTheLastPosition)
{
    player.setItem(item, 0);
    ASSERT_TRUE(qc::test::waitUntil([&] { return view.shownTime().has_value(); }));
    const long long before = player.figures().seeksStarted;
    std::vector<int> outcomes(100, -1); // -1 not called, 0 replaced, 1 shown
    std::vector<int> shownOrder;
    int asked = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (asked == 100)
            return timer.stop();
        const int i = asked++;
        player.seek(0.02 + i * 0.035, [&, i](bool finished) {
            outcomes[i] = finished ? 1 : 0;
            if (finished)
                shownOrder.push_back(i);
        });
    });
    timer.start(10);
    ASSERT_TRUE(qc::test::waitUntil([&] { return outcomes[99] >= 0; }, 20));
    EXPECT_EQ(outcomes[99], 1) << "the last position is shown";
    EXPECT_EQ(shownFrameNumber(), int(std::floor((0.02 + 99 * 0.035) * 30)));
    EXPECT_TRUE(std::is_sorted(shownOrder.begin(), shownOrder.end()));
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), -1), 0) << "every seek hears how it ended";
    // Every seek started when asked; those not shown before the next one came were dropped
    // (how many depends on how fast the machine draws).
    const long long started = player.figures().seeksStarted - before;
    EXPECT_EQ(started, 100);
    std::printf("100 scrub positions in 1 s: %zu shown, last seek %.1f ms\n", shownOrder.size(),
                player.figures().lastSeekLatency * 1000);
}

TEST_F(PlayerTest, StopsAtEitherEndAndGoesOnAcrossARebuild)
{
    const double end = item->playback->map.outputDuration();
    player.setItem(item, end - 0.2);
    player.play();
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.rate() == 0; }, 60));
    EXPECT_EQ(observer.ends, 1);
    EXPECT_EQ(player.currentTime(), end);
    EXPECT_TRUE(qc::test::waitUntil([&] { return shownFrameNumber() == 119; }, 60)) << "the end shows the last frame";
    EXPECT_EQ(observer.rates, (std::vector<double>{1, 0}));

    player.seek(0.4);
    player.setRate(-2);
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.rate() == 0; }, 60));
    EXPECT_EQ(player.currentTime(), 0);
    EXPECT_EQ(observer.ends, 1) << "reaching the start is no end of playback";
    EXPECT_TRUE(qc::test::waitUntil([&] { return shownFrameNumber() == 0; }, 60)) << "the start shows its own frame";

    // A rebuild while playing: the new item takes over at the time given, without a stop.
    player.seek(1.0);
    player.play();
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.currentTime() > 1.1; }, 60)) << "the play did not start";
    auto rebuilt = buildItem(project_, editsAt(30));
    const double at = player.currentTime();
    const double swapped = HostClock::now();
    player.setItem(rebuilt, at);
    EXPECT_EQ(player.rate(), 1);
    observer.times.clear();
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.currentTime() > at + 0.2 && view.shownTime() > at + 0.1; }, 60));
    ASSERT_FALSE(observer.times.empty());
    EXPECT_GE(observer.times.front(), at - 0.001) << "no jump back";
    // Nor ahead of real time (a loaded machine may hold the sound, and with it the clock, back).
    EXPECT_LE(player.currentTime(), at + (HostClock::now() - swapped) + 0.005);
    EXPECT_LE(*view.shownTime(), player.currentTime() + 0.02);
    player.pause();
}

} // namespace
} // namespace qc::editorui

namespace qc::editorui {
namespace {

TEST_F(PlayerTest, APictureOnlyEditRedrawsTheFrameInPlace)
{
    player.setItem(item, 1.2);
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.soundReady() && view.shownTime(); }));
    const QImage plain = view.shownFrame().copy();
    const auto sound = player.figures();

    EditDocument edits = editsAt(30);
    ZoomSegment zoom;
    zoom.start = 0.5;
    zoom.end = 2.5;
    zoom.scale = 2;
    edits.zooms = {zoom};
    auto zoomed = buildItem(project_, edits);
    ASSERT_TRUE(zoomed);
    // The preview build keeps the composition when only the picture changed.
    auto sameSound = std::make_shared<editor::PreviewItem>(*zoomed);
    sameSound->playback = item->playback;
    const std::size_t paintedBefore = view.painted.size();
    player.replacePicture(sameSound);
    ASSERT_TRUE(qc::test::waitUntil([&] { return view.painted.size() > paintedBefore; }, 10));
    EXPECT_EQ(player.currentTime(), 1.2);
    EXPECT_EQ(*view.shownTime(), 1.2);
    EXPECT_NE(view.shownFrame(), plain) << "the frame is drawn again, magnified";
    EXPECT_TRUE(player.soundReady()) << "the same mix is kept without mixing again";
    EXPECT_EQ(player.figures().seeksStarted, sound.seeksStarted + 1);
}

} // namespace
} // namespace qc::editorui

namespace qc::editorui {
namespace {

// A take with the system sound and the microphone (440 and 660 Hz at half scale).
class PlayerSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new qc::test::TempDir;
        fixtures::FixtureSpec spec;
        spec.name = "Sound";
        spec.duration = 4;
        spec.width = 160;
        spec.height = 96;
        spec.fps = 30;
        spec.micSound = true;
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    void SetUp() override
    {
        view.resize(160, 96);
        view.show();
        player.setObserver(&observer);
        ASSERT_TRUE(player.audible()) << "the test desktop has a sound server";
        capture = audio::AudioCapture::start({}, onset);
        ASSERT_TRUE(capture) << capture.error();
    }
    void TearDown() override
    {
        if (capture && *capture)
            (*capture)->stop();
    }

    // Plays until a loud sound is heard (at most 30 s); when it was heard, seconds after the
    // play command, or -1.
    double heardAfterPlaying()
    {
        onset.reset();
        const double asked = HostClock::now();
        player.play();
        qc::test::waitUntil([&] { return onset.heard() > 0 || player.rate() == 0; }, 30);
        player.pause();
        return onset.heard() < 0 ? -1 : onset.heard() - asked;
    }

    static inline qc::test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
    NotingView view;
    Observer observer;
    MediaPlayer player{view};
    Onset onset;
    Result<std::unique_ptr<audio::AudioCapture>, std::string> capture = fail(std::string("not started"));
};

// The microphone track's decoder set-up is damaged: the preview plays the system sound alone
// and tells the problem once, as the export does.
TEST_F(PlayerSoundTest, ADamagedMicrophoneTrackLeavesOnlyItOut)
{
    qc::test::TempDir dir;
    const RecordingProject damaged{dir / "Sound.quellcast"};
    std::filesystem::copy(project_.folder, damaged.folder, std::filesystem::copy_options::recursive);
    std::string movie;
    {
        std::ifstream in(damaged.screenURL(), std::ios::binary);
        movie.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The decoder-specific descriptor (tag 5, a four-byte length) of the mono track starts
    // 0x11 0x88; audio object type 0 is no such thing.
    std::vector<std::size_t> configs;
    for (std::size_t at = movie.find("\x11\x88"); at != std::string::npos; at = movie.find("\x11\x88", at + 1))
        if (at >= 5 && movie.compare(at - 5, 4, "\x05\x80\x80\x80") == 0)
            configs.push_back(at);
    ASSERT_EQ(configs.size(), 1u);
    movie[configs[0]] = 0x01;
    std::ofstream(damaged.screenURL(), std::ios::binary | std::ios::trunc) << movie;

    auto item = buildItem(damaged, editsAt(30));
    ASSERT_TRUE(item);
    player.setItem(item, 0.5);
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.soundReady() && view.shownTime(); }));
    const double heard = heardAfterPlaying();
    EXPECT_GE(heard, 0) << "the system sound plays";
    ASSERT_TRUE(qc::test::waitUntil([&] { return !observer.problems.empty(); }, 60));
    ASSERT_TRUE(qc::test::waitUntilQueuedWorkRan());
    ASSERT_EQ(observer.problems.size(), 1u);
    EXPECT_EQ(observer.problems[0].rfind("mic audio: The sound of \"screen.mov\" could not be decoded", 0), 0u)
        << observer.problems[0];
}

// The sound streams: a new mix after an edit is heard while the play goes on, without a
// pause and play again. How soon depends on the machine's load: bench/player measures it.
TEST_F(PlayerSoundTest, ANewMixIsHeardWhileThePlayGoesOn)
{
    auto loud = buildItem(project_, editsAt(30));
    ASSERT_TRUE(loud);
    auto quiet = std::make_shared<editor::PreviewItem>(*loud);
    for (auto& track : quiet->mix.tracks)
        track.volume = 0;
    player.setItem(quiet, 0.2);
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.soundReady() && view.shownTime(); }));
    onset.reset();
    player.play();
    ASSERT_TRUE(qc::test::waitUntil([&] { return player.currentTime() > 0.5; }, 60));
    EXPECT_LT(onset.heard(), 0) << "muted";

    onset.reset();
    player.replacePicture(loud);
    EXPECT_EQ(player.rate(), 1) << "the edit does not stop the play";
    // The take plays to 4 s: the new mix is heard on the way there, or the play ends unheard.
    ASSERT_TRUE(qc::test::waitUntil([&] { return onset.heard() > 0 || player.rate() == 0; }, 60));
    const double heardAt = onset.heard();
    player.pause();
    EXPECT_GT(heardAt, 0) << "the new mix was not heard before the play reached the end";
}

} // namespace
} // namespace qc::editorui
