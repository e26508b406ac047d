// A speech-model download that the subtitles start fails with no network (the model's address
// answers nothing): the editor window says so in its status line and the Transcript panel says
// why, and what to do, beside the transcript made without it. A picture of the panel is kept for
// a person to look at.
#include "../window/RealInput.h"

#include "editorui/window/LookColumn.h"
#include "platform/settings/SettingsStore.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/theme/AppLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace qc::editorui::test {
namespace {

bool showsText(QWidget& root, const QString& part)
{
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(part))
            return true;
    return false;
}

TEST_F(EditorWindowTest, AFailedModelDownloadIsSaidInTheStatusLineAndTheTranscriptPanel)
{
    applyKitLook(*qApp);
    // Nothing listens on port 1 of this machine: the download fails as it does offline.
    SettingsStore::application().set(speech::parakeetModelURLSetting, std::string("http://127.0.0.1:1/ggml-parakeet.bin"));
    const auto parakeet = speech::SpeechModel::parakeet();
    ASSERT_FALSE(parakeet.isInstalled());
    ASSERT_TRUE(parakeet.isAvailable());

    fixtures::FixtureSpec spec;
    spec.micSound = true;
    spec.duration = 3;
    ASSERT_NO_FATAL_FAILURE(open(spec));
    window->raise();
    window->activateWindow();
    LookColumn* look = window->look();
    look->button(LookPanel::subtitles)->click();
    ASSERT_TRUE(spinUntil([&] { return look->panel() == LookPanel::subtitles && look->cardOpen(); }));
    QWidget* show = nullptr;
    for (auto* toggle : look->findChildren<Switch*>())
        if (toggle->isVisible() && toggle->accessibleName() == QStringLiteral("Show subtitles"))
            show = toggle;
    ASSERT_TRUE(show) << "no Show subtitles switch";
    ASSERT_TRUE(clickByHand(show));
    ASSERT_TRUE(spinUntil([&] { return editor().captions().enabled; })) << "the click did not turn subtitles on";

    // The subtitles' transcription is made with the desktop's recogniser; the better model it
    // fetches meanwhile fails.
    const std::string said = "The speech model that would improve the transcript couldn't be downloaded: the "
                             "Transcript panel says why.";
    ASSERT_TRUE(spinUntil([&] { return editor().status() && editor().status()->find(said) != std::string::npos; }, 120))
        << "the status line says " << editor().status().value_or("nothing");
    ASSERT_TRUE(editor().transcript());
    const auto failures = speech::SpeechModels::shared().failures();
    ASSERT_TRUE(failures.contains(parakeet));
    const QString why = QString::fromStdString(failures.at(parakeet));
    EXPECT_TRUE(why.contains(QStringLiteral("127.0.0.1"))) << why.toStdString();

    look->button(LookPanel::transcript)->click();
    ASSERT_TRUE(spinUntil([&] { return look->panel() == LookPanel::transcript && look->cardOpen(); }));
    ASSERT_TRUE(spinUntil([&] { return showsText(*look, QStringLiteral("The speech model couldn't be downloaded.")); }))
        << "the Transcript panel says nothing of the download";
    EXPECT_TRUE(showsText(*look, why));
    EXPECT_TRUE(showsText(*look, QStringLiteral("Transcribe Again tries once more")));
    spinFor(0.4);
    keepScreenshot(window->grab().toImage(),
                   QStringLiteral("download-failure-transcript") +
                       (window->devicePixelRatioF() > 1.5 ? QStringLiteral("-scale2") : QString()));
}

} // namespace
} // namespace qc::editorui::test
