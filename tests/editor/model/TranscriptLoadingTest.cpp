#include "EditorTestSupport.h"

#include "LocalServer.h"
#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "support/PrivateHome.h"

namespace qc::editor::test {
namespace {

using Word = speech::RecordingTranscript::Word;

// Puts a file of the Whisper model's size where the installed model goes.
void settingsForStandIn()
{
    SettingsStore::application().set(speech::whisperModelBytesSetting, 1000);
    std::filesystem::create_directories(speech::whisperModelFile().parent_path());
    std::ofstream(speech::whisperModelFile()) << std::string(1000, 'w');
}

// Subtitles turned on load the stored transcript when it is still good. French without a model
// that hears it changes nothing (the fixes stay) and says where to get the model; with one, the
// language changes, the fixes of the other language are taken back and a French transcript is
// asked for.
TEST(TranscriptLoadingTest, TurningSubtitlesOnLoadsTheTranscriptAndALanguageChangeAsksAgain)
{
    qc::test::PrivateHome home;
    fixtures::FixtureSpec spec;
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.micSound = true;
    const RecordingProject project = makePackage(home.path(), spec);
    speech::RecordingTranscript stored;
    stored.language = "en";
    stored.engine = speech::bestEngine("en");
    stored.segments = {{0.2, 0.8, "hello there", {Word{"hello", 0.2, 0.5}, Word{"there", 0.5, 0.8}}}};
    std::ofstream(project.folder / std::string(speech::RecordingTranscript::fileName)) << stored.encoded();

    OpenEditor editor(project);
    ASSERT_TRUE(editor.model);
    auto& model = *editor.model;
    EXPECT_FALSE(model.transcript());
    CaptionSettings c = model.captions();
    c.size = 2; // not a reason to load
    model.setCaptions(c);
    EXPECT_FALSE(model.transcript());
    c.enabled = true;
    c.fixes = {CaptionFix{0.2, 0.5, "Hi", std::nullopt, std::nullopt}};
    model.setCaptions(c);
    ASSERT_TRUE(model.transcript());
    EXPECT_FALSE(model.isTranscribing());
    EXPECT_EQ(model.spokenLanguage(), "en");
    EXPECT_EQ(model.correctedTranscript()->segments[0].text, "Hi there");

    ASSERT_FALSE(speech::canTranscribe("fr"));
    model.setSpokenLanguage("fr");
    EXPECT_FALSE(model.isTranscribing());
    EXPECT_EQ(model.spokenLanguage(), "en");
    EXPECT_FALSE(model.captions().language);
    EXPECT_EQ(model.correctedTranscript()->segments[0].text, "Hi there");
    ASSERT_TRUE(model.transcriptFailure());
    EXPECT_EQ(model.status(), model.transcriptFailure());
    EXPECT_NE(model.transcriptFailure()->find("Speech page"), std::string::npos) << *model.transcriptFailure();

    // A stand-in of the Whisper file's published size makes French transcribable.
    settingsForStandIn();
    ASSERT_TRUE(speech::canTranscribe("fr"));
    model.setSpokenLanguage("fr");
    EXPECT_EQ(model.captions().language, "fr");
    EXPECT_TRUE(model.captions().fixes.empty());
    EXPECT_TRUE(model.isTranscribing());
    EXPECT_FALSE(model.transcriptFailure());
    EXPECT_EQ(model.status(), "Transcribing the narration…");
    // A second request while one runs does nothing.
    model.loadTranscript(false, false);
    ASSERT_TRUE(waitFor([&] { return !model.isTranscribing(); }));
    // The stand-in is no model: its sentence ends the run and the transcript stays.
    EXPECT_TRUE(model.transcriptFailure());
    EXPECT_EQ(model.transcript()->language, "en");
}

} // namespace
} // namespace qc::editor::test

namespace qc::editor::test {
namespace {

// A new recording takes the remembered look (only the look), and a recording whose subtitles
// are on gets its stored transcript as it opens.
TEST(TranscriptLoadingTest, ANewRecordingTakesTheSavedLookAndSubtitlesOnLoadTheTranscript)
{
    qc::test::TempDir dir;
    fixtures::FixtureSpec spec;
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.micSound = true;
    const RecordingProject project = makePackage(dir.path(), spec);
    speech::RecordingTranscript stored;
    stored.language = "en";
    stored.engine = speech::bestEngine("en");
    stored.segments = {{0.2, 0.8, "hello there", {Word{"hello", 0.2, 0.5}, Word{"there", 0.5, 0.8}}}};
    std::ofstream(project.folder / std::string(speech::RecordingTranscript::fileName)) << stored.encoded();

    CaptionSettings saved;
    saved.apply(CaptionSettings::Preset::oneWord);
    saved.size = 1.3;
    saved.enabled = true; // never part of a saved look
    {
        OpenEditor editor(project, true, true, saved);
        ASSERT_TRUE(editor.model);
        EXPECT_EQ(editor.model->captions().preset(), CaptionSettings::Preset::oneWord);
        EXPECT_EQ(editor.model->captions().size, 1.3);
        EXPECT_FALSE(editor.model->captions().enabled);
        EXPECT_FALSE(editor.model->transcript()) << "the look alone starts no transcript";
        CaptionSettings on = editor.model->captions();
        on.enabled = true;
        editor.model->setCaptions(on);
        editor.clock->advance(1s);
    }
    // Opened again, not for the first time: the saved look is not applied over the edits, and
    // the subtitles being on bring the stored transcript.
    CaptionSettings other;
    other.apply(CaptionSettings::Preset::bold);
    OpenEditor editor(project, true, true, other);
    ASSERT_TRUE(editor.model);
    EXPECT_EQ(editor.model->captions().preset(), CaptionSettings::Preset::oneWord);
    ASSERT_TRUE(waitFor([&] { return editor.model->transcript().has_value(); }));
    EXPECT_EQ(editor.model->transcript()->segments[0].text, "hello there");
}

} // namespace
} // namespace qc::editor::test

