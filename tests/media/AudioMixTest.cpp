#include "media/audio/AudioMix.h"
#include "media/audio/Loudness.h"
#include "media/audio/VoiceCut.h"
#include "media/export/Exporter.h"
#include "media/support/PictureRgb.h"
#include "media/support/RecordingFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qc::media {
namespace {

TypingEdit typingEdit(double start, double end)
{
    TypingEdit e;
    e.id = Uuid::make();
    e.start = start;
    e.end = end;
    return e;
}

TEST(AudioMixTest, EachRoleGetsItsVolumeAndItsRamps)
{
    AudioSettings audio;
    audio.systemVolume = 0.5;
    audio.micVolume = 0.8;
    audio.effectsVolume = 0.3;
    const TimeMap map(10, {}, {}, std::nullopt, {}, {}); // no edits: output time is recording time
    const std::vector<TypingEdit> typing{typingEdit(2, 4), typingEdit(6, 6.1)};
    // A voice that jumps at 0.01 s (too early for a fade) and at 3 s.
    const std::vector<TimeMap::Slice> voice{{0, 0, 0.01}, {1, 0.01, 2.99}, {5, 3, 2}};
    const std::vector<AudioTrackRole> tracks{{1, "system"}, {2, "mic"}, {3, "sfx"}, {4, "other"}};

    const AudioMix mix = makeAudioMix(tracks, map, audio, typing, voice);
    ASSERT_EQ(mix.tracks.size(), 4u);
    const TrackVolume& system = mix.tracks[0];
    EXPECT_FLOAT_EQ(system.volume, 0.5f);
    // Muted over the typing section (2...4), with 0.08 s fades; the 0.1 s section is too short.
    EXPECT_EQ(system.ramps, (std::vector<VolumeRamp>{{2, 2.08, 0.5f, 0}, {3.92, 4, 0, 0.5f}}));
    const std::vector<std::pair<double, float>> systemLevels{{1, 0.5f}, {2.04, 0.25f}, {3, 0}, {3.96, 0.25f}, {5, 0.5f}};
    for (const auto& [t, level] : systemLevels)
        EXPECT_NEAR(system.at(t), level, 1e-4) << t;

    // The continuous voice is not muted; it fades over each jump later than 0.015 s.
    const TrackVolume& mic = mix.tracks[1];
    EXPECT_EQ(mic.ramps, (std::vector<VolumeRamp>{{2.985, 3, 0.8f, 0}, {3, 3.015, 0, 0.8f}}));
    // Effects never ramp; further recorded tracks play at the effects volume and are muted.
    EXPECT_TRUE(mix.tracks[2].ramps.empty());
    EXPECT_FLOAT_EQ(mix.tracks[2].volume, 0.3f);
    EXPECT_FLOAT_EQ(mix.tracks[3].volume, 0.3f);
    EXPECT_EQ(mix.tracks[3].ramps.size(), 2u);

    // Without a continuous voice the microphone is muted like the rest; without muting nothing is.
    audio.continuousVoice = false;
    EXPECT_EQ(makeAudioMix(tracks, map, audio, typing, voice).tracks[1].ramps.size(), 2u);
    audio.muteDuringTypingSpeedUp = false;
    EXPECT_TRUE(makeAudioMix(tracks, map, audio, typing, voice).tracks[0].ramps.empty());
}

TEST(AudioMixTest, TheVoiceJumpsAtItsQuietestMoment)
{
    // 5 s between start and end, 2 s to fill: loud everywhere but around start + 1.2 s and
    // end − 0.8 s, so the cut lands at 1.2 s.
    const double start = 10, end = 15;
    VoiceEnvelope loud;
    for (int i = 0; i < 1000; ++i) {
        const double t = i * 0.02;
        const double fromQuiet = std::min(std::abs(t - (start + 1.2)), std::abs(t - (end - 0.8)));
        loud.levels.push_back(static_cast<float>(std::min(1.0, fromQuiet * 4)));
    }
    EXPECT_NEAR(voiceCut(start, end, 2, {}, &loud), 1.2, 0.021);
    // Without an envelope the voice plays on.
    EXPECT_EQ(voiceCut(start, end, 2, {}, nullptr), 2);
    // Speech until 1.5 s after the start keeps the cut at 1.65 s or later.
    TypingEdit talking = typingEdit(9.5, 16);
    talking.speechUntil = start + 1.5;
    EXPECT_GE(voiceCut(start, end, 2, std::vector<TypingEdit>{talking}, &loud), 1.65 - 1e-9);
}

TEST(AudioMixTest, LoudnessIsOneLevelPerFullWindow)
{
    test::TempDir dir;
    // Within the first second and over several, as the envelope is read a second at a time:
    // 3.5 s of a tone that falls silent after 2.5 s.
    const auto shortFile = dir / "voice.wav";
    const auto longFile = dir / "long.wav";
    ASSERT_EQ(std::system(("ffmpeg -v quiet -y -f lavfi -i sine=f=300:d=1:r=16000 -ac 1 " + shortFile.string()).c_str()), 0);
    ASSERT_EQ(std::system(("ffmpeg -v quiet -y -f lavfi -i sine=f=300:d=2.5:r=16000 -af apad=whole_dur=3.5 -ac 1 " +
                           longFile.string())
                              .c_str()),
              0);
    struct Case {
        std::filesystem::path file;
        double step;
        std::size_t count;
    };
    for (const Case& c : std::vector<Case>{{shortFile, 0.02, 50}, {shortFile, 0.03, 33}, {longFile, 0.02, 175},
                                           {longFile, 0.03, 116}}) {
        SCOPED_TRACE(c.file.filename().string() + " " + std::to_string(c.step));
        const auto envelope = loudness(c.file, 0, c.step);
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->levels.size(), c.count);
        // A sine at FFmpeg's default amplitude of 1/8 has an RMS of 0.125 / √2.
        EXPECT_NEAR(envelope->levels[10], 0.125 / std::sqrt(2.0), 0.01);
        if (c.file == longFile) {
            EXPECT_NEAR(envelope->levels[std::size_t(2.2 / c.step)], 0.125 / std::sqrt(2.0), 0.01);
            EXPECT_LT(envelope->levels[std::size_t(3.0 / c.step)], 0.001);
        }
    }
    EXPECT_FALSE(loudness(dir / "missing.wav", 0, 0.02));
}

