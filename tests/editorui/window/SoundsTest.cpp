// Sounds added or reset in Settings reach an open editor: its next preview is built with them,
// as the next export is.
#include "WindowFixture.h"

#include "media/sounds/SoundLibrary.h"

namespace qc::editorui::test {
namespace {

TEST_F(EditorWindowTest, ASoundStoredOrResetInSettingsRebuildsAnOpenEditorsPreview)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto& library = media::SoundLibrary::shared();
    library.reload();
    ASSERT_TRUE(spinUntil([&] { return editor().preview() && editor().preview()->key.soundsVersion == library.version(); }))
        << "the preview is not built with the library's sounds";
    const auto tap = dir / "tap.wav";
    // outputOf gives a value only when the command exits with 0, so this checks that ffmpeg wrote
    // the tone, even though it prints nothing.
    ASSERT_TRUE(outputOf("ffmpeg -v error -y -f lavfi -i sine=frequency=900:duration=0.12 -ar 48000 -ac 1 '" +
                         tap.string() + "'"));

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The order matters: the reset has a stored sound to undo only because the store ran first. A
    // failed ASSERT inside a lambda leaves just that lambda, so the loop checks the version itself
    // before it waits.
    const Step steps[] = {
        {"a key sound chosen", [&] { ASSERT_TRUE(library.store(SoundEffects::Kind::key, {tap}, true)); }},
        {"the key sound reset", [&] { library.reset(SoundEffects::Kind::key); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = editor().preview();
        const int version = library.version();
        step.act();
        ASSERT_GT(library.version(), version);
        // Both halves are needed: a different preview alone could still carry the old sounds, and
        // the version ties it to this step's change.
        EXPECT_TRUE(spinUntil([&] {
            return editor().preview() != before && editor().preview()->key.soundsVersion == library.version();
        }, 20)) << "the open editor kept its old sounds";
    }
}

} // namespace
} // namespace qc::editorui::test
