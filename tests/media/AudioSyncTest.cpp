/*
 * Checks how a voice recorded separately is lined up with a recording's own sound, from the
 * correlation up to the changed settings. The suite's set-up makes speech files with espeak-ng and
 * ffmpeg, which must both be installed; syncAudio compares two of them and yields an offset and a
 * match, and finishSync works that result into the AudioSettings. The correlation is tested on
 * small vectors without files, and importing and choosing the reference on a RecordingFixture
 * package.
 */
#include "media/support/RecordingFixture.h"
#include "media/sync/AudioSync.h"
#include "media/sync/ExternalVoice.h"
#include "platform/movie/MovieReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace qc::media {
namespace {

// Both texts are put between single quotes in a shell command, so they must not contain an
// apostrophe.
const std::string kNarration =
    "Welcome to the demo. First we open the settings page and pick a new colour for the canvas. "
    "Then we type the title, press return, and watch the preview follow every key. "
    "Finally we export the movie and share it with the team.";
const std::string kOther = "Seven green boxes sat quietly on the shelf while the rain kept falling over the old harbour town.";

// The fatal assertion leaves just this function, so after a failed command the set-up still runs
// the next ones. The tools' output is discarded; the command itself is the failure message.
void run(const std::string& command)
{
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Speech made once for the suite: the recording's microphone and narrations of the same take
// recorded elsewhere (shifted, filtered, at another level and rate), and an unrelated one.
class AudioSyncTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the tests share these files and must leave them
    // unchanged.
    static void SetUpTestSuite()
    {
        dir_ = new test::TempDir;
        const auto d = dir_->path();
        run("espeak-ng -s 150 -w '" + (d / "speech.wav").string() + "' '" + kNarration + "'");
        run("espeak-ng -v en-us+f3 -s 130 -w '" + (d / "other.wav").string() + "' '" + kOther + "'");
        // The recording's microphone: 48 kHz AAC in a movie container, with some room noise.
        run("ffmpeg -y -i '" + (d / "speech.wav").string() + "' -f lavfi -i 'anoisesrc=a=0.003:d=30' "
            "-filter_complex '[0:a]aresample=48000[s];[1:a]aresample=48000[n];[s][n]amix=inputs=2:duration=first:normalize=0' "
            "-c:a aac -b:a 128k '" + (d / "mic.m4a").string() + "'");
        // The phone began 2.5 s before the screen recording; its microphone sounds different.
        run("ffmpeg -y -i '" + (d / "speech.wav").string() + "' -af 'adelay=2500,highpass=f=250,lowpass=f=3200,volume=0.6,aresample=44100' "
            "'" + (d / "early.wav").string() + "'");
        // The other way round: the screen recording began 2.5 s before the phone.
        run("ffmpeg -y -i '" + (d / "speech.wav").string() + "' -af 'adelay=2500,aresample=48000' -c:a aac '"
            + (d / "mic-late.m4a").string() + "'");
        // No delay here: the speech starts 2.5 s earlier in this file than in mic-late.m4a, which
        // gives the positive offset.
        run("ffmpeg -y -i '" + (d / "speech.wav").string() + "' -af 'highpass=f=250,aresample=44100' '"
            + (d / "late.wav").string() + "'");
        // At 0.8 s this stays under the one second that the expected error message names.
        run("ffmpeg -y -f lavfi -i 'sine=f=300:d=0.8' '" + (d / "short.wav").string() + "'");
    }
    static void TearDownTestSuite() { delete dir_; }
    static SyncTrack file(const std::string& name) { return {dir_->path() / name, std::nullopt}; }
    // Null until the set-up has run; file() dereferences it, so it can't be called earlier, for
    // instance to initialise a static.
    static inline test::TempDir* dir_ = nullptr;
};

TEST_F(AudioSyncTest, ANarrationRecordedElsewhereIsFoundToTheMillisecond)
{
    auto early = syncAudio(file("mic.m4a"), file("early.wav"));
    ASSERT_TRUE(early) << early.error();
    // The offset is the recording's time minus the external file's: a word at 1 s in mic.m4a sits
    // at 3.5 s in early.wav, and 1 - 3.5 = -2.5.
    EXPECT_NEAR(early->offset, -2.5, 0.001);
    EXPECT_GE(early->match, externalvoice::kClearMatch);

    // Started after the recording: the loudest window begins before the narration does, so the
    // loudness sync stands on its own (to 10 ms).
    auto late = syncAudio(file("mic-late.m4a"), file("late.wav"));
    ASSERT_TRUE(late) << late.error();
    EXPECT_NEAR(late->offset, 2.5, 0.011);
    EXPECT_GE(late->match, externalvoice::kClearMatch);
}

TEST_F(AudioSyncTest, AnUnrelatedOrTooShortRecordingIsReportedWithItsSentence)
{
    auto unrelated = syncAudio(file("mic.m4a"), file("other.wav"));
    // Unrelated speech is no error: the sync still returns its best offset, and the low match is
    // what gives it away.
    ASSERT_TRUE(unrelated) << unrelated.error();
    EXPECT_LT(unrelated->match, externalvoice::kClearMatch);
    AudioSettings audio;
    audio.external = ExternalAudio{"external-audio-00000000.wav", 0, 0.02, true, std::nullopt};
    const auto outcome = externalvoice::finishSync(audio, "external-audio-00000000.wav", unrelated);
    EXPECT_EQ(outcome.problem, std::string(externalvoice::kWeakMatch));
    ASSERT_TRUE(outcome.audio); // applied all the same
    EXPECT_EQ(outcome.audio->external->match, unrelated->match);
    // The user's nudge survives a sync; the match is replaced.
    EXPECT_EQ(outcome.audio->external->nudge, 0.02);

    auto tooShort = syncAudio(file("mic.m4a"), file("short.wav"));
    ASSERT_FALSE(tooShort);
    EXPECT_EQ(tooShort.error(), "The file \"short.wav\" holds 1 second of sound or less: too little to line up.");
    EXPECT_EQ(externalvoice::finishSync(audio, audio.external->file, tooShort).problem,
              "Couldn't read the audio: " + tooShort.error());
    auto missing = syncAudio(file("mic.m4a"), file("gone.wav"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "The sound file \"gone.wav\" does not exist or is not a file.");
}

TEST_F(AudioSyncTest, ASyncWhoseFileChangedMeanwhileIsDropped)
{
    AudioSettings audio;
    audio.external = ExternalAudio{"external-audio-11111111.wav", 0, 0, true, std::nullopt};
    // A made-up result, so finishSync is tested without any sound file.
    const Result<AudioSyncResult, std::string> result = AudioSyncResult{1.25, 4};
    const auto applied = externalvoice::finishSync(audio, "external-audio-11111111.wav", result);
    ASSERT_TRUE(applied.audio);
    EXPECT_EQ(applied.audio->external->offset, 1.25);
    EXPECT_FALSE(applied.problem);
    // The name given is that of the file the sync was started for. It no longer equals the
    // attached one, so the result is dropped without settings and without a problem to report.
    const auto replaced = externalvoice::finishSync(audio, "external-audio-22222222.wav", result);
    EXPECT_FALSE(replaced.audio);
    EXPECT_FALSE(replaced.problem);
    audio.external.reset();
    EXPECT_FALSE(externalvoice::finishSync(audio, "external-audio-11111111.wav", result).audio);
}

TEST(AudioSyncSteps, TheCorrelationFindsShiftsBothWaysAndAMatchWithoutRivals)
{
    // A loudness pattern with a single burst, shifted by 37 steps.
    std::vector<float> ref(400, 0.01f), ext(400, 0.01f);
    // The burst covers steps 100 to 109 in ref and 137 to 146 in ext. The lag counts how much
    // later it comes in the second argument, hence 37, and -37 with the arguments swapped. This is
    // the opposite sign to syncAudio's offset, which is negative when the sound comes later in the
    // external file.
    for (int i = 100; i < 110; ++i) {
        ref[i] = 0.5f;
        ext[i + 37] = 0.5f;
    }
    const auto forward = audiosync::bestLag(audiosync::whitened(ref), audiosync::whitened(ext));
    EXPECT_EQ(forward.lag, 37);
    const auto backward = audiosync::bestLag(audiosync::whitened(ext), audiosync::whitened(ref));
    EXPECT_EQ(backward.lag, -37);
    // Far from the peak every correlation is negative: no rival, the match is 10.
    std::vector<float> a{1, -1, 1, -1}, b{1, -1, 1, -1};
    EXPECT_EQ(audiosync::bestLag(a, b).match, 10);
}

class ExternalVoiceTest : public test::RecordingFixture {};

TEST_F(ExternalVoiceTest, ImportCopiesIntoThePackageAndTheReferenceIsTheMicrophoneElseTheSystemSound)
{
    test::TempDir dir;
    // Neither file holds real sound, so importing must copy without decoding. One has an
    // upper-case extension, which is lowered, and the other none, which becomes .m4a.
    std::ofstream(dir / "Voice Memo.M4A") << "data";
    std::ofstream(dir / "take") << "data";
    auto imported = externalvoice::importFile(project_.folder, dir / "Voice Memo.M4A");
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_TRUE(imported->file.starts_with("external-audio-"));
    // The sizes compare as 15 characters of prefix, 8 that vary and 4 of extension: 27.
    EXPECT_EQ(imported->file.size(), std::string("external-audio-12345678.m4a").size());
    EXPECT_TRUE(imported->file.ends_with(".m4a"));
    EXPECT_TRUE(std::filesystem::exists(project_.folder / imported->file));
    EXPECT_FALSE(imported->match);
    auto bare = externalvoice::importFile(project_.folder, dir / "take");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->file.ends_with(".m4a"));
    auto missing = externalvoice::importFile(project_.folder, dir / "nothing.wav");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("Couldn't copy the file: "));

