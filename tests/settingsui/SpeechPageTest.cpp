// The Speech page follows the model store as it changes: a download's progress shows in its row
// and goes when the download stops, without the page looking at the store on a timer.

#include "SettingsHome.h"
#include "support/EventLoop.h"
#include "support/SilentHost.h"

#include "platform/settings/SettingsStore.h"
#include "settingsui/SpeechPage.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "speech/transcript/SpeechFailure.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(waitUntil([&] { return rowDetail(page, title).startsWith(QString::fromUtf8("Downloading\u2026 ")); }, 5))
        << rowDetail(page, title).toStdString();
    // Stopped, the row says so once the download has ended.
    models.remove(aligner);
    const QString stopped = QString::fromStdString(speech::SpeechFailure::cancel().description());
    EXPECT_TRUE(waitUntil([&] { return rowDetail(page, title) == stopped; }, 5))
        << rowDetail(page, title).toStdString();
}

} // namespace
} // namespace qc::test