class ExportSoundTest : public test::RecordingFixture {};

TEST_F(ExportSoundTest, TheExportedSoundFollowsTheRoleVolumesAndTheTypingMute)
{
    test::TempDir dir;
    // Steady typing: a sped-up section whose output is still well over 0.16 s.
    fixtures::FixtureSpec spec = test::demoSpec();
    for (double t = 1.0; t < 2.0; t += 0.1)
        spec.keys.push_back({t, 0});
    auto made = fixtures::makeFixturePackage(dir.path(), spec);
    ASSERT_TRUE(made) << made.error();
    const RecordingProject project = *made;

    EditDocument edits = plainEdits();
    edits.audio.systemVolume = 0.5;
    edits.audio.micVolume = 0;
    TypingEdit typing = typingEdit(0.95, 2.0);
    typing.pace = 14;
    typing.ease = false;
    edits.typing = {typing};
    const PlaybackBuilder builder(snapshot(edits, project));
    const TimeMap map = builder.timeMap(3.0);
    const double muteStart = map.output(0.95), muteEnd = map.output(2.0);
    ASSERT_GT(muteEnd - muteStart, 0.3);

    const auto target = dir / "Typed.mov";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::proRes, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();
    auto stereo = movie::readSound(target, 1, 48000, 2);
    ASSERT_TRUE(stereo) << stereo.error().message;
    // The left channel.
    movie::Sound left;
    for (std::size_t i = 0; i < stereo->frames(); ++i)
        left.samples.push_back(stereo->samples[i * 2]);
    const movie::Sound* sound = &left;
    auto rms = [&](double from, double to) {
        double sum = 0;
        const auto a = static_cast<std::size_t>(from * 48000), b = static_cast<std::size_t>(to * 48000);
        for (std::size_t i = a; i < b; ++i)
            sum += double(sound->samples[i]) * sound->samples[i];
        return std::sqrt(sum / double(b - a));
    };
    // The system tone at half its 0.5 amplitude, the microphone's tone silent.
    EXPECT_NEAR(rms(0.1, muteStart - 0.05), 0.25 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(test::toneFrequency(sound->samples, 48000, 4800, static_cast<std::size_t>((muteStart - 0.05) * 48000)), 440, 5);
    // Silent inside the sped-up typing once the fade is over.
    EXPECT_LT(rms(muteStart + 0.1, muteEnd - 0.1), 0.01);
    EXPECT_NEAR(rms(muteEnd + 0.05, map.outputDuration() - 0.1), 0.25 / std::sqrt(2.0), 0.02);
}

} // namespace
} // namespace qc::media