namespace qc::editor::test {
namespace {

// A speech model that finishes installing while a recording is open, with its subtitles on,
// transcribes that recording again by itself when it makes a better transcript than the stored
// one (the store the editor was given is the one that downloads): Parakeet arriving outranks the
// desktop recogniser's English. The test model is not a real one, so that transcription ends
// with its sentence and the stored transcript stays.
TEST(TranscriptLoadingTest, AModelThatArrivesTranscribesTheOpenRecordingAgain)
{
    qc::test::PrivateHome home;
    const auto served = home.path() / "served";
    std::filesystem::create_directories(served);
    const std::string weights(100000, 'w');
    std::ofstream(served / "parakeet.bin") << weights;
    speech::test::LocalServer server(served);
    ASSERT_TRUE(server.running());
    auto& settings = SettingsStore::application();
    settings.set(speech::parakeetModelURLSetting, server.url("parakeet.bin"));
    settings.set(speech::parakeetModelDigestSetting, speech::test::sha256Of(served / "parakeet.bin"));
    settings.set(speech::parakeetModelBytesSetting, std::int64_t(weights.size()));

    fixtures::FixtureSpec spec;
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.micSound = true;
    const RecordingProject project = makePackage(home.path(), spec);
    speech::RecordingTranscript stored;
    stored.language = "en";
    stored.engine = "system";
    stored.segments = {{0.2, 0.8, "hello there", {Word{"hello", 0.2, 0.5}, Word{"there", 0.5, 0.8}}}};
    std::ofstream(project.folder / std::string(speech::RecordingTranscript::fileName)) << stored.encoded();

    speech::SpeechModels store;
    OpenEditor editor(project, true, true, {}, &store);
    ASSERT_TRUE(editor.model);
    auto& model = *editor.model;
    CaptionSettings on = model.captions();
    on.enabled = true;
    model.setCaptions(on);
    ASSERT_TRUE(model.transcript());
    EXPECT_FALSE(model.isTranscribing());

    std::vector<std::string> statuses;
    QObject::connect(&model, &EditorModel::changed, [&](EditorModel::Field field) {
        if (field == EditorModel::Field::status && model.status())
            statuses.push_back(*model.status());
    });
    ASSERT_TRUE(store.fetch(speech::SpeechModel::parakeet()).get());
    ASSERT_TRUE(waitFor([&] { return statuses.size() >= 2 && !model.isTranscribing(); }));
    EXPECT_EQ(statuses.front(), "Improving the transcript…");
    EXPECT_EQ(model.transcript()->segments[0].text, "hello there");
}

} // namespace
} // namespace qc::editor::test

namespace qc::editor::test {
namespace {

// A recording set to French, reopened where French cannot be heard: no transcript is shown in
// the wrong language, the failure says where to get the model, and going back to English keeps
// the fixes made on the stored English transcript.
TEST(TranscriptLoadingTest, ARecordingReopenedInFrenchWithoutItsModelSaysSoAndCanGoBack)
{
    qc::test::PrivateHome home;
    fixtures::FixtureSpec spec;
    spec.duration = 2;
    spec.width = 160;
    spec.height = 90;
    spec.micSound = true;
    const RecordingProject project = makePackage(home.path(), spec);
    speech::RecordingTranscript stored;
    stored.language = "en";
    stored.engine = speech::bestEngine("en");
    stored.segments = {{0.2, 0.8, "hello there", {Word{"hello", 0.2, 0.5}, Word{"there", 0.5, 0.8}}}};
    std::ofstream(project.folder / std::string(speech::RecordingTranscript::fileName)) << stored.encoded();
    {
        OpenEditor editor(project);
        ASSERT_TRUE(editor.model);
        CaptionSettings c = editor.model->captions();
        c.enabled = true;
        c.language = "fr";
        c.fixes = {CaptionFix{0.2, 0.5, "Hi", std::nullopt, std::nullopt}};
        editor.model->setCaptions(c);
        ASSERT_TRUE(waitFor([&] { return !editor.model->isTranscribing(); }));
        editor.clock->advance(1s);
    }

    OpenEditor editor(project);
    ASSERT_TRUE(editor.model);
    auto& model = *editor.model;
    ASSERT_TRUE(waitFor([&] { return model.transcriptFailure().has_value() && !model.isTranscribing(); }));
    EXPECT_FALSE(model.transcript());
    EXPECT_EQ(model.spokenLanguage(), "fr");
    EXPECT_NE(model.transcriptFailure()->find("Speech page"), std::string::npos) << *model.transcriptFailure();

    model.setSpokenLanguage("en");
    ASSERT_TRUE(waitFor([&] { return model.transcript().has_value() && !model.isTranscribing(); }));
    EXPECT_FALSE(model.transcriptFailure());
    EXPECT_EQ(model.correctedTranscript()->segments[0].text, "Hi there");
}

} // namespace
} // namespace qc::editor::test