    AudioSettings audio;
    // The dereference opens the result, which succeeded; the optional inside is empty. This has to
    // run before the import is attached below.
    EXPECT_FALSE(*externalvoice::prepareSync(project_, {}, audio)); // nothing attached
    audio.external = *imported;
    const auto tracks = movie::soundTracks(project_.screenURL());
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 2u);
    struct Case {
        std::optional<std::vector<std::string>> roles;
        std::optional<std::size_t> track; // none: no reference
    };
    // A role's position in the list is the index of its movie track. In the third case mic is at
    // index 2, but the movie has just tracks 0 and 1.
    const std::vector<Case> cases{
        {std::vector<std::string>{"system", "mic"}, 1},
        {std::vector<std::string>{"system"}, 0},
        {std::vector<std::string>{"other", "more", "mic"}, std::nullopt}, // beyond the movie's tracks
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        CursorTrack track;
        track.audioTracks = c.roles;
        auto request = externalvoice::prepareSync(project_, track, audio);
        if (!c.track) {
            ASSERT_FALSE(request);
            EXPECT_EQ(request.error(), externalvoice::kNoReference);
            continue;
        }
        ASSERT_TRUE(request && *request);
        EXPECT_EQ((*request)->reference.stream, (*tracks)[*c.track].stream);
        EXPECT_EQ((*request)->external.file, project_.folder / imported->file);
        // The bare name goes along with the full path, as finishSync compares bare names to tell
        // whether the attached file has changed.
        EXPECT_EQ((*request)->file, imported->file);
    }
}

} // namespace
} // namespace qc::media
