/*
 * Checks the peak arrays computed from a playback's sound, the background work that publishes them
 * and the choice of sound lanes. One playback of a package with system and microphone sound is
 * shared by the suite, while tests that need exact levels or lengths write sine files and lay them
 * out in small compositions. trackPeaks is tested by track id, and computeWaveforms on top of it
 * by role.
 */
#include "PreviewFixture.h"

#include "editor/preview/Waveforms.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {
namespace {

class WaveformsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new qc::test::TempDir;
        fixtures::FixtureSpec spec;
        spec.duration = 2.345;
        spec.width = 160;
        spec.height = 90;
        spec.micSound = true;
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
        media::PlaybackBuilder builder(test::snapshotOf(project_, {}));
        playback_ = test::playbackOf(builder);
    }
    // The playback is released before the folder with the files it was built from is deleted.
    static void TearDownTestSuite()
    {
        playback_.reset();
        delete folder_;
    }

    // A composition of one sound file laid out from its start over `duration` seconds.
    media::Composition fileComposition(const std::filesystem::path& file, double duration)
    {
        media::Composition composition;
        composition.duration = duration;
        // The track gets id 2, which is the id the tests pass to trackPeaks.
        composition.sound.push_back({2, "mic", file, 0, 0, {{0, duration, 0, duration}}});
        return composition;
    }

    static inline qc::test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
    static inline std::shared_ptr<const media::Playback> playback_;
};

TEST_F(WaveformsTest, EachRoleHasOnePeakPerHundredthOfTheOutput)
{
    ASSERT_TRUE(playback_);
    const double duration = playback_->map.outputDuration();
    auto waveforms = computeWaveforms(*playback_);
    ASSERT_TRUE(waveforms);
    ASSERT_EQ(waveforms->size(), 2u);
    for (const auto& [role, peaks] : *waveforms) {
        // A last, partial step still gets a peak: an output of 2.345 s gives 234.5 steps and so
        // 235 peaks.
        EXPECT_EQ(peaks.size(), static_cast<std::size_t>(std::ceil(duration / 0.01))) << role;
        // The loudest step at 1; a steady tone (whose encoded start may overshoot) level after.
        EXPECT_FLOAT_EQ(*std::max_element(peaks.begin(), peaks.end()), 1.0f) << role;
        const std::size_t mid = peaks.size() / 2;
        // Two points 0.3 s apart in the middle, away from the encoded start, must be about level.
        EXPECT_GT(peaks[mid], 0.5f) << role;
        EXPECT_NEAR(peaks[mid], peaks[mid + 30], 0.05) << role;
    }
    EXPECT_TRUE(waveforms->count("system") && waveforms->count("mic"));
}

TEST_F(WaveformsTest, TracksSharingARoleGiveTheLargerPeakAtEachIndex)
{
    qc::test::TempDir dir;
    test::writeSine(dir.path() / "loud.wav", 1.0, 0.5);
    // Both files have the same amplitude; this one is merely shorter and is laid out over 1 s all
    // the same.
    test::writeSine(dir.path() / "quiet.wav", 0.5, 0.5);
    media::Playback playback;
    playback.map = TimeMap(1.0, {}, {}, std::nullopt, {}, {});
    playback.composition = fileComposition(dir.path() / "loud.wav", 1.0);
    auto quiet = fileComposition(dir.path() / "quiet.wav", 1.0);
    // The id must differ, as trackPeaks picks a track by it and audioTracks ties each id to its
    // role.
    quiet.sound[0].id = 3;
    playback.composition.sound.push_back(quiet.sound[0]);
    playback.audioTracks = {{2, "mic"}, {3, "mic"}};
    auto a = trackPeaks(playback.composition, 2, 1.0, 0.01);
    auto b = trackPeaks(playback.composition, 3, 1.0, 0.01);
    ASSERT_TRUE(a && b);
    auto waveforms = computeWaveforms(playback);
    ASSERT_TRUE(waveforms);
    ASSERT_EQ(waveforms->size(), 1u);
    const auto& mic = waveforms->at("mic");
    ASSERT_EQ(mic.size(), 100u);
    for (std::size_t i = 0; i < mic.size(); ++i)
        EXPECT_EQ(mic[i], std::max((*a)[i], (*b)[i])) << i;
    // Index 70 stands for 0.70 s, past the 0.5 s of sound in the file.
    EXPECT_EQ((*b)[70], 0.0f) << "the shorter file is silent after its end";
}

