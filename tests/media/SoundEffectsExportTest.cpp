/*
 * Builds takes whose recorded sound is switched off and checks that typed keys become sound in the
 * playback and in the exported movie. The fixture makes the project; a snapshot of edits and
 * project then goes to PlaybackBuilder, which yields the playback, its audio mix or the input of
 * an export. One test follows the lifetime of the file behind the "sfx" track, the other decodes
 * the finished movie and measures its loudness around the expected key times.
 */
#include "media/export/Exporter.h"
#include "media/support/ExportProbe.h"
#include "media/support/RecordingFixture.h"
#include "platform/movie/MovieReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::media {
namespace {

class SoundEffectsExportTest : public test::RecordingFixture {
protected:
    // A take without recorded sound, so that whatever the export sounds comes from the keys.
    static RecordingProject silentTakeWithKeys(const std::filesystem::path& parent, const std::vector<double>& keys)
    {
        fixtures::FixtureSpec spec = test::demoSpec();
        spec.systemSound = false;
        spec.micSound = false;
        for (double t : keys)
            spec.keys.push_back({t, 0});
        // A package that can't be made is reported here and an empty project returned, since
        // gtest's ASSERT macros can't be used in a function that returns a value.
        auto made = fixtures::makeFixturePackage(parent, spec);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return made ? *made : RecordingProject{};
    }
};

double rms(const movie::Sound& sound, double from, double to)
{
    // Seconds become indices directly, which is right for one channel only; the caller reads its
    // sound as mono. At 48000 a second, 0.49 to 0.53 s spans about 1920 samples.
    const auto a = static_cast<std::size_t>(from * sound.sampleRate), b = static_cast<std::size_t>(to * sound.sampleRate);
    double sum = 0;
    for (std::size_t i = a; i < b && i < sound.samples.size(); ++i)
        sum += double(sound.samples[i]) * sound.samples[i];
    // Divides by the length asked for, so samples past the end of the sound count as silence. `to`
    // must lie after `from`.
    return std::sqrt(sum / double(b - a));
}

TEST_F(SoundEffectsExportTest, KeySoundsAreAddedAsTheirOwnTrackThatLivesAsLongAsItsPlayback)
{
    test::TempDir dir;
    const RecordingProject project = silentTakeWithKeys(dir.path(), {0.5, 1.5});
    EditDocument edits = plainEdits();
    EXPECT_TRUE(PlaybackBuilder(snapshot(edits, project)).makePlayback()->audioTracks.empty());

    edits.audio.keySounds = true;
    std::filesystem::path file;
    {
        auto playback = PlaybackBuilder(snapshot(edits, project)).makePlayback();
        ASSERT_TRUE(playback) << playback.error().message;
        ASSERT_EQ(playback->audioTracks.size(), 1u);
        EXPECT_EQ(playback->audioTracks[0].role, "sfx");
        EXPECT_FALSE(playback->audioIssue);
        ASSERT_TRUE(playback->effectsFile);
        file = playback->effectsFile->path();
        EXPECT_TRUE(std::filesystem::exists(file));
        const Playback copy = *playback;
        // Putting an error in place of the value destroys the original playback, which leaves
        // `copy` as the one holding the effects file.
        playback = fail(PlaybackError{});
        EXPECT_TRUE(std::filesystem::exists(file)); // the copy still plays it
        // The "sfx" track plays at the effects volume throughout.
        const AudioMix mix = PlaybackBuilder(snapshot(edits, project)).makeAudioMix(copy.audioTracks, copy.map);
        ASSERT_EQ(mix.tracks.size(), 1u);
        EXPECT_FLOAT_EQ(mix.tracks[0].volume, 0.6f);
        EXPECT_TRUE(mix.tracks[0].ramps.empty());
    }
    // `copy` ended with the block above, and the file goes with its last holder.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SoundEffectsExportTest, AnExportedMovieSoundsItsKeysWhereTheyWereTypedAfterTheCuts)
{
    test::TempDir dir;
    const RecordingProject project = silentTakeWithKeys(dir.path(), {0.5, 1.25, 2.5});
    EditDocument edits = plainEdits();
    edits.audio.keySounds = true;
    edits.audio.effectsVolume = 1.0;
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 1.0;
    cut.end = 2.0;
    cut.transition = CutEdit::Transition::hard;
    edits.cuts = {cut};
    const PlaybackBuilder builder(snapshot(edits, project));
    const auto target = dir.path() / "keys.mp4";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();

    const test::ExportedFile probed = test::probeExport(target);
    ASSERT_EQ(probed.count(AVMEDIA_TYPE_AUDIO), 1);
    const auto tracks = movie::soundTracks(target);
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 1u);
    auto sound = movie::readSound(target, tracks->front().stream, 48000, 1);
    ASSERT_TRUE(sound) << sound.error().message;
    // The key at 0.5 s, the one cut away at 1.25 s is silent, the one at 2.5 s plays at 1.5 s.
    EXPECT_GT(rms(*sound, 0.49, 0.53), 0.02);
    EXPECT_GT(rms(*sound, 1.49, 1.53), 0.02);
    // The quiet stretches start 0.1 s after a key and stop 0.05 s before the next, leaving room
    // for a sound's tail. The removed key would be heard in the middle one.
    for (const auto& [from, to] : {std::pair{0.1, 0.45}, std::pair{0.6, 1.45}, std::pair{1.6, 1.95}})
        EXPECT_LT(rms(*sound, from, to), 0.002) << from;
}

} // namespace
} // namespace qc::media
