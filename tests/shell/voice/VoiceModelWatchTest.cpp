// The record slot holds a take while voice following's speech model is missing. The model is
// fetched on the Speech page of Settings, not from the bar: once the store has it in, the hold
// must clear without "Check Again", and come back when the model is removed.
#include "LocalServer.h"

#include "capturebar/views/RecSlot.h"
#include "capturebar/views/RecordButtons.h"
#include "platform/settings/SettingsStore.h"
#include "shell/app/BarTeleprompter.h"
#include "shell/app/VoiceModelWatch.h"
#include "speech/models/ModelFiles.h"
#include "speech/models/ModelSettings.h"
#include "speech/models/SpeechModels.h"
#include "support/EventLoop.h"
#include "support/PrivateHome.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/voice/VoiceFollower.h"

#include <gtest/gtest.h>


namespace qc::shell {
namespace {

using speech::SpeechModel;
using test::waitUntil;

class VoiceModelWatchTest : public ::testing::Test {
protected:
    test::PrivateHome home;
    std::filesystem::path served = home.path() / "served";
    std::unique_ptr<speech::test::LocalServer> server;

    void SetUp() override
    {
        std::filesystem::create_directories(served);
        const std::string bytes = speech::test::randomText(64 * 1024);
        speech::test::writeText(served / "whisper.bin", bytes);
        server = std::make_unique<speech::test::LocalServer>(served);
        ASSERT_TRUE(server->running());
        auto& settings = SettingsStore::application();
        settings.set(speech::whisperModelURLSetting, server->url("whisper.bin"));
        settings.set(speech::whisperModelDigestSetting, speech::test::sha256Of(served / "whisper.bin"));
        settings.set(speech::whisperModelBytesSetting, std::int64_t(bytes.size()));
    }
};

TEST_F(VoiceModelWatchTest, TheHoldFollowsTheModelInTheStoreWithoutAClick)
{
    // French voice following runs on the downloaded Whisper model only.
    teleprompter::LiveFollowers followers;
    teleprompter::TeleprompterModel prompter(SettingsStore::application(), followers, nullptr);
    prompter.setEnabled(true);
    prompter.setLanguage(teleprompter::PrompterLanguage::french);
    prompter.setFollowVoice(true);
    BarTeleprompter barSide(prompter);
    bar::RecSlot slot(barSide, new bar::RecordButton, [] { return true; });
    slot.show();
    ASSERT_FALSE(slot.showsRecordButton());
    EXPECT_EQ(slot.pill()->text(), "Check Again");

    speech::SpeechModels store;
    VoiceModelWatch watch(store, prompter);
    const auto fetched = store.fetch(SpeechModel::whisper());
    ASSERT_TRUE(waitUntil([&] { return fetched.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30));
    ASSERT_TRUE(fetched.get());
    EXPECT_TRUE(waitUntil([&] { return slot.showsRecordButton(); }, 10)) << "the slot still holds the take";

    store.remove(SpeechModel::whisper());
    ASSERT_FALSE(speech::whisperInstalled());
    EXPECT_TRUE(waitUntil([&] { return !slot.showsRecordButton(); }, 10)) << "the slot missed the removal";
    EXPECT_EQ(slot.pill()->text(), "Check Again");
}

} // namespace
} // namespace qc::shell