TEST_F(WaveformsTest, QuietTracksStayQuietAndSilenceIsZero)
{
    qc::test::TempDir dir;
    struct Case {
        float amplitude;
        float loudest;
    };
    // A tone of 0.3 is raised to a full 1, but 0.02 reaches just 0.4, so a faint track doesn't
    // look as loud as a normal one. 0.0005 counts as silence.
    for (const Case& c : {Case{0.02f, 0.4f}, Case{0.0005f, 0.0f}, Case{0.3f, 1.0f}}) {
        // The same file is overwritten for each case, and writeSine closes it on return, so the
        // peaks are read from complete data.
        test::writeSine(dir.path() / "sound.wav", 0.5, c.amplitude);
        auto peaks = trackPeaks(fileComposition(dir.path() / "sound.wav", 0.5), 2, 0.5, 0.01);
        ASSERT_TRUE(peaks);
        EXPECT_EQ(peaks->size(), 50u);
        EXPECT_NEAR(*std::max_element(peaks->begin(), peaks->end()), c.loudest, 0.01) << c.amplitude;
    }
    auto composition = fileComposition(dir.path() / "sound.wav", 0.5);
    EXPECT_FALSE(trackPeaks(composition, 2, 0, 0.01)) << "no duration, no array";
    EXPECT_FALSE(trackPeaks(composition, 9, 0.5, 0.01)) << "no such track";
    EXPECT_FALSE(trackPeaks(fileComposition(dir.path() / "missing.wav", 0.5), 2, 0.5, 0.01));

    // A playback without tracks gives an empty result that still counts as a success, unlike the
    // failures above.
    media::Playback silent;
    silent.map = TimeMap(1.0, {}, {}, std::nullopt, {}, {});
    auto none = computeWaveforms(silent);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty()) << "no sound tracks: nothing to draw";
}

TEST_F(WaveformsTest, ANewerItemReplacesTheWorkOfAnOlderOne)
{
    // Declared before `work`, whose callback refers to it, so it is destroyed after it.
    std::vector<Waveforms> published;
    WaveformWork work([&](Waveforms w) { published.push_back(std::move(w)); });
    media::Playback empty;
    empty.map = TimeMap(1.0, {}, {}, std::nullopt, {}, {});
    // The second start follows before the event loop has run. The shared playback would publish
    // two roles, so an empty result shows that the newer item was the one published.
    work.start(playback_);
    work.start(std::make_shared<const media::Playback>(empty));
    ASSERT_TRUE(qc::test::waitUntilBackgroundWorkRan());
    ASSERT_EQ(published.size(), 1u) << "the older item's work publishes nothing";
    EXPECT_TRUE(published[0].empty());
}

TEST(SoundLanes, ShowTheLanesTheRecordingAndSettingsCallFor)
{
    CursorTrack withSound, without;
    withSound.audioTracks = std::vector<std::string>{"system"};
    AudioSettings plain, external, keys;
    // Attaching the voice is what matters: the value is present while its enabled flag is off.
    external.external = ExternalAudio{};
    external.external->enabled = false;
    keys.keySounds = true;
    EXPECT_TRUE(hasRecordedSound(withSound, plain));
    EXPECT_FALSE(hasRecordedSound(without, plain));
    EXPECT_TRUE(hasRecordedSound(without, external)) << "an attached voice counts even while disabled";
    EXPECT_FALSE(hasEffectSounds(plain));
    EXPECT_TRUE(hasEffectSounds(keys));
}

} // namespace
} // namespace qc::editor
