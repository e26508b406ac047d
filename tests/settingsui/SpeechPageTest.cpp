// The Speech page follows the model store as it changes: a download's progress shows in its row
// and goes when the download stops, without the page looking at the store on a timer.

#include "SettingsHome.h"
#include "support/EventLoop.h"
#include "support/SilentHost.h"

#include "permissions/LinuxPermissionBackend.h"
#include "platform/settings/SettingsStore.h"
#include "settingsui/SettingsWindow.h"
#include "settingsui/SpeechPage.h"
#include "ui-kit/theme/AppLook.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "speech/transcript/SpeechFailure.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QWindow>

namespace qc::test {
namespace {

QString rowDetail(QWidget& page, const QString& title)
{
    for (QWidget* w : page.findChildren<QWidget*>())
        if (w->isVisible() && w->accessibleName() == title && !w->accessibleDescription().isEmpty())
            return w->accessibleDescription();
    return {};
}

TEST(SpeechPage, ARowFollowsADownloadAsItStartsAndStops)
{
    SettingsHome home;
    SilentHost silent;
    ASSERT_GT(silent.port(), 0);
    SettingsStore::application().set(speech::alignerModelsURLSetting, silent.url());

    speech::SpeechModels models;
    settingsui::SpeechPage page(models);
    page.resize(520, 700);
    page.show();
    const auto aligner = speech::SpeechModel::aligner("en");
    const QString title = QString::fromStdString(aligner.title());
    EXPECT_EQ(rowDetail(page, title), QStringLiteral("180 MB, downloaded when first needed."));

    models.fetch(aligner);
    EXPECT_TRUE(waitUntil([&] { return rowDetail(page, title).startsWith(QString::fromUtf8("Downloading\u2026 ")); }, 60))
        << rowDetail(page, title).toStdString();
    // Stopped, the row says so once the download has ended.
    models.remove(aligner);
    const QString stopped = QString::fromStdString(speech::SpeechFailure::cancel().description());
    EXPECT_TRUE(waitUntil([&] { return rowDetail(page, title) == stopped; }, 60))
        << rowDetail(page, title).toStdString();
}

// Out of the box, in the settings window as it opens: both recognisers name their size and
// offer a Download button, and word timing, which no public host serves, says so in a sentence
// instead of a button.
TEST(SpeechPage, OutOfTheBoxTheRecognisersDownloadAndWordTimingSaysWhyNot)
{
    applyKitLook(*qApp);
    SettingsHome home;
    ShellListing listing;
    LinuxPermissionBackend permissions;
    settingsui::SettingsWindow window{listing, permissions, [] {}};
    window.show(settingsui::Tab::speech);
    ASSERT_TRUE(waitUntil([&] {
        QWidget* w = window.window();
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    }));
    QWidget& shown = *window.window();
    auto download = [&](const speech::SpeechModel& model) {
        const QString name = QStringLiteral("Download ") + QString::fromStdString(model.title());
        for (auto* button : shown.findChildren<QAbstractButton*>())
            if (button->accessibleName() == name && button->isVisible())
                return button->focusPolicy() == Qt::StrongFocus;
        return false;
    };
    const QString parakeet = QString::fromStdString(speech::SpeechModel::parakeet().title());
    const QString whisper = QString::fromStdString(speech::SpeechModel::whisper().title());
    EXPECT_TRUE(waitUntil([&] { return !rowDetail(shown, parakeet).isEmpty(); }, 60));
    EXPECT_EQ(rowDetail(shown, parakeet), QStringLiteral("669 MB, downloaded when first needed."));
    EXPECT_EQ(rowDetail(shown, whisper), QStringLiteral("574 MB, downloaded when first needed."));
    EXPECT_TRUE(download(speech::SpeechModel::parakeet()));
    EXPECT_TRUE(download(speech::SpeechModel::whisper()));
    for (const char* language : {"en", "fr"}) {
        const auto aligner = speech::SpeechModel::aligner(language);
        EXPECT_EQ(rowDetail(shown, QString::fromStdString(aligner.title())),
                  QStringLiteral("No word-timing model is published for download yet, so word times come from the "
                                 "recogniser and your voice's loudness."));
        EXPECT_FALSE(download(aligner)) << language;
    }
    spinEventLoop(0.3);
    screenshot(shown, "speech-out-of-the-box");

    // Download starts Parakeet's download (here from a host on this machine that never answers),
    // its row follows it, and Cancel stops it with nothing left in the models folder.
    SilentHost silent;
    ASSERT_GT(silent.port(), 0);
    SettingsStore::application().set(speech::parakeetModelURLSetting, silent.url() + "/parakeet.bin");
    auto button = [&](const QString& name) -> QAbstractButton* {
        for (auto* b : shown.findChildren<QAbstractButton*>())
            if (b->accessibleName() == name && b->isVisible())
                return b;
        return nullptr;
    };
    QAbstractButton* start = button(QStringLiteral("Download ") + parakeet);
    ASSERT_TRUE(start);
    start->click();
    EXPECT_TRUE(waitUntil([&] { return rowDetail(shown, parakeet).startsWith(QString::fromUtf8("Downloading\u2026 0% of 669 MB")); }, 60))
        << rowDetail(shown, parakeet).toStdString();
    QAbstractButton* cancel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cancel = button(QStringLiteral("Cancel ") + parakeet)) != nullptr; }, 60));
    spinEventLoop(0.3);
    screenshot(shown, "speech-downloading");
    // Found again: the row may have made its buttons anew while the event loop ran.
    cancel = button(QStringLiteral("Cancel ") + parakeet);
    ASSERT_TRUE(cancel) << rowDetail(shown, parakeet).toStdString();
    cancel->click();
    const QString stopped = QString::fromStdString(speech::SpeechFailure::cancel().description());
    EXPECT_TRUE(waitUntil([&] { return rowDetail(shown, parakeet) == stopped; }, 60)) << rowDetail(shown, parakeet).toStdString();
    EXPECT_FALSE(speech::parakeetInstalled());
    std::error_code none;
    EXPECT_FALSE(std::filesystem::exists(speech::parakeetFolder(), none));
}

} // namespace
} // namespace qc::test
