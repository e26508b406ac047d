/*
 * Builds playbacks of a small recording and checks what follows from its edits: whether the item
 * key changes, which roles the sound tracks get, and when an external voice stands in for the
 * microphone. Every test alters one thing in plain edits, or in the snapshot around them, and
 * hands the result to a new PlaybackBuilder. The key test stops at itemKey(); the two others go
 * through makePlayback() and read the tracks and the sound issue it returns.
 */
#include "media/playback/PlaybackBuilder.h"
#include "media/support/RecordingFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace qc::media {
namespace {

class PlaybackBuilderTest : public test::RecordingFixture {};

TEST_F(PlaybackBuilderTest, OnlyTimingAndSoundSourceEditsNeedANewItem)
{
    const EditDocument base = plainEdits();
    const ItemKey key = PlaybackBuilder(snapshot(base)).itemKey();
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 1;
    cut.end = 2;
    struct Case {
        std::string name;
        std::function<void(EditDocument&)> change;
        bool newItem;
    };
    // Both directions matter: a key that missed a cut would count as unchanged, and one that took
    // in the volume would ask for a new item at each move of a slider.
    const std::vector<Case> cases{
        {"volume", [](EditDocument& e) { e.audio.systemVolume = 0.2; }, false},
        {"muting", [](EditDocument& e) { e.audio.muteDuringTypingSpeedUp = false; }, false},
        {"canvas", [](EditDocument& e) { e.canvas.padding = 0.1; }, false},
        {"cut", [&](EditDocument& e) { e.cuts.push_back(cut); }, true},
        {"key sounds", [](EditDocument& e) { e.audio.keySounds = true; }, true},
        {"continuous voice", [](EditDocument& e) { e.audio.continuousVoice = false; }, true},
        {"ignored click", [](EditDocument& e) { e.ignoredClicks.push_back(1.5); }, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that an earlier change can't be what makes the key
        // differ.
        EditDocument edits = base;
        c.change(edits);
        EXPECT_EQ(PlaybackBuilder(snapshot(edits)).itemKey() != key, c.newItem) << c.name;
    }
    // The measured voice envelope belongs to the snapshot, not to the edits, so it can't be a row
    // of the table above.
    EditSnapshot measured = snapshot(base);
    measured.voiceEnvelope = VoiceEnvelope{{0.1f}, 0.02};
    EXPECT_NE(PlaybackBuilder(measured).itemKey(), key);
}

TEST_F(PlaybackBuilderTest, RecordedTracksTakeTheirRolesFromThePointerRecord)
{
    struct Case {
        std::string name;
        // No list at all, as opposed to an empty one, stands for a pointer record that names no
        // tracks.
        std::optional<std::vector<std::string>> roles;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"both named", std::vector<std::string>{"system", "mic"}, {"system", "mic"}},
        {"one named", std::vector<std::string>{"system"}, {"system"}},
        {"none named", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EditSnapshot s = snapshot(plainEdits());
        // The snapshot's track is shared and const: it is copied, changed and put back under a new
        // pointer.
        CursorTrack track = *s.track;
        track.audioTracks = c.roles;
        s.track = std::make_shared<const CursorTrack>(std::move(track));
        auto playback = PlaybackBuilder(s).makePlayback();
        ASSERT_TRUE(playback) << playback.error().message;
        std::vector<std::string> roles;
        for (const auto& t : playback->audioTracks)
            roles.push_back(t.role);
        // Compares order as well as names: the roles come in the order of the pointer record.
        EXPECT_EQ(roles, c.expected) << c.name;
        // Tracks without a role are left out without being reported, and the length stays that of
        // the 3 s recording.
        EXPECT_FALSE(playback->audioIssue);
        EXPECT_NEAR(playback->composition.duration, 3.0, 0.05);
    }
}

TEST_F(PlaybackBuilderTest, AnExternalVoiceReplacesTheMicrophoneOnlyWhenItCanPlay)
{
    test::TempDir dir;
    // A package of its own, because the voice files are written into its folder.
    auto made = fixtures::makeFixturePackage(dir.path(), test::demoSpec());
    ASSERT_TRUE(made);
    const RecordingProject project = *made;
    const std::string voice = "external-audio-0123abcd.m4a";
    const std::string silent = "external-audio-4567cdef.mp4";
    ASSERT_EQ(std::system(("ffmpeg -v quiet -y -f lavfi -i sine=f=330:d=2 " + (project.folder / voice).string()).c_str()), 0);
    // A movie with a picture track only: the file is there and can be opened, but has no sound to
    // play.
    ASSERT_EQ(std::system(("ffmpeg -v quiet -y -f lavfi -i color=d=1:s=32x32 -c:v libx264 " + (project.folder / silent).string()).c_str()), 0);

    struct Case {
        std::string name;
        ExternalAudio external;
        std::vector<std::string> roles;
        std::optional<std::string> issue;
    };
    // When the external voice can't be used, the recorded tracks stay as they were. A missing file
    // does so silently, while a file without sound also gives an issue for the user to read.
    const std::vector<Case> cases{
        {"plays", {voice, 0.5, 0.25, true, std::nullopt}, {"mic", "system"}, std::nullopt},
        {"disabled", {voice, 0, 0, false, std::nullopt}, {"system", "mic"}, std::nullopt},
        {"file missing", {"external-audio-gone0000.m4a", 0, 0, true, std::nullopt}, {"system", "mic"}, std::nullopt},
        {"no sound in it", {silent, 0, 0, true, std::nullopt}, {"system", "mic"},
         "external audio: The file \"" + silent + "\" holds no sound."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditDocument edits = plainEdits();
        edits.audio.external = c.external;
        auto playback = PlaybackBuilder(snapshot(edits, project)).makePlayback();
        ASSERT_TRUE(playback) << playback.error().message;
        std::vector<std::string> roles;
        for (const auto& t : playback->audioTracks)
            roles.push_back(t.role);
        EXPECT_EQ(roles, c.roles);
        EXPECT_EQ(playback->audioIssue, c.issue);
        if (c.name == "plays") {
            // The external file's time 0 plays at recording time offset + nudge.
            const SoundTrack& mic = playback->composition.sound.front();
            // Exact comparison works here, as 0.5, 0.25 and their sum 0.75 are all exact in
            // binary. The external voice is listed first, which is why front() finds it.
            EXPECT_EQ(mic.shift, 0.75);
            ASSERT_FALSE(mic.segments.empty());
            EXPECT_NEAR(mic.segments.front().out, 0.75, 1e-6);
        }
    }
}

} // namespace
} // namespace qc::media
