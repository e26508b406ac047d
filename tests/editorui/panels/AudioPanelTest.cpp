/*
 * Works the audio panel by mouse and keyboard on a real editor model, and checks both what the
 * model stores and which rows the panel then shows. Each test makes a recording with chosen sound
 * tracks, builds the panel on its model and finds controls by their visible names. Edits go from
 * the control to the model, and the rows follow the model, undo included. The undo test moves the
 * editor's clock between clicks, and the external voice test has to wait for the matching of
 * waveforms, which goes on after the click returns.
 */
#include "PanelFixture.h"

#include "editor/preview/PreviewFixture.h"
#include "editorui/panels/AudioPanel.h"
#include "editorui/panels/ValueTexts.h"
#include "ui-kit/common/Slider.h"

#include <QTest>

namespace qc::editorui {
namespace {

using namespace std::chrono_literals;
using test::control;
using test::hasVisible;
using test::showsText;

// Starts from the small recording the panel tests share and changes nothing but its two sound
// tracks.
fixtures::FixtureSpec withSound(bool system, bool mic)
{
    auto spec = test::PanelEditor::small();
    spec.systemSound = system;
    spec.micSound = mic;
    return spec;
}

TEST(AudioPanelTest, RecordedAudioRowsFollowTheTracksTheRecordingHas)
{
    {
        test::PanelEditor editor(withSound(false, false), false);
        ASSERT_TRUE(editor.model);
        std::unique_ptr<QWidget> panel(makeAudioPanel(editor.model, nullptr, nullptr));
        EXPECT_TRUE(showsText(*panel, "No audio was recorded."));
        for (const char* row : {"System audio", "Microphone", "Mute during sped-up typing", "Keep voice and webcam continuous"})
            EXPECT_FALSE(hasVisible(*panel, row)) << row;
    }
    {
        test::PanelEditor editor(withSound(true, false), false);
        ASSERT_TRUE(editor.model);
        std::unique_ptr<QWidget> panel(makeAudioPanel(editor.model, nullptr, nullptr));
        EXPECT_FALSE(showsText(*panel, "No audio was recorded."));
        EXPECT_TRUE(hasVisible(*panel, "System audio"));
        EXPECT_TRUE(hasVisible(*panel, "Mute during sped-up typing"));
        EXPECT_FALSE(hasVisible(*panel, "Microphone"));
        // This row needs a microphone track: system sound alone doesn't bring it up.
        EXPECT_FALSE(hasVisible(*panel, "Keep voice and webcam continuous"));
    }
    {
        test::PanelEditor editor(withSound(true, true), false);
        ASSERT_TRUE(editor.model);
        auto& m = *editor.model;
        std::unique_ptr<QWidget> panel(makeAudioPanel(editor.model, nullptr, nullptr));
        panel->show();
        EXPECT_TRUE(hasVisible(*panel, "Microphone"));
        EXPECT_TRUE(hasVisible(*panel, "Mute system audio during sped-up typing"));
        auto* continuous = control<QAbstractButton>(*panel, "Keep voice and webcam continuous");
        ASSERT_TRUE(continuous);
        // The setting starts switched on, so one click turns it off. The mute row is renamed with
        // it: while the voice runs on, its label speaks of system audio alone, and afterwards of
        // muting in general.
        QTest::mouseClick(continuous, Qt::LeftButton);
        EXPECT_FALSE(m.audio().continuousVoice);
        EXPECT_TRUE(hasVisible(*panel, "Mute during sped-up typing"));
        EXPECT_FALSE(hasVisible(*panel, "Mute system audio during sped-up typing"));
    }
}

TEST(AudioPanelTest, SoundEffectsShowTheirStyleAndAreOneUndoStepEach)
{
    test::PanelEditor editor(withSound(true, false), false);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    std::unique_ptr<QWidget> panel(makeAudioPanel(editor.model, nullptr, nullptr));
    // Tall enough that the rows to be clicked have room inside the panel.
    panel->resize(320, 1400);
    panel->show();
    EXPECT_FALSE(hasVisible(*panel, "Effects volume"));
    EXPECT_FALSE(hasVisible(*panel, "Highlight sound")) << "only for still pictures";
    QTest::mouseClick(control<QAbstractButton>(*panel, "Mouse click sounds"), Qt::LeftButton);
    EXPECT_TRUE(m.audio().clickSounds);
    EXPECT_TRUE(hasVisible(*panel, "Effects volume"));
    // The test moves this clock by hand. Half a second sets the two edits apart in time, and the
    // undos below count on one step for each.
    editor.clock->advance(500ms);
    QTest::mouseClick(control<QAbstractButton>(*panel, "Synthetic"), Qt::LeftButton);
    EXPECT_EQ(m.audio().soundStyle, SoundEffects::Style::synthetic);
    editor.clock->advance(500ms);
    // The first undo takes back the style alone and leaves click sounds on; the second turns those
    // off, and the volume row goes with them.
    m.undo();
    EXPECT_EQ(m.audio().soundStyle, SoundEffects::Style::recorded);
    EXPECT_TRUE(m.audio().clickSounds);
    m.undo();
    EXPECT_FALSE(m.audio().clickSounds);
    EXPECT_FALSE(hasVisible(*panel, "Effects volume")) << "the style keeps its values while hidden";
}

TEST(AudioPanelTest, AnExternalVoiceIsAddedLinedUpSwitchedOffAndRemoved)
{
    test::PanelEditor editor(withSound(true, false), false);
    ASSERT_TRUE(editor.model);
    auto& m = *editor.model;
    const auto voice = editor.dir.path() / "voice.wav";
    editor::test::writeSine(voice, 2, 0.4f);
    std::optional<std::filesystem::path> chosen = voice;
    // The lambda takes the place of the file dialog. It captures chosen by reference, so assigning
    // to the variable decides what the next click on Add or Replace picks.
    std::unique_ptr<QWidget> panel(makeAudioPanel(editor.model, nullptr, nullptr, [&](QWidget*) { return chosen; }));
    panel->resize(320, 1400);
    panel->show();

    // A file that cannot be copied leaves everything as it was and says why.
    chosen = editor.dir.path() / "missing.wav";
    QTest::mouseClick(control<QAbstractButton>(*panel, QString::fromUtf8("Add Audio File\u2026")), Qt::LeftButton);
    EXPECT_FALSE(m.audio().external);
    // Stops the test here if there is no problem text, since the next line dereferences it.
    ASSERT_TRUE(m.externalAudioProblem());
    EXPECT_TRUE(showsText(*panel, QString::fromStdString(*m.externalAudioProblem())));

    chosen = voice;
    QTest::mouseClick(control<QAbstractButton>(*panel, QString::fromUtf8("Add Audio File\u2026")), Qt::LeftButton);
    ASSERT_TRUE(m.audio().external);
    EXPECT_TRUE(m.audio().external->enabled);
    // The stored file name is joined to the project folder to find the copy.
    EXPECT_TRUE(std::filesystem::exists(m.project().folder / m.audio().external->file));
    EXPECT_TRUE(hasVisible(*panel, "Voice (external)")) << "the external voice has a level of its own";
    // The status sentence and Sync Again belong to the finished state, so the test waits for the
    // matching to end before it looks for them.
    ASSERT_TRUE(qc::test::waitUntil([&] { return !m.isSyncingAudio(); }));
    EXPECT_TRUE(showsText(*panel, externalAudioStatus(*m.audio().external, false)));
    EXPECT_TRUE(hasVisible(*panel, "Sync Again"));

    // Fine-tune by the keyboard: one step is a millisecond.
    auto* fine = control<Slider>(*panel, "Fine-tune");
    ASSERT_TRUE(fine);
    // Read first because the check is on the change, whatever the nudge was before. The value is
    // in seconds, so one key press adds 0.001.
    const double nudge = m.audio().external->nudge;
    QTest::keyClick(fine, Qt::Key_Right);
    EXPECT_NEAR(m.audio().external->nudge, nudge + 0.001, 1e-9);

    // Switching off keeps the external entry and clears its enabled flag; taking the entry away is
    // left to Remove.
    QTest::mouseClick(control<QAbstractButton>(*panel, "Use external audio"), Qt::LeftButton);
    EXPECT_FALSE(m.audio().external->enabled);
    EXPECT_FALSE(hasVisible(*panel, "Voice (external)"));
    EXPECT_FALSE(hasVisible(*panel, "Microphone")) << "the recording has no microphone of its own";

    // The path has to be taken before Remove, which empties the external entry it is read from.
    const auto file = m.project().folder / m.audio().external->file;
    // A problem is planted so that Remove can be seen to clear it from the model and from the
    // panel.
    m.setExternalAudioProblem("A problem.");
    QTest::mouseClick(control<QAbstractButton>(*panel, "Remove"), Qt::LeftButton);
    EXPECT_FALSE(m.audio().external);
    EXPECT_FALSE(m.externalAudioProblem());
    EXPECT_FALSE(showsText(*panel, "A problem."));
    EXPECT_TRUE(hasVisible(*panel, QString::fromUtf8("Add Audio File\u2026")));
    EXPECT_TRUE(std::filesystem::exists(file)) << "the copied file stays in the recording";

    // A file chosen while another is being lined up is lined up once that ends.
    QTest::mouseClick(control<QAbstractButton>(*panel, QString::fromUtf8("Add Audio File\u2026")), Qt::LeftButton);
    // Checked straight after the click, with no waiting in between: the replacement below has to
    // arrive while the first matching still runs.
    ASSERT_TRUE(m.isSyncingAudio());
    EXPECT_TRUE(showsText(*panel, QString::fromUtf8("Matching the waveforms\u2026")));
    EXPECT_FALSE(control<QAbstractButton>(*panel, QString::fromUtf8("Syncing\u2026"))->isEnabled());
    QTest::mouseClick(control<QAbstractButton>(*panel, QString::fromUtf8("Replace\u2026")), Qt::LeftButton);
    // Read after the Replace click, so this is the new file's name. The final check shows that the
    // earlier matching, when it ends, doesn't put the first file back.
    const std::string replacement = m.audio().external->file;
    // Not syncing is too little to wait for, as it says nothing about the replacement having had
    // its turn. A match or a problem shows that its own matching has ended.
    ASSERT_TRUE(qc::test::waitUntil(
        [&] { return !m.isSyncingAudio() && (m.audio().external->match || m.externalAudioProblem()); }));
    EXPECT_EQ(m.audio().external->file, replacement);
}

} // namespace
} // namespace qc::editorui
