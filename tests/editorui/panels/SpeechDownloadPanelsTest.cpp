// The Subtitles and Transcript panels listen to one speech-model store together: a download's
// start and end reach both without their looking at the store on a timer.
#include "PanelFixture.h"

#include "editorui/panels/SubtitlesPanel.h"
#include "editorui/panels/TranscriptPanel.h"
#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "support/SilentHost.h"
#include "support/TempDir.h"

#include <QTest>

namespace qc::editorui {
namespace {

using test::showsText;

TEST(SpeechDownloadPanels, BothPanelsShowADownloadWhileItRunsAndDropItWhenItStops)
{
    qc::test::TempDir home;
    std::filesystem::create_directories(home.path() / "config");
    std::filesystem::create_directories(home.path() / "data");
    qc::test::ScopedEnv config{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    qc::test::ScopedEnv data{"XDG_DATA_HOME", (home.path() / "data").string()};
    // A host that takes the connection and never answers: the download stays at its start
    // until it is stopped.
    qc::test::SilentHost silent;
    ASSERT_GT(silent.port(), 0);
    SettingsStore::application().set(speech::alignerModelsURLSetting, silent.url());

    test::PanelEditor editor{test::PanelEditor::small(), false};
    ASSERT_TRUE(editor.model);
    ASSERT_EQ(editor.model->spokenLanguage(), "en");
    speech::SpeechModels models;
    std::unique_ptr<QWidget> subtitles(makeSubtitlesPanel(editor.model, nullptr, &models));
    std::unique_ptr<QWidget> transcript(makeTranscriptPanel(editor.model, nullptr, &models));
    for (QWidget* panel : {subtitles.get(), transcript.get()}) {
        panel->resize(300, 900);
        panel->show();
    }

    const auto aligner = speech::SpeechModel::aligner("en");
    models.fetch(aligner);
    ASSERT_TRUE(models.isDownloading(aligner));
    const QString line = QString::fromStdString(models.statusLine("en").value_or(""));
    ASSERT_TRUE(line.startsWith(QStringLiteral("Improving accuracy: downloading the word-timing model"))) << line.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(*subtitles, line) && showsText(*transcript, line); }, 60000))
        << "both panels show the download";

    models.remove(aligner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsText(*subtitles, line) && !showsText(*transcript, line); }, 60000))
        << "both panels drop the download";
    EXPECT_TRUE(showsText(*transcript,
                          QStringLiteral("What you said on the microphone, as text, made on this computer.")));

    // A panel closed first leaves the other listening.
    subtitles.reset();
    models.fetch(aligner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(*transcript, line); }, 60000));
    models.remove(aligner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsText(*transcript, line); }, 60000));
}

} // namespace
} // namespace qc::editorui
